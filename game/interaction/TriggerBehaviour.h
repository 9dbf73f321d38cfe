#pragma once
// The base of everything that reacts to presses, and the root that groups the triggers of one
// tappable object.
#include <vector>

#include "game/scene/ValueBehaviour.h"

namespace game {

class InteractionRequirement;

class TriggerBehaviour : public ValueBehaviour {
    VL_TYPE(TriggerBehaviour, ValueBehaviour)
  public:
    // Filled before the first frame by the requirement components on the same object.
    std::vector<vl::Ref<InteractionRequirement>> requirements;

    // Each answers whether the trigger reacted (did something the player can see or hear).
    virtual bool TriggerUp() { return false; }
    virtual bool TriggerDown() { return false; }
    virtual bool TriggerQuickTap() { return false; }
    virtual bool Untrigger() { return false; }
    // True: not pressed; fired with a quick tap at the end of a press only when no trigger
    // of another object reacted.
    virtual bool ShouldBeOnlyObjectTriggered() { return false; }

    // Walks the list from its end; drops destroyed requirements; false at the first unmet.
    bool RequirementsMet();

    void SimulateTriggerUp() { TriggerUp(); }
    void SimulateTriggerDown() { TriggerDown(); }
    void SimulateTriggerQuickTap() { TriggerQuickTap(); }
    // Enable or disable after the current frame's updates, not in the middle of a press.
    void EnableAfterUpdate() { Invoke("DoEnable", 0); }
    void DisableAfterUpdate() { Invoke("DoDisable", 0); }

    static void Reflect(vl::TypeBuilder<TriggerBehaviour>& b);
};

class TriggerRoot : public vl::Behaviour {
    VL_TYPE(TriggerRoot, vl::Behaviour)
  public:
    std::vector<vl::Ref<TriggerBehaviour>> triggers;

    void RegisterTrigger(TriggerBehaviour* trigger) { triggers.emplace_back(trigger); }
    // Untrigger on every registered trigger other than `trigger`, in registration order.
    void Triggered(TriggerBehaviour* trigger);

    static void Reflect(vl::TypeBuilder<TriggerRoot>& b);
};

}  // namespace game
