/*
 * Decides for each press, release, quick tap or held frame whether an authored event fires, and
 * reports whether the trigger reacted. The methods check their conditions first, then record the
 * new state, and invoke the event last, so a callback sees the trigger already updated. The
 * time-based triggers compare against one clock, Now. A delayed event runs in a routine started by
 * the accepted input.
 */
#include "game/interaction/TriggerScriptEvents.h"
#include "game/tools/FrameTools.h"

namespace game {

namespace {
float Now() {
    return static_cast<float>(FrameTools::Now());
}
// Without a current world there is no frame to measure, and the time is 0.
float FrameTime() {
    const vl::World* w = vl::World::Current();
    return w ? static_cast<float>(w->time.deltaTime) : 0.0f;
}
}  // namespace

void TriggerScriptEventsQuickTap::Reflect(vl::TypeBuilder<TriggerScriptEventsQuickTap>& b) {
    b.Field("invokeQuickTapOnce", &TriggerScriptEventsQuickTap::invokeQuickTapOnce)
        .Field("onTriggerQuickTap", &TriggerScriptEventsQuickTap::onTriggerQuickTap);
    // ResetTriggered is virtual, so a call through this member pointer reaches the override in a
    // derived trigger.
    b.Method("ResetTriggered", &TriggerScriptEventsQuickTap::ResetTriggered);
}

bool TriggerScriptEventsQuickTap::TriggerQuickTap() {
    if (!IsWired(onTriggerQuickTap)) return false;
    if (invokeQuickTapOnce && onTriggerQuickTapTriggered) return false;
    // Set before the event fires: a callback that taps again is refused in once-only mode, and one
    // that calls ResetTriggered is not overwritten afterwards.
    onTriggerQuickTapTriggered = true;
    SetCurrentValue(1);
    onTriggerQuickTap.Invoke();
    return true;
}

void TriggerScriptEventsQuickTap::ResetTriggered() {
    onTriggerQuickTapTriggered = false;
    // The value stays at 1 after a tap until this puts it back.
    SetCurrentValue(0);
}

void TriggerScriptEvents::Reflect(vl::TypeBuilder<TriggerScriptEvents>& b) {
    b.Field("invokeDownOnce", &TriggerScriptEvents::invokeDownOnce)
        .Field("onTriggerDown", &TriggerScriptEvents::onTriggerDown)
        .Field("invokeUpOnce", &TriggerScriptEvents::invokeUpOnce)
        .Field("onTriggerUp", &TriggerScriptEvents::onTriggerUp);
}

bool TriggerScriptEvents::TriggerDown() {
    // The wiring is checked first, so an event without callbacks does not use up its single
    // firing.
    if (!IsWired(onTriggerDown) || (invokeDownOnce && onTriggerDownTriggered)) return false;
    onTriggerDownTriggered = true;
    onTriggerDown.Invoke();
    return true;
}

bool TriggerScriptEvents::TriggerUp() {
    if (!IsWired(onTriggerUp) || (invokeUpOnce && onTriggerUpTriggered)) return false;
    onTriggerUpTriggered = true;
    onTriggerUp.Invoke();
    return true;
}

void TriggerScriptEvents::ResetTriggered() {
    onTriggerQuickTapTriggered = false;
    onTriggerDownTriggered = false;
    onTriggerUpTriggered = false;
}

void TriggerScriptEventsCooldown::Reflect(vl::TypeBuilder<TriggerScriptEventsCooldown>& b) {
    b.Field("cooldown", &TriggerScriptEventsCooldown::cooldown)
        .Field("onTriggerQuickTap", &TriggerScriptEventsCooldown::onTriggerQuickTap);
    b.Method("ResetTriggered", &TriggerScriptEventsCooldown::ResetTriggered);
}

void TriggerScriptEventsCooldown::OnEnable() {
    SetCurrentValue(0);
    // Backdated by one cooldown so that the trigger is ready as soon as it is enabled: enabled at
    // 10 with a cooldown of 1, it stores 9.
    lastTriggerTime = Now() - cooldown;
}

bool TriggerScriptEventsCooldown::TriggerQuickTap() {
    const float now = Now();
    // A refused tap leaves lastTriggerTime alone, so tapping during the cooldown does not lengthen
    // it.
    if (now < lastTriggerTime + cooldown) return false;
    lastTriggerTime = now;
    SetCurrentValue(1);
    onTriggerQuickTap.Invoke();
    return true;
}

void TriggerScriptEventsCooldown::ResetTriggered() {
    // Makes the next tap pass, provided the cooldown is no longer than the present time plus 100.
    lastTriggerTime = -100;
    SetCurrentValue(0);
}

void TriggerScriptEventsWhileHolding::Reflect(vl::TypeBuilder<TriggerScriptEventsWhileHolding>& b) {
    b.Field("onTriggerDown", &TriggerScriptEventsWhileHolding::onTriggerDown)
        .Field("onTriggerHolding", &TriggerScriptEventsWhileHolding::onTriggerHolding)
        .Field("onTriggerUp", &TriggerScriptEventsWhileHolding::onTriggerUp);
}

bool TriggerScriptEventsWhileHolding::TriggerDown() {
    isHeld = true;
    if (IsWired(onTriggerDown)) onTriggerDown.Invoke();
    // Counts as a reaction even with no callback on the press, since the hold itself has begun.
    return true;
}

bool TriggerScriptEventsWhileHolding::TriggerUp() {
    isHeld = false;
    if (IsWired(onTriggerUp)) onTriggerUp.Invoke();
    return true;
}

void TriggerScriptEventsWhileHolding::Update() {
    // Fires once per Update, so the number of calls during a hold depends on the frame rate.
    if (isHeld) onTriggerHolding.Invoke();
}

void TriggerDelayedScriptEvent::Reflect(vl::TypeBuilder<TriggerDelayedScriptEvent>& b) {
    b.Field("triggerOnQuickTap", &TriggerDelayedScriptEvent::triggerOnQuickTap)
        .Field("triggerOnDown", &TriggerDelayedScriptEvent::triggerOnDown)
        .Field("triggerOnUp", &TriggerDelayedScriptEvent::triggerOnUp)
        .Field("delay", &TriggerDelayedScriptEvent::delay)
        .Field("triggerOnce", &TriggerDelayedScriptEvent::triggerOnce)
        .Field("scriptEvent", &TriggerDelayedScriptEvent::scriptEvent);
}

bool TriggerDelayedScriptEvent::DoTrigger() {
    // 0 means nothing has been accepted yet; any other time blocks a once-only trigger for good.
    if (lastTrigger != 0 && triggerOnce) return false;
    const float now = Now();
    // With a delay of 1, an input accepted at 5 shuts out others until 6, and refused ones do not
    // move that time.
    if (now < lastTrigger + delay) return false;
    lastTrigger = now;
    // One frame is taken off the wait: a delay of 1 with frames of 0.02 waits 0.98. A delay
    // shorter than a frame gives a negative number, which FireAfter treats as no wait.
    StartRoutine(FireAfter(delay - FrameTime()));
    return true;
}

vl::Routine TriggerDelayedScriptEvent::FireAfter(float seconds) {
    // The routine belongs to this component: destroying the trigger drops the pending event.
    if (seconds > 0) co_await vl::WaitSeconds{seconds};
    scriptEvent.Invoke();
}

VL_REGISTER_TYPE(TriggerScriptEventsQuickTap)
VL_REGISTER_TYPE(TriggerScriptEvents)
VL_REGISTER_TYPE(TriggerScriptEventsCooldown)
VL_REGISTER_TYPE(TriggerScriptEventsWhileHolding)
VL_REGISTER_TYPE(TriggerDelayedScriptEvent)

}  // namespace game
