/*
 * Plays named animations on a figure and freezes it in still poses. A name is looked up in one
 * fixed table, which yields a state name and the arm curve that goes with it; the pair is kept in
 * currentAnimation, where CharacterRandomizer reads the curve to pick matching arm sprites. Awake
 * settles that value and OnEnable starts it, so a figure resumes its animation whenever it is
 * activated again. PlayAnimation switches the animator on, while DisableAnimator samples one pose
 * and switches it off.
 */
#include "game/scene/Character.h"

#include "engine/core/Log.h"
#include "game/scene/AnimationTools.h"

namespace game {

using Curve = Character::ArmCurve;

const std::array<Character::CharacterAnimation, Character::kAnimationCount>&
Character::characterAnimations() {
    // Built on the first call and shared from then on. The array size is fixed by kAnimationCount:
    // a row too many does not compile, but a row too few leaves a default "None" entry at the end,
    // so change the count together with the rows.
    static const std::array<CharacterAnimation, kAnimationCount> table = {{
        {"None", Curve::Down},
        {"TransformReset", Curve::Down},
        {"Idle", Curve::Down},
        {"Sit", Curve::Down},
        {"OneLeg", Curve::Down},
        {"LieDown", Curve::Down},
        {"LieDownLeft", Curve::Down},
        {"Jump", Curve::Up},
        {"LookLeft", Curve::Down},
        {"LookRight", Curve::Down},
        {"LookAround", Curve::Down},
        {"Wave", Curve::Up},
        {"WalkUp", Curve::Down},
        {"WalkDown", Curve::Down},
        {"WalkLeft", Curve::Down},
        {"WalkRight", Curve::Down},
        {"LookAround2", Curve::Down},
        {"HandStand", Curve::Up},
        {"RunInPlace", Curve::Up},
        {"JumpWeird", Curve::Down},
        {"Stretching", Curve::Up},
        {"JumpingJacksUp", Curve::Up},
        {"JumpingJacksDown", Curve::Down},
        {"PullRope", Curve::Down},
        {"SnowAngel", Curve::Up},
        {"Skiing", Curve::Up},
        {"SkiingUncontrollably", Curve::Up},
        {"Snowboard", Curve::Down},
        {"Sledge", Curve::Up},
        {"SwimDown", Curve::Down},
        {"SwimUp", Curve::Down},
        {"KiteFlying", Curve::Down},
        {"BombFall", Curve::Down},
        {"ReadyToJump", Curve::Down},
        {"LookDown", Curve::Down},
        {"SwordFightingLeft", Curve::Up},
        {"SwordFightingRight", Curve::Up},
        {"Dance", Curve::Up},
        {"DanceLame", Curve::Up},
        {"DanceCircles", Curve::Up},
        {"DanceHip", Curve::Down},
        {"DanceHeadBob", Curve::Down},
        {"DanceHeadCircles", Curve::Down},
        {"DanceRobot", Curve::Down},
        {"DanceHardRock", Curve::Down},
        {"DanceWave", Curve::Up},
        {"DanceSplit", Curve::Up},
    }};
    return table;
}

void Character::CharacterAnimation::Reflect(vl::StructBuilder<CharacterAnimation>& b) {
    b.Field("stateName", &CharacterAnimation::stateName)
        .Field("armCurve", &CharacterAnimation::armCurve);
}

void Character::Reflect(vl::TypeBuilder<Character>& b) {
    // currentAnimation is a reflected field, yet Awake overwrites it wholly for a custom animation
    // and only its arm curve for custom visuals.
    b.Field("hasCustomVisuals", &Character::hasCustomVisuals)
        .Field("customVisualsArmCurve", &Character::customVisualsArmCurve)
        .Field("hasCustomAnimation", &Character::hasCustomAnimation)
        .Field("customAnimationName", &Character::customAnimationName)
        .Field("head", &Character::head)
        .Field("body", &Character::body)
        .Field("armL", &Character::armL)
        .Field("armR", &Character::armR)
        .Field("legL", &Character::legL)
        .Field("legR", &Character::legR)
        .Field("sortGroup", &Character::sortGroup)
        .Field("animator", &Character::animator)
        .Field("currentAnimation", &Character::currentAnimation)
        .Field("currentArmCurve", &Character::currentArmCurve)
        .Field("isFindable", &Character::isFindable);
    // PlayAnimation has three overloads, so the cast is needed to pick the one that takes just a
    // name.
    b.Method("PlayAnimation",
             static_cast<void (Character::*)(const std::string&)>(&Character::PlayAnimation))
        .Method("DisableAnimator", &Character::DisableAnimator)
        .Method("ResetTransformations", &Character::ResetTransformations);
}

std::array<vl::SpriteRenderer*, 6> Character::Parts() const {
    return {head.get(), body.get(), armL.get(), armR.get(), legL.get(), legR.get()};
}

// Looks the component up on first need rather than in Awake, so other objects may call the play
// methods before this one has woken. While none is found the result is null and each call tries
// again.
vl::Animator* Character::FetchAnimator() {
    if (!animator) animator = GetComponent<vl::Animator>();
    return animator.get();
}

// The match is exact and case-sensitive. An unknown name silently gives row 0, "None", which
// PlayAnimation then reports and replaces by a still pose.
Character::CharacterAnimation Character::GetAnimationForName(std::string_view name) {
    for (const CharacterAnimation& a : characterAnimations())
        if (a.stateName == name) return a;
    return characterAnimations()[0];
}

// Unlike GetAnimationForName this warns about an unknown name; the answer is then the curve of row
// 0, Down.
Character::ArmCurve Character::GetArmCurveForAnimationName(std::string_view name) {
    for (const CharacterAnimation& a : characterAnimations())
        if (a.stateName == name) return a.armCurve;
    vl::Log::Warning("Couldn't find a character animation named: " + std::string(name));
    return characterAnimations()[0].armCurve;
}

// A custom animation takes precedence over custom visuals. With visuals alone only the arm curve
// changes and the state name stays as it was.
void Character::Awake() {
    if (hasCustomAnimation)
        currentAnimation = GetAnimationForName(customAnimationName);
    else if (hasCustomVisuals)
        currentAnimation.armCurve = customVisualsArmCurve;
}

// A figure whose state is "None" is left alone here, since playing it would log a warning and
// force a pose.
void Character::OnEnable() {
    if (hasCustomAnimation)
        PlayAnimation(customAnimationName);
    else if (currentAnimation.stateName != "None")
        PlayAnimation(currentAnimation, -1.0f);
}

void Character::PlayAnimation(const std::string& stateName, float normalizedTime) {
    PlayAnimation(GetAnimationForName(stateName), normalizedTime);
}

// A normalizedTime of exactly -1 asks for a random starting point, so figures sharing an animation
// do not move in step. The argument may be currentAnimation itself, as CharacterPopper passes it;
// assigning it to itself changes nothing.
void Character::PlayAnimation(const CharacterAnimation& animation, float normalizedTime) {
    vl::Animator* a = FetchAnimator();
    // Recorded before the animator is checked, so a figure without one still has the right arm
    // curve for its sprites.
    currentAnimation = animation;
    if (a) a->SetEnabled(true);
    if (currentAnimation.stateName.starts_with("None")) {
        vl::Log::Warning("Tried to play an empty animation on " + gameObject()->name(),
                         gameObject());
        // currentAnimation becomes the "LookLeft" row here, unless the figure has a custom
        // animation, in which case DisableAnimator returns at once.
        DisableAnimator("LookLeft");
        return;
    }
    vl::World* w = vl::World::Current();
    if (normalizedTime == -1.0f) normalizedTime = w ? w->random.Value() : 0.0f;
    if (!a) return;
    if (isFindable) {
        // A target is never slower or faster than its picture in the targets panel, and
        // keeps moving while the camera looks elsewhere.
        a->speed = 1;
        a->cullingMode = vl::AnimatorCullingMode::AlwaysAnimate;
    } else {
        // Varied speeds make neighbours with the same animation drift apart over time.
        a->speed = w ? w->random.Range(0.9f, 1.2f) : 1.0f;
    }
    a->Play(currentAnimation.stateName, -1, normalizedTime);
}

// Figures with a custom animation refuse to be stilled. For the others currentAnimation takes the
// row of the pose, so the arm curve matches what is on screen.
void Character::DisableAnimator(const std::string& resetAnimationClipName) {
    if (hasCustomAnimation) return;
    vl::Animator* a = FetchAnimator();
    currentAnimation = GetAnimationForName(resetAnimationClipName);
    if (!a) return;
    // The pose is sampled before the animator goes off, and at time 0, so the figure rests in the
    // clip's first frame.
    AnimationTools::SampleAnimation(gameObject(), a, resetAnimationClipName, 0);
    a->SetEnabled(false);
}

void Character::ResetTransformations() {
    vl::Animator* a = FetchAnimator();
    if (!a) return;
    // Touches only the part transforms: currentAnimation and the animator's enabled state stay as
    // they are.
    AnimationTools::SampleAnimation(gameObject(), a, "TransformReset", 0);
}

VL_REGISTER_TYPE(Character)

}  // namespace game
