#pragma once
// Plays a named state of an animator when its object is quick-tapped: once for good, or again
// each time the state has run to its end. The value is 1 while the state plays, 0 after.
#include <string>

#include "engine/anim/Animator.h"
#include "game/interaction/TriggerBehaviour.h"

namespace game {

class TriggerAnimator : public TriggerBehaviour {
    VL_TYPE(TriggerAnimator, TriggerBehaviour)
  public:
    vl::Ref<vl::Animator> animator;
    std::string animationStateToPlay;
    // React to the first tap only: the state then counts as playing for ever.
    bool playOnce = true;
    // Hide the animator's object when the state is over (only without playOnce).
    bool disableAnimatorOnStop = false;
    bool isPlaying = false;
    // Seconds of the state, looked up on its first play.
    float animationLength = 0;

    static void Reflect(vl::TypeBuilder<TriggerAnimator>& b);

    // False while playing; true otherwise, also without an animator (which does nothing).
    bool TriggerQuickTap() override;
    void PlayAnimation();

  private:
    vl::Routine ResetIsPlaying();
};

}  // namespace game
