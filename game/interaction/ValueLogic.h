#pragma once
// Small value machines authored in scenes: a collector summing contributors, a smoothed pass,
// a switch with hysteresis, one-shot range triggers, a covered-spot check, a children toggle
// and an event when objects have reached their places.
#include <vector>

#include "engine/core/ScriptEvent.h"
#include "game/interaction/InteractionRequirement.h"
#include "game/scene/ValueBehaviour.h"

namespace vl {
class SpriteRenderer;
}

namespace game {

class ValueCollector : public ValueBehaviour {
    VL_TYPE(ValueCollector, ValueBehaviour)
  public:
    float requiredTotal = 2;
    SendValueEvent onValueChange;
    std::vector<vl::Ref<ValueBehaviour>> valueBehaviours;

    static void Reflect(vl::TypeBuilder<ValueCollector>& b);
    // Sum of the contributors over the total, within [0, 1]. No contributors collect 0; a
    // total of 0 or less is reached by any sum of 0 or more.
    void UpdateCurrentValue();
};

class ValuePassSmooth : public ValueBehaviour {
    VL_TYPE(ValuePassSmooth, ValueBehaviour)
  public:
    float smoothTime = 1;
    SendValueEvent onPass;
    float targetValue = 0;
    float velocity = 0;

    static void Reflect(vl::TypeBuilder<ValuePassSmooth>& b);
    void Start() override;
    void Update() override;
    void SmoothToValue(float val) { targetValue = val; }
    void SetValue(float val);
};

// Critically damped spring step (no speed limit); a smoothing time of 0 or less arrives at
// once with no velocity left.
float SmoothDampStep(float current, float target, float& velocity, float smoothTime, float dt);

class CurrentValueSwitch : public ValueBehaviour {
    VL_TYPE(CurrentValueSwitch, ValueBehaviour)
  public:
    MinMax valueRangeOn{0.8f, 1.0f};
    MinMax valueRangeOff{0.0f, 0.2f};
    bool triggerEventsOnToggle = true;
    vl::ScriptEvent onOn;
    vl::ScriptEvent onOff;
    bool on = false;

    static void Reflect(vl::TypeBuilder<CurrentValueSwitch>& b);
    // Switches with hysteresis; hides the plain value store of the base on purpose.
    void SetCurrentValue(float val);
    virtual bool IsInRange(float val, const MinMax& range) const {
        return val >= range.min && val <= range.max;
    }
    void Toggle(bool value);
    void Flip() { Toggle(!on); }
    void TriggerEventsBasedOnCurrentValue();
};

class CurrentValueTrigger : public vl::Behaviour {
    VL_TYPE(CurrentValueTrigger, vl::Behaviour)
  public:
    vl::ScriptEvent onTrigger;
    MinMax valueRange{0.75f, 1.0f};
    bool wasTriggered = false;

    static void Reflect(vl::TypeBuilder<CurrentValueTrigger>& b);
    void SetCurrentValue(float val);
    virtual bool IsInRange(float val) const {
        return val >= valueRange.min && val <= valueRange.max;
    }
    void ResetTriggered() { wasTriggered = false; }
};

class CurrentValueTriggerDual : public CurrentValueTrigger {
    VL_TYPE(CurrentValueTriggerDual, CurrentValueTrigger)
  public:
    MinMax valueRange2{-1.0f, -0.75f};

    static void Reflect(vl::TypeBuilder<CurrentValueTriggerDual>& b);
    bool IsInRange(float val) const override {
        return CurrentValueTrigger::IsInRange(val) ||
               (val >= valueRange2.min && val <= valueRange2.max);
    }
};

// A box relative to the object's position.
struct LocalBox {
    vl::Vec3 center{0, 0, 0};
    vl::Vec3 size{0.05f, 0.05f, 0.05f};
    static void Reflect(vl::StructBuilder<LocalBox>& b) {
        b.Field("center", &LocalBox::center).Field("size", &LocalBox::size);
    }
};

class VisibilityCheck : public ValueBehaviour {
    VL_TYPE(VisibilityCheck, ValueBehaviour)
  public:
    LocalBox localBounds;
    std::vector<vl::Ref<vl::SpriteRenderer>> renderersToCheck;

    static void Reflect(vl::TypeBuilder<VisibilityCheck>& b);
    // 1 while no listed sprite (active, on the first one's sorting layer) covers the box.
    float GetCurrentValue() override;
};

class ToggleChildren : public ValueBehaviour {
    VL_TYPE(ToggleChildren, ValueBehaviour)
  public:
    std::vector<vl::Ref<vl::GameObject>> objectsToToggle;
    bool disableAfterAwake = true;

    static void Reflect(vl::TypeBuilder<ToggleChildren>& b);
    void Awake() override;
    void EnableChildren() { Show(true); }
    void DisableChildren() { Show(false); }

  private:
    void Show(bool active);
};

struct MatchPosition {
    vl::Ref<vl::Transform> transform;
    vl::Vec2 matchPosition{0, 0};
    static void Reflect(vl::StructBuilder<MatchPosition>& b) {
        b.Field("transform", &MatchPosition::transform)
            .Field("matchPosition", &MatchPosition::matchPosition);
    }
};

class PositionMatchEvent : public ValueBehaviour {
    VL_TYPE(PositionMatchEvent, ValueBehaviour)
  public:
    using Positions = MatchPosition;
    std::vector<Positions> transforms;
    vl::ScriptEvent onEachPositionMatch;
    vl::ScriptEvent onAllPositionsMatch;
    int frameCounter = 0;

    static void Reflect(vl::TypeBuilder<PositionMatchEvent>& b);
    void Start() override;
    void Update() override;
};

}  // namespace game
