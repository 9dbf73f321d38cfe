/*
 * Turns an object by the change in pointer or stick angle about its pivot and publishes the result
 * as a value. TriggerDown records the starting angle, Update adds each frame's turn, limits it,
 * applies it and sends the value, and TriggerUp ends the drag. The path from currentAngle to the
 * transform and then to the value is the same in Start and Update. A quick tap runs a short wiggle
 * as a coroutine instead.
 */
#include "game/interaction/TriggerRotate.h"

#include <algorithm>
#include <cmath>

#include "game/camera/CameraControls.h"
#include "game/input/Inp.h"
#include "game/input/PointerCursor.h"
#include "game/interaction/DragInput.h"
#include "game/interaction/Rotator.h"
#include "game/interaction/WigglePose.h"
#include "game/tools/MathFloat.h"
#include "game/tools/MathVector.h"

namespace game {

namespace {

using DragInput::ControllerInput;
using DragInput::Stick;

void SetCursorVisible(bool visible) {
    PointerCursor::SetVisible(visible);
}

}  // namespace

void TriggerRotate::Reflect(vl::TypeBuilder<TriggerRotate>& b) {
    b.Field("spriteAngle", &TriggerRotate::spriteAngle)
        .Field("maxAnglesBase", &TriggerRotate::maxAnglesBase)
        .Field("maxAngles", &TriggerRotate::maxAngles)
        .Field("centerIsZero", &TriggerRotate::centerIsZero)
        .Field("sendValueWhileReleased", &TriggerRotate::sendValueWhileReleased)
        .Field("sendValueOnEnable", &TriggerRotate::sendValueOnEnable)
        .Field("sendValueChange", &TriggerRotate::sendValueChange)
        .Field("OnRotationChange", &TriggerRotate::OnRotationChange);
    b.Method("SetCurrentValueBasedOnRotation", &TriggerRotate::SetCurrentValueBasedOnRotation)
        .Method("AddDecayingWiggle", &TriggerRotate::AddDecayingWiggle);
}

// From 350 to 10 the raw difference is -340, which becomes +20, so crossing the zero mark does not
// spin the object almost a full turn.
float TriggerRotate::DeltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    // A NaN or infinite input counts as no turn, which keeps it out of currentAngle.
    if (!std::isfinite(d)) return 0;
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

void TriggerRotate::ApplyRotation() {
    // Writes the whole rotation, so a turn about x or y is reset to zero.
    transform()->SetEulerAngles({0, 0, currentAngle});
}

void TriggerRotate::Start() {
    const float half = HalfRange();
    // Brings the stored angle into the allowed range before it is shown or turned into a value.
    currentAngle =
        MathFloat::ClampAngle(currentAngle, -half, half, MathFloat::WrapAngle(BaseAngle()));
    ApplyRotation();
    SetCurrentValueBasedOnRotation();
    if (sendValueOnEnable) OnRotationChange.Invoke(currentValue());
}

void TriggerRotate::SetCurrentValueBasedOnRotation() {
    if (maxAngles != 360) {
        // A range of no width has no ends: it sits at its centre.
        float c = maxAngles != 0
                      ? DeltaAngle(MathFloat::WrapAngle(BaseAngle()), currentAngle) / maxAngles * 2
                      : 0.0f;
        if (!std::isfinite(c)) c = 0;
        SetCurrentValue(c);
        // With maxAngles 90, a turn of 22.5 from the base gives c = 0.5; without centerIsZero the
        // range -1 to 1 is moved to 0 to 1, and this becomes 0.75.
        if (!centerIsZero) SetCurrentValue((c + 1) * 0.5f);
    } else {
        const float r = (currentAngle - maxAnglesBase) / 180;
        SetCurrentValue(r);
        // The extra turn in currentAngle makes 2 the middle here: with maxAnglesBase 0, an angle
        // of 450 gives r = 2.5 and a value of 0.5.
        SetCurrentValue(std::clamp(r - 2, -1.0f, 1.0f));
    }
}

void TriggerRotate::FireRotationChange() {
    OnRotationChange.Invoke(sendValueChange ? currentValue() - lastCurrentValue : currentValue());
}

float TriggerRotate::PointerAngle() {
    if (ControllerInput()) {
        touchDelta = Stick();
        if (glm::length(touchDelta) > 0.3f) {
            const float angle = MathVector::ToAngle(touchDelta);
            // Leaving the dead zone (or the press's first turn) starts from the stick itself.
            if (insideJoystickDeadzone || previousTouchAngle == kNoPreviousAngle) {
                // Makes the first difference zero, so the object does not jump to where the stick
                // points.
                previousTouchAngle = angle;
                insideJoystickDeadzone = false;
            }
            return angle;
        }
        // Update takes the difference between this 0 and the 0 returned, so the object holds still
        // while the stick rests.
        previousTouchAngle = 0;
        insideJoystickDeadzone = true;
        return 0;
    }
    Inp* inp = Inp::ut();
    // Movement is added up in screen space from the press point and converted afresh each frame,
    // so the angle follows the present camera view and pivot.
    touchDelta += inp->firstDeltaPosition();
    const vl::Vec3 world = inp->To2DWorld(touchStart + touchDelta, 0);
    const vl::Vec3 p = transform()->position();
    return MathVector::ToAngle(vl::Vec2{world.x - p.x, world.y - p.y});
}

void TriggerRotate::Update() {
    if (!isDragging) {
        if (sendValueWhileReleased) FireRotationChange();
        return;
    }
    const float pointer = PointerAngle();
    // Only the change in angle is added, so grabbing the object off its axis does not snap it to
    // the pointer.
    float sum = currentAngle + DeltaAngle(previousTouchAngle, pointer);
    previousTouchAngle = pointer;
    const float base = BaseAngle(), half = HalfRange();
    // Stops an overshoot at the nearer end: with a base of 360 and a half width of 45, a sum of
    // 410 becomes 405. The absolute values keep the lower bound below the upper one when maxAngles
    // is negative, as std::clamp requires.
    sum = std::clamp(sum, base - std::fabs(half), base + std::fabs(half));
    currentAngle = MathFloat::ClampAngle(sum, -half, half, MathFloat::WrapAngle(base));
    ApplyRotation();
    SetCurrentValueBasedOnRotation();
    FireRotationChange();
}

bool TriggerRotate::TriggerDown() {
    isDragging = true;
    if (ControllerInput()) {
        touchDelta = Stick();
        previousTouchAngle = kNoPreviousAngle;
        SetCursorVisible(false);
    } else {
        Inp* inp = Inp::ut();
        touchStart = inp->firstPosition();
        touchDelta = {0, 0};
        const vl::Vec3 world = inp->To2DWorld(touchStart, 0);
        const vl::Vec3 p = transform()->position();
        previousTouchAngle = MathVector::ToAngle(vl::Vec2{world.x - p.x, world.y - p.y});
    }
    if (CameraControls* cc = CameraControls::instance.get()) cc->WaitForInteraction();
    // An existing Rotator is switched off from press to release, so that it does not compete with
    // the drag for the rotation.
    if (Rotator* r = GetComponent<Rotator>()) r->SetEnabled(false);
    return false;
}

bool TriggerRotate::TriggerUp() {
    // A release without a press of this object must not switch the Rotator on or show the cursor.
    if (!isDragging) return false;
    isDragging = false;
    if (Rotator* r = GetComponent<Rotator>()) r->SetEnabled(true);
    if (ControllerInput()) SetCursorVisible(true);
    return true;
}

bool TriggerRotate::TriggerQuickTap() {
    if (isWiggling) return false;
    StartRoutine(AddDecayingWiggle());
    return true;
}

vl::Routine TriggerRotate::AddDecayingWiggle() {
    // A local of the coroutine, so it lives until the wait below ends or the routine is dropped.
    // It is given isWiggling, the flag by which TriggerQuickTap refuses a second wiggle.
    WigglePose pose(*this, isWiggling, WigglePose::Keep::Rotation);
    auto* rotator = gameObject()->AddComponent<Rotator>();
    // Drops whole turns, so 405 becomes 45, and the rocking is centred on the angle the object
    // already has.
    const float rest = std::fmod(currentAngle, 360.0f);
    rotator->spriteAngle = rest;
    rotator->baseAngle = rest;
    rotator->sineAngle = 10;
    rotator->loopTime = 0.15f;
    rotator->clockwise = false;
    pose.SetMotion(rotator);
    co_await WigglePose::WaitOut(isDragging, 0.25f);
}

VL_REGISTER_TYPE(TriggerRotate)

}  // namespace game
