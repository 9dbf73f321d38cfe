/*
 * Starts an animator state on a tap and blocks further taps through isPlaying. PlayAnimation sets
 * the flag and, unless playOnce holds, starts ResetIsPlaying, which clears it after the state's
 * length.
 */
#include "game/interaction/TriggerAnimator.h"

#include "game/scene/AnimationTools.h"

namespace game {

void TriggerAnimator::Reflect(vl::TypeBuilder<TriggerAnimator>& b) {
    b.Field("animator", &TriggerAnimator::animator)
        .Field("animationStateToPlay", &TriggerAnimator::animationStateToPlay)
        .Field("playOnce", &TriggerAnimator::playOnce)
        .Field("disableAnimatorOnStop", &TriggerAnimator::disableAnimatorOnStop);
    b.Method("PlayAnimation", &TriggerAnimator::PlayAnimation);
}

bool TriggerAnimator::TriggerQuickTap() {
    if (isPlaying) return false;
    PlayAnimation();
    return true;
}

void TriggerAnimator::PlayAnimation() {
    vl::Animator* a = animator.get();
    if (isPlaying || !a) return;
    // ResetIsPlaying may have hidden the object after the last play, so it is shown again before
    // the state starts.
    if (!a->gameObject()->activeSelf()) a->gameObject()->SetActive(true);
    a->Play(animationStateToPlay, -1, 0);
    isPlaying = true;
    SetCurrentValue(1);
    // No reset routine is started here, so isPlaying stays set and later taps are refused.
    if (playOnce) return;
    // Zero means not looked up yet. The length is then kept, even if animationStateToPlay changes
    // later.
    if (animationLength == 0) {
        // The state's own clip when it was entered (its clip may be named otherwise);
        // else the clip of the state's name.
        animationLength = a->IsInState(animationStateToPlay)
                              ? a->currentStateLength()
                              : AnimationTools::GetAnimationLength(a, animationStateToPlay);
    }
    StartRoutine(ResetIsPlaying());
}

vl::Routine TriggerAnimator::ResetIsPlaying() {
    co_await vl::WaitSeconds{animationLength};
    isPlaying = false;
    SetCurrentValue(0);
    if (disableAnimatorOnStop)
        if (vl::Animator* a = animator.get()) a->gameObject()->SetActive(false);
}

VL_REGISTER_TYPE(TriggerAnimator)

}  // namespace game
