/*
 * Clip lookups and loop timing for an animator, and two components. OverrideAnimatedTransforms
 * records rotation, scale and flips once in Awake and writes them back in each LateUpdate, undoing
 * what an animation changed in between. PlayAnimatorState asks the animator on its own object for
 * one named state in Awake.
 */
#include "game/scene/AnimationTools.h"

#include <cmath>

#include "engine/core/Log.h"

namespace game {

void AnimationTools::SampleAnimation(vl::GameObject* target, vl::Animator* animator,
                                     const std::string& clipName, float normalizedTime) {
    const vl::AnimationClip* c = animator ? animator->FindClip(clipName) : nullptr;
    if (!c) {
        vl::Log::Error("No animation clip named " + clipName + " was found in this animator.",
                       target);
        return;
    }
    // Turns the fraction into seconds: 0.5 of a 2 second clip samples at 1.
    c->SampleOn(target, c->length * normalizedTime);
}

float AnimationTools::GetAnimationLength(vl::Animator* animator, const std::string& clipName) {
    const vl::AnimationClip* c = animator ? animator->FindClip(clipName) : nullptr;
    if (!c) {
        vl::Log::Error("No animation clip named " + clipName + " was found in this animator.",
                       animator ? animator->gameObject() : nullptr);
        return 0;
    }
    return c->length;
}

float AnimationTools::GetNormalizedTimeInState(vl::Animator* animator) {
    if (!animator || !animator->gameObject()->activeInHierarchy() || !animator->enabled()) return 0;
    const float t = animator->normalizedTime();
    if (!std::isfinite(t)) return 0;
    const float f = t - std::floor(t);
    // Subtracting the floor leaves the part within the loop: 2.75 gives 0.75. A tiny negative time
    // such as -1e-9 rounds to exactly 1 in float, outside the promised range, so it becomes 0.
    return f < 1.0f ? f : 0.0f;
}

void OverrideAnimatedTransforms::Reflect(vl::TypeBuilder<OverrideAnimatedTransforms>& b) {
    b.Field("transformsToKeepItsRotation",
            &OverrideAnimatedTransforms::transformsToKeepItsRotation);
    // After the late movers, so the kept pose is the one drawn (and sorted).
    b.Band(vl::UpdateBand::Late, 900);
}

void OverrideAnimatedTransforms::Awake() {
    overrides.clear();
    overrides.reserve(transformsToKeepItsRotation.size());
    // A part without a sprite renderer leaves that reference unset, so only its rotation and scale
    // are restored.
    for (const auto& r : transformsToKeepItsRotation) {
        vl::Transform* t = r.get();
        if (!t) continue;
        RotationOverride o;
        o.transform = t;
        o.rotation = t->rotation();
        o.scale = t->localScale();
        if (auto* s = t->gameObject()->GetComponent<vl::SpriteRenderer>()) {
            o.spriteRenderer = s;
            o.flipX = s->flipX;
            o.flipY = s->flipY;
        }
        overrides.push_back(o);
    }
}

void OverrideAnimatedTransforms::LateUpdate() {
    for (const RotationOverride& o : overrides) {
        // Checked each frame, since a part may be destroyed after Awake.
        vl::Transform* t = o.transform.get();
        if (!t) continue;
        t->SetRotation(o.rotation);
        t->SetLocalScale(o.scale);
        if (vl::SpriteRenderer* s = o.spriteRenderer.get()) {
            s->flipX = o.flipX;
            s->flipY = o.flipY;
        }
    }
}

void PlayAnimatorState::Reflect(vl::TypeBuilder<PlayAnimatorState>& b) {
    b.Field("animationState", &PlayAnimatorState::animationState);
}

void PlayAnimatorState::Awake() {
    if (animationState.empty()) return;
    if (auto* a = GetComponent<vl::Animator>()) a->Play(animationState);
}

VL_REGISTER_TYPE(OverrideAnimatedTransforms)
VL_REGISTER_TYPE(PlayAnimatorState)

}  // namespace game
