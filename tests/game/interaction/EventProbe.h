#pragma once
// The far end of authored script events in the trigger tests.
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace game::test {

// The far end of an authored script event: counts its calls and keeps the last value.
class EventProbe : public vl::Behaviour {
    VL_TYPE(EventProbe, vl::Behaviour)
  public:
    int hits = 0;
    float last = 0;
    std::vector<float> values;
    static void Reflect(vl::TypeBuilder<EventProbe>& b);
    void Hit() { ++hits; }
    void Value(float v) {
        last = v;
        values.push_back(v);
    }
};

// An authored call to the probe on the object of this id ("Hit", or "Value" with the
// event's own float).
inline std::string Wire(int id, const char* method = "Hit") {
    std::string s =
        R"([{"target":{"ref":)" + std::to_string(id) + R"(},"method":")" + method + "\"";
    if (std::string(method) == "Value") s += R"(,"dynamic":true)";
    return s + "}]";
}

}  // namespace game::test
