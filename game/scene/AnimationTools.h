#pragma once
// Animator helpers of the character family, and two small components: one keeps chosen parts
// from being turned, scaled or flipped by animations, one starts a named state at creation.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/render/RenderComponents.h"

namespace game {

class AnimationTools {
  public:
    // Samples the first clip named `clipName` on `target` at its length × normalizedTime.
    static void SampleAnimation(vl::GameObject* target, vl::Animator* animator,
                                const std::string& clipName, float normalizedTime);
    // Seconds of the first clip of that name; 0 (and an error) when there is none.
    static float GetAnimationLength(vl::Animator* animator, const std::string& clipName);
    // How far the current loop of the playing state has run, 0 up to below 1; 0 when the
    // animator is off.
    static float GetNormalizedTimeInState(vl::Animator* animator);
};

class OverrideAnimatedTransforms : public vl::Behaviour {
    VL_TYPE(OverrideAnimatedTransforms, vl::Behaviour)
  public:
    struct RotationOverride {
        vl::Ref<vl::Transform> transform;
        vl::Quat rotation{1, 0, 0, 0};
        vl::Vec3 scale{1, 1, 1};
        vl::Ref<vl::SpriteRenderer> spriteRenderer;
        bool flipX = false;
        bool flipY = false;
    };
    std::vector<vl::Ref<vl::Transform>> transformsToKeepItsRotation;
    std::vector<RotationOverride> overrides;

    static void Reflect(vl::TypeBuilder<OverrideAnimatedTransforms>& b);
    void Awake() override;
    void LateUpdate() override;
};

class PlayAnimatorState : public vl::Behaviour {
    VL_TYPE(PlayAnimatorState, vl::Behaviour)
  public:
    std::string animationState;
    static void Reflect(vl::TypeBuilder<PlayAnimatorState>& b);
    void Awake() override;
};

}  // namespace game
