#pragma once
// A "show starts in" countdown for shows at events. Keypad plus adds a minute, keypad minus
// takes ten seconds off.
#include <string>

#include "engine/core/World.h"

namespace vl {
class Text;
}

namespace game {

class CountdownTimer : public vl::Behaviour {
    VL_TYPE(CountdownTimer, vl::Behaviour)
  public:
    static constexpr const char* startsInText = "The show starts in";
    static constexpr const char* startsText = "Show starts";
    static constexpr const char* anyTimeText = "any time now!!!";

    vl::Ref<vl::Text> showStartsText;
    vl::Ref<vl::Text> timerText;
    float secondsLeft = 100;

    static void Reflect(vl::TypeBuilder<CountdownTimer>& b);
    void Update() override;

    // "MMm, SSs" for a time left (whole minutes, then the seconds of the last minute).
    static std::string Format(float seconds);
};

}  // namespace game
