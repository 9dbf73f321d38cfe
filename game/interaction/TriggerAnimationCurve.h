#pragma once
// Plays an authored curve forward on one quick tap and backward on the next, sending the
// curve's value every frame through `sendValue`: whatever listens moves, turns or scales a
// lid, a door, a flap. The value is the play's progress: t forward, 1 - t backward.
#include "engine/anim/AnimationCurve.h"
#include "engine/core/ScriptEvent.h"
#include "game/interaction/TriggerBehaviour.h"

namespace game {

class TriggerAnimationCurve : public TriggerBehaviour {
    VL_TYPE(TriggerAnimationCurve, TriggerBehaviour)
  public:
    SendValueEvent sendValue;
    vl::AnimationCurve curveForward = vl::AnimationCurve::EaseInOut(0, 0, 1, 1);
    vl::AnimationCurve curveBackward = vl::AnimationCurve::EaseInOut(0, 1, 1, 0);
    // Play in animationLength seconds per unit of the curve's last key time.
    bool overrideLength = true;
    float animationLength = 1;
    // Shortens animationLength by a random amount up to this, once at creation.
    float maxRandomLengthOffset = 0;
    // Taps only open; the way back comes from autoAnimateBack or ReEnable.
    bool interactForwardOnly = false;
    bool autoAnimateBack = false;
    float autoAnimateTime = 5;
    // Send the change since the previous frame instead of the value.
    bool sendValueChange = false;
    // The last play was forward: the object is open.
    bool played = false;
    bool isPlaying = false;
    bool playOnAwake = false;
    vl::ScriptEvent onForwardEnd;
    vl::ScriptEvent onBackwardEnd;

    static void Reflect(vl::TypeBuilder<TriggerAnimationCurve>& b);
    void Awake() override;
    void Start() override;

    // False while a play runs, or once open with interactForwardOnly; else plays and true.
    bool TriggerQuickTap() override;
    void Trigger() { TriggerQuickTap(); }
    // The next tap plays forward again.
    void ReEnable() { played = false; }

  private:
    vl::Routine Animate(bool forward, bool enableAutoAnimateBack);
    void Send(float v, float lastV);
};

}  // namespace game
