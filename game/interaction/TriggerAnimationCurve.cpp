/*
 * Moves a value along a forward or a backward curve, one routine per play. TriggerQuickTap picks
 * the direction from played and refuses taps while isPlaying is set. Animate then steps t from 0
 * to 1 frame by frame, passes the curve's value to listeners through Send, stores the progress as
 * the trigger's current value, and may wait and start the way back itself.
 */
#include "game/interaction/TriggerAnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "game/tools/FrameTools.h"

namespace game {

void TriggerAnimationCurve::Reflect(vl::TypeBuilder<TriggerAnimationCurve>& b) {
    b.Field("sendValue", &TriggerAnimationCurve::sendValue)
        .Field("curveForward", &TriggerAnimationCurve::curveForward)
        .Field("curveBackward", &TriggerAnimationCurve::curveBackward)
        .Field("overrideLength", &TriggerAnimationCurve::overrideLength)
        .Field("animationLength", &TriggerAnimationCurve::animationLength)
        .Field("maxRandomLengthOffset", &TriggerAnimationCurve::maxRandomLengthOffset)
        .Field("interactForwardOnly", &TriggerAnimationCurve::interactForwardOnly)
        .Field("autoAnimateBack", &TriggerAnimationCurve::autoAnimateBack)
        .Field("autoAnimateTime", &TriggerAnimationCurve::autoAnimateTime)
        .Field("sendValueChange", &TriggerAnimationCurve::sendValueChange)
        .Field("playOnAwake", &TriggerAnimationCurve::playOnAwake)
        .Field("onForwardEnd", &TriggerAnimationCurve::onForwardEnd)
        .Field("onBackwardEnd", &TriggerAnimationCurve::onBackwardEnd);
    b.Method("Trigger", &TriggerAnimationCurve::Trigger)
        .Method("ReEnable", &TriggerAnimationCurve::ReEnable);
}

void TriggerAnimationCurve::Awake() {
    // The result lies between the authored length less the offset and the authored length: 1 with
    // offset 0.4 and a draw of 0.5 gives 1 - 0.4 + 0.2 = 0.8.
    if (maxRandomLengthOffset > 0)
        animationLength = animationLength - maxRandomLengthOffset +
                          maxRandomLengthOffset * FrameTools::Random01();
}

void TriggerAnimationCurve::Start() {
    // Puts listeners in the rest pose before any tap. This is the plain value even when
    // sendValueChange is set.
    sendValue.Invoke(curveForward.Evaluate(0));
    if (playOnAwake) TriggerQuickTap();
}

bool TriggerAnimationCurve::TriggerQuickTap() {
    if ((interactForwardOnly && played) || isPlaying) return false;
    if (played) {
        played = false;
        // A pending automatic way back is cancelled: this tap is the way back.
        StopAllRoutines();
        StartRoutine(Animate(false, false));
    } else {
        played = true;
        StartRoutine(Animate(true, autoAnimateBack));
    }
    return true;
}

void TriggerAnimationCurve::Send(float v, float lastV) {
    sendValue.Invoke(sendValueChange ? v - lastV : v);
}

vl::Routine TriggerAnimationCurve::Animate(bool forward, bool enableAutoAnimateBack) {
    isPlaying = true;
    const vl::AnimationCurve& curve = forward ? curveForward : curveBackward;
    SetCurrentValue(0);
    float t = 0;
    float v = curve.Evaluate(0);
    float lastV = v;
    // In change mode the start value is held back, since listeners there expect differences only.
    if (!sendValueChange) sendValue.Invoke(v);
    // The step is t per second: a curve ending at 1 with animationLength 2 gives 0.5, so the play
    // takes 2 seconds. Without overrideLength it takes 1 second.
    float step = overrideLength ? curve.LastTime() / animationLength : 1.0f;
    // A length of 0 or less, or a curve whose keys all sit at time 0, would never reach the
    // end (or step backwards for ever): such a play ends on its first frame.
    const bool instant = !(step > 0) || !std::isfinite(step);
    co_await vl::WaitEndOfFrame{};
    while (t < 1) {
        lastV = v;
        t = instant ? 1.0f : std::min(t + FrameTools::DeltaTime() * step, 1.0f);
        v = curve.Evaluate(t);
        Send(v, lastV);
        SetCurrentValue(forward ? t : 1 - t);
        co_await vl::WaitEndOfFrame{};
    }
    Send(v, lastV);
    // Cleared before the end event, so a tap made by a listener is not refused as one during a
    // play.
    isPlaying = false;
    (forward ? onForwardEnd : onBackwardEnd).Invoke();
    if (autoAnimateBack && enableAutoAnimateBack) {
        co_await vl::WaitSeconds{autoAnimateTime};
        // Marks the object as closed before the way back, so the next tap after it plays forward.
        played = false;
        co_await Animate(false, false);
    }
}

VL_REGISTER_TYPE(TriggerAnimationCurve)

}  // namespace game
