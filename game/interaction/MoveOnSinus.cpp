/*
 * Advances a phase by frame time and shifts the object by the difference between the sines of the
 * new and the old phase. Awake caches the transform, Start builds the travel vector and picks the
 * starting phase, and Update does the stepping. The phase is kept in the inherited current value,
 * so setting that value from elsewhere also changes where the next step starts.
 */
#include "game/interaction/MoveOnSinus.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/RenderComponents.h"

namespace game {

namespace {
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
}

void MoveOnSinus::Reflect(vl::TypeBuilder<MoveOnSinus>& b) {
    b.Field("loopTime", &MoveOnSinus::loopTime)
        .Field("height", &MoveOnSinus::height)
        .Field("angle", &MoveOnSinus::angle)
        .Field("startOffset", &MoveOnSinus::startOffset)
        .Field("addRandomOffset", &MoveOnSinus::addRandomOffset)
        .Field("flipSpriteOnEnds", &MoveOnSinus::flipSpriteOnEnds)
        .Field("moveRelative", &MoveOnSinus::moveRelative);
    b.Method("SetSpeedMultiplier", &MoveOnSinus::SetSpeedMultiplier)
        .Method("SetSpeedMultiplierInverted", &MoveOnSinus::SetSpeedMultiplierInverted);
}

void MoveOnSinus::Awake() {
    myTransform = transform();
}

void MoveOnSinus::Start() {
    localPosition = myTransform->localPosition();
    SetCurrentValue(currentValue() + startOffset);
    const float rad = angle * std::numbers::pi_v<float> / 180.0f;
    // Half the height, because the sine runs from -1 to 1: a height of 0.02 gives 0.01 to each
    // side. An angle of 90 points along positive x.
    dir = vl::Vec3{std::sin(rad), std::cos(rad), 0} * (height / 2);
    if (addRandomOffset) {
        vl::Random& r = vl::World::Current()->random;
        // The random phase replaces the one set from startOffset above.
        SetCurrentValue(r.Value());
        loopTime *= r.Range(0.8f, 1.2f);
        const vl::Vec3 p = localPosition + std::sin(kTwoPi * currentValue()) * dir;
        // Tracked from where it now stands, so the first frame does not jump back.
        localPosition = {p.x, p.y, 0};
        myTransform->SetLocalPosition(localPosition);
    }
    if (flipSpriteOnEnds) {
        sr = GetComponent<vl::SpriteRenderer>();
        if (vl::SpriteRenderer* s = sr.get()) flippedOnStart = s->flipX;
    }
}

void MoveOnSinus::Update() {
    // The negated test also stops a NaN loopTime before it reaches the division.
    if (speedMultiplier == 0 || !(loopTime > 0)) return;
    const float dt = static_cast<float>(vl::World::Current()->time.deltaTime);
    const float value = currentValue();
    float p = value + speedMultiplier * dt / loopTime;
    if (p > 1) p = std::fmod(p, 1.0f);
    if (!std::isfinite(p)) return;
    if (flipSpriteOnEnds) {
        if (vl::SpriteRenderer* s = sr.get()) {
            // The sine peaks at phase 0.25 and bottoms out at 0.75, so the sprite is flipped while
            // the object travels back against dir. Exactly on either end the flip stays as it is.
            if (p > 0.25f && p < 0.75f)
                s->flipX = !flippedOnStart;
            else if (p < 0.25f || p > 0.75f)
                s->flipX = flippedOnStart;
        }
    }
    // Reading the transform afresh keeps shifts made by others since the last frame; the tracked
    // position overwrites them.
    const vl::Vec3 base = moveRelative ? myTransform->localPosition() : localPosition;
    // The stored phase starts as NaN, which equals nothing, so the first frame computes its
    // previous sine here.
    const float previous = value == sinePhase_ ? sineOfPhase_ : std::sin(kTwoPi * value);
    const float sine = std::sin(kTwoPi * p);
    vl::Vec3 next = base + (sine - previous) * dir;
    next.z = 0;
    myTransform->SetLocalPosition(next);
    localPosition = next;
    SetCurrentValue(p);
    sinePhase_ = p;
    sineOfPhase_ = sine;
}

void MoveOnSinus::SetSpeedMultiplier(float mult) {
    if (std::isfinite(mult)) speedMultiplier = std::clamp(mult, 0.0f, 1.0f);
}

void MoveOnSinus::SetSpeedMultiplierInverted(float mult) {
    if (std::isfinite(mult)) speedMultiplier = 1 - std::clamp(mult, 0.0f, 1.0f);
}

VL_REGISTER_TYPE(MoveOnSinus)

}  // namespace game
