/*
 * Turns the object about z in one of two ways. With sineAngle at 0, Update adds a step to the
 * rotation the object has; otherwise it advances a phase and sets the pose from its sine, relative
 * to the rotation stored in Awake. SetRotation poses from that stored rotation too, so while
 * automatic swinging is on, the next Update replaces its pose.
 */
#include "game/interaction/Rotator.h"

#include <cmath>
#include <numbers>

namespace game {

namespace {
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
}

void Rotator::Reflect(vl::TypeBuilder<Rotator>& b) {
    b.Field("automatic", &Rotator::automatic)
        .Field("clockwise", &Rotator::clockwise)
        .Field("loopTime", &Rotator::loopTime)
        .Field("offsetByPi", &Rotator::offsetByPi)
        .Field("randomOffsetLoopTime", &Rotator::randomOffsetLoopTime)
        .Field("spriteAngle", &Rotator::spriteAngle)
        .Field("sineAngle", &Rotator::sineAngle)
        .Field("baseAngle", &Rotator::baseAngle);
    b.Method("SetAutomatic", &Rotator::SetAutomatic)
        .Method("ToggleAutomatic", &Rotator::ToggleAutomatic)
        .Method("SetLoopTime", &Rotator::SetLoopTime)
        .Method("SetSpeed", &Rotator::SetSpeed)
        .Method("SetSineAngle", &Rotator::SetSineAngle)
        .Method("SetRotation", &Rotator::SetRotation)
        .Method("SetRotationInverse", &Rotator::SetRotationInverse);
}

void Rotator::Awake() {
    myTransform = transform();
    originalRotation = myTransform->localRotation();
}

void Rotator::Start() {
    if (randomOffsetLoopTime) loopTime *= vl::World::Current()->random.Range(0.7f, 1.3f);
    // Half a cycle ahead, so the swing starts towards the opposite side. Continuous spinning does
    // not use this phase.
    if (offsetByPi) rotationT += std::numbers::pi_v<float>;
}

void Rotator::Turn(float degrees) {
    // Starting from the stored rotation keeps repeated calls from adding up.
    myTransform->SetLocalRotation(originalRotation * vl::QuatFromEulerDegrees({0, 0, degrees}));
}

void Rotator::Update() {
    if (!automatic || !(loopTime > 0)) return;
    const float dt = static_cast<float>(vl::World::Current()->time.deltaTime);
    if (sineAngle == 0) {
        // One full turn per loopTime at speed 1: a loopTime of 2 and a frame of 0.5 seconds give
        // 90 degrees.
        const float step = speed * dt * 360.0f / loopTime;
        myTransform->Rotate({0, 0, clockwise ? -step : step});
        return;
    }
    rotationT += speed * dt * kTwoPi / loopTime;
    // A long frame or a tiny loop time can pass several cycles at once.
    if (rotationT > kTwoPi) rotationT = std::fmod(rotationT, kTwoPi);
    // A non-finite phase would carry over into every later frame, so the swing restarts from 0.
    if (!std::isfinite(rotationT)) rotationT = 0;
    // The published value runs from 0 to 4 over one cycle, one unit per quarter: a phase of pi
    // gives 2.
    SetCurrentValue(2 * rotationT / std::numbers::pi_v<float>);
    Turn(sineAngle * 0.5f * std::sin(rotationT) +
         (baseAngle - spriteAngle) * (clockwise ? -1.0f : 1.0f));
}

void Rotator::SetLoopTime(float val) {
    if (std::isfinite(val)) loopTime = val;
}
void Rotator::SetSpeed(float val) {
    if (std::isfinite(val)) speed = val;
}
void Rotator::SetSineAngle(float val) {
    if (std::isfinite(val)) sineAngle = val;
}

// With sineAngle 40 and baseAngle 0, the values 0, 0.5 and 1 give -20, 0 and 20 degrees. Values
// outside 0 to 1 are not clamped and turn further.
void Rotator::SetRotation(float val) {
    if (!std::isfinite(val)) return;
    SetCurrentValue(val);
    // Unlike the swing, the value pose ignores spriteAngle and the turning sense.
    Turn((val - 0.5f) * sineAngle - baseAngle);
}

VL_REGISTER_TYPE(Rotator)

}  // namespace game
