#pragma once
// An inhabitant of a level: six part sprites (head, body, two arms, two legs), a sorting group
// that orders the figure as one unit among the scene's sprites, and an animator whose states
// are the character animations of the table below.
#include <array>
#include <string>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/render/RenderComponents.h"

namespace game {

class Character : public vl::Behaviour {
    VL_TYPE(Character, vl::Behaviour)
  public:
    // Every animation is made for arms that curve up or arms that curve down; the arm sprites
    // shown must match the curve of the animation being played.
    enum class ArmCurve : int { Up = 0, Down = 1 };

    struct CharacterAnimation {
        std::string stateName = "None";
        ArmCurve armCurve = ArmCurve::Down;
        CharacterAnimation() = default;
        CharacterAnimation(std::string name, ArmCurve curve)
            : stateName(std::move(name)), armCurve(curve) {}
        static void Reflect(vl::StructBuilder<CharacterAnimation>& b);
    };

    static constexpr int kAnimationCount = 47;
    // Row 0 stands for no animation; row 1 is a pose that resets every part transform.
    static const std::array<CharacterAnimation, kAnimationCount>& characterAnimations();

    bool hasCustomVisuals = false;
    ArmCurve customVisualsArmCurve = ArmCurve::Down;
    bool hasCustomAnimation = false;
    std::string customAnimationName;
    vl::Ref<vl::SpriteRenderer> head, body, armL, armR, legL, legR;
    vl::Ref<vl::SortingGroup> sortGroup;
    vl::Ref<vl::Animator> animator;
    CharacterAnimation currentAnimation;
    ArmCurve currentArmCurve = ArmCurve::Down;
    bool isFindable = false;

    static void Reflect(vl::TypeBuilder<Character>& b);

    void PlayAnimation(const std::string& stateName) { PlayAnimation(stateName, -1.0f); }
    void PlayAnimation(const std::string& stateName, float normalizedTime);
    void PlayAnimation(const CharacterAnimation& animation, float normalizedTime);
    void DisableAnimator(const std::string& resetAnimationClipName);
    void ResetTransformations();
    // The six parts in a fixed order: head, body, left arm, right arm, left leg, right leg.
    std::array<vl::SpriteRenderer*, 6> Parts() const;

    static CharacterAnimation GetAnimationForName(std::string_view animationName);
    static ArmCurve GetArmCurveForAnimationName(std::string_view animationName);

    void Awake() override;
    void OnEnable() override;

  private:
    vl::Animator* FetchAnimator();
};

}  // namespace game

namespace vl {
template <>
struct EnumNames<game::Character::ArmCurve> {
    static constexpr const char* kNames[] = {"Up", "Down"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 2;
};
}  // namespace vl
