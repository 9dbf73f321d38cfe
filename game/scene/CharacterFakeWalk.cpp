#include "game/scene/CharacterFakeWalk.h"

#include <cmath>

namespace game {

void CharacterFakeWalk::Reflect(vl::TypeBuilder<CharacterFakeWalk>& b) {
    b.Field("walking", &CharacterFakeWalk::walking)
        .Field("walkingRight", &CharacterFakeWalk::walkingRight)
        .Field("speed", &CharacterFakeWalk::speed);
    b.Method("StartWalking", &CharacterFakeWalk::StartWalking)
        .Method("StopWalking", &CharacterFakeWalk::StopWalking)
        .Method("ToggleWalking", &CharacterFakeWalk::ToggleWalking);
}

void CharacterFakeWalk::Awake() {
    animator = GetComponent<vl::Animator>();
    walkDirection = walkingRight ? 1 : -1;
    if (Character* c = GetComponent<Character>()) {
        c->hasCustomAnimation = true;
        c->customAnimationName = walkingRight ? "WalkRight" : "WalkLeft";
        // The character may have been enabled before this was created: start the walk now
        // rather than at its next re-activation.
        c->PlayAnimation(c->customAnimationName);
    }
    if (walking)
        StartWalking();
    else
        StopWalking();
    // A pace that is no number would stop the animator's clock for good.
    if (vl::Animator* a = animator.get())
        a->SetFloat("walkSpeed", std::isfinite(speed) ? 4 * speed : 0);
}

void CharacterFakeWalk::StartWalking() {
    if (vl::Animator* a = animator.get())
        a->SetFloat("speedLeftRight", static_cast<float>(walkDirection));
    walking = true;
}

void CharacterFakeWalk::StopWalking() {
    if (vl::Animator* a = animator.get()) a->SetFloat("speedLeftRight", 0);
    walking = false;
}

void CharacterFakeWalk::ToggleWalking() {
    if (walking)
        StopWalking();
    else
        StartWalking();
}

VL_REGISTER_TYPE(CharacterFakeWalk)

}  // namespace game
