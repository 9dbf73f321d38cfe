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
    // Checked before anything is written: a bad pair leaves the field as it was.
    static bool Read(const Json& j, game::MinMax& v, LoadContext&) {
        game::MinMax r = v;
        if (j.is_array()) {
            if (j.size() != 2 || !JsonToFloat(j[0], r.min) || !JsonToFloat(j[1], r.max))
                return false;
        } else if (j.is_object()) {
            const Json* mn = JsonReader::Find(j, "min");
            const Json* mx = JsonReader::Find(j, "max");
            if ((mn && !JsonToFloat(*mn, r.min)) || (mx && !JsonToFloat(*mx, r.max))) return false;
        } else {
            return false;
        }
        v = r;
        return true;
    }
    static Json Write(const game::MinMax& v, SaveContext&) { return Json::array({v.min, v.max}); }
};
}  // namespace vl
