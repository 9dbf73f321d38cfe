#pragma once
// Requirements gate the triggers of their scene object on another component's value.
#include "game/scene/ValueBehaviour.h"

namespace game {

// An inclusive (min, max) pair, authored as [min, max].
struct MinMax {
    float min = 0;
    float max = 1;
    static void Reflect(vl::StructBuilder<MinMax>& b) {
        b.Field("min", &MinMax::min).Field("max", &MinMax::max);
    }
};

class InteractionRequirement : public vl::Behaviour {
    VL_TYPE(InteractionRequirement, vl::Behaviour)
  public:
    vl::Ref<ValueBehaviour> valueBehaviour;
    MinMax triggerRange{0.7f, 1.0f};

    // True when there is no value to test.
    bool IsMet();
    virtual bool IsInRange(float val);
    void DebugValues();
    void Remove();

    void Start() override;
    static void Reflect(vl::TypeBuilder<InteractionRequirement>& b);
};

class InteractionRequirementDual : public InteractionRequirement {
    VL_TYPE(InteractionRequirementDual, InteractionRequirement)
  public:
    MinMax triggerRange2{-1.0f, -0.7f};
    bool valueMustBeInside = true;

    bool IsInRange(float val) override;
    static void Reflect(vl::TypeBuilder<InteractionRequirementDual>& b);
};

}  // namespace game

namespace vl {
// A pair may be written [min, max] as well as {"min":…, "max":…}.
template <>
struct Codec<game::MinMax> : PlainCodec<game::MinMax> {
    static bool Read(const Json& j, game::MinMax& v, LoadContext&) {
        if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
            v.min = j[0].get<float>();
            v.max = j[1].get<float>();
            return std::isfinite(v.min) && std::isfinite(v.max);
        }
        if (j.is_object()) {
            if (j.contains("min") && j["min"].is_number()) v.min = j["min"].get<float>();
            if (j.contains("max") && j["max"].is_number()) v.max = j["max"].get<float>();
            return true;
        }
        return false;
    }
    static Json Write(const game::MinMax& v, SaveContext&) { return Json::array({v.min, v.max}); }
};
}  // namespace vl
