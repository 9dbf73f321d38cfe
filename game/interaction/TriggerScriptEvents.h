/*
 * Turns presses, releases and quick taps into script events, with each trigger keeping the state
 * its rule needs: once-only flags, the time of the last accepted input, or whether it is held. The
 * bool from an input method says whether the trigger reacted. TriggerScriptEvents extends the
 * quick-tap trigger and so answers all three inputs.
 */
#pragma once
// Triggers that fire authored script events on press, release, quick tap or while held, with
// once-only rules, a cooldown or a delay. An event with no authored callback is not wired: a
// press on it is no reaction, so the tap falls through to the generic feedback.
#include "engine/core/ScriptEvent.h"
#include "game/interaction/TriggerBehaviour.h"

namespace game {

inline bool IsWired(const vl::ScriptEvent& e) {
    return e.GetPersistentEventCount() > 0;
}

class TriggerScriptEventsQuickTap : public TriggerBehaviour {
    VL_TYPE(TriggerScriptEventsQuickTap, TriggerBehaviour)
  public:
    bool invokeQuickTapOnce = false;
    bool onTriggerQuickTapTriggered = false;
    vl::ScriptEvent onTriggerQuickTap;

    static void Reflect(vl::TypeBuilder<TriggerScriptEventsQuickTap>& b);
    bool TriggerQuickTap() override;
    // Virtual because TriggerScriptEvents has press and release flags to clear as well.
    virtual void ResetTriggered();
};

class TriggerScriptEvents : public TriggerScriptEventsQuickTap {
    VL_TYPE(TriggerScriptEvents, TriggerScriptEventsQuickTap)
  public:
    // Press and release fire once by default, whereas the inherited quick tap repeats unless
    // invokeQuickTapOnce is set.
    bool invokeDownOnce = true;
    bool onTriggerDownTriggered = false;
    vl::ScriptEvent onTriggerDown;
    bool invokeUpOnce = true;
    bool onTriggerUpTriggered = false;
    vl::ScriptEvent onTriggerUp;

    static void Reflect(vl::TypeBuilder<TriggerScriptEvents>& b);
    bool TriggerDown() override;
    bool TriggerUp() override;
    void ResetTriggered() override;
};

class TriggerScriptEventsCooldown : public TriggerBehaviour {
    VL_TYPE(TriggerScriptEventsCooldown, TriggerBehaviour)
  public:
    // Seconds after an accepted tap during which further taps are refused.
    float cooldown = 1;
    vl::ScriptEvent onTriggerQuickTap;
    float lastTriggerTime = -100;

    static void Reflect(vl::TypeBuilder<TriggerScriptEventsCooldown>& b);
    void OnEnable() override;
    bool TriggerQuickTap() override;
    void ResetTriggered();
};

class TriggerScriptEventsWhileHolding : public TriggerBehaviour {
    VL_TYPE(TriggerScriptEventsWhileHolding, TriggerBehaviour)
  public:
    vl::ScriptEvent onTriggerDown;
    vl::ScriptEvent onTriggerHolding;
    vl::ScriptEvent onTriggerUp;
    // Set on press and cleared on release; Update reads it to fire onTriggerHolding.
    bool isHeld = false;

    static void Reflect(vl::TypeBuilder<TriggerScriptEventsWhileHolding>& b);
    bool TriggerDown() override;
    bool TriggerUp() override;
    void Update() override;
};

class TriggerDelayedScriptEvent : public TriggerBehaviour {
    VL_TYPE(TriggerDelayedScriptEvent, TriggerBehaviour)
  public:
    bool triggerOnQuickTap = true;
    bool triggerOnDown = false;
    bool triggerOnUp = false;
    // Serves twice: as the seconds from input to event and as the least gap between two accepted
    // inputs.
    float delay = 1;
    bool triggerOnce = false;
    vl::ScriptEvent scriptEvent;
    // Clock time of the last accepted input, with 0 for none; the three inputs share it.
    float lastTrigger = 0;

    static void Reflect(vl::TypeBuilder<TriggerDelayedScriptEvent>& b);
    // The flag is tested first, so an input that is switched off never reaches DoTrigger and
    // leaves lastTrigger unchanged.
    bool TriggerDown() override { return triggerOnDown && DoTrigger(); }
    bool TriggerUp() override { return triggerOnUp && DoTrigger(); }
    bool TriggerQuickTap() override { return triggerOnQuickTap && DoTrigger(); }
    bool DoTrigger();

  private:
    vl::Routine FireAfter(float seconds);
};

}  // namespace game
