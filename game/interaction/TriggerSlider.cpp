/*
 * Turns a drag into a position on a fixed segment and turns that position into a value. Start
 * converts the two ends to world space and records how far the object sits from the line, so it
 * must run before anything else reads min, max or offsetToLine. After that each move takes the
 * same path: ClosestOnSegment picks a point, PlaceAt puts the object there, and
 * SetCurrentValueBasedOnPosition reads the value back from the position. TriggerDown and TriggerUp
 * only switch isDragging and record starting points, while Update does the dragging, the glide
 * back and the sending.
 */
#include "game/interaction/TriggerSlider.h"

#include <algorithm>
#include <cmath>

#include "game/camera/CameraControls.h"
#include "game/input/Inp.h"
#include "game/input/PointerCursor.h"
#include "game/interaction/DragInput.h"
#include "game/interaction/MoveOnSinus.h"
#include "game/interaction/WigglePose.h"
#include "game/tools/FrameTools.h"
#include "game/tools/MathVector.h"

namespace game {

namespace {

using DragInput::ControllerInput;
using DragInput::Stick;

float Now() {
    return static_cast<float>(FrameTools::Now());
}

float SmoothStep01(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

void TriggerSlider::Reflect(vl::TypeBuilder<TriggerSlider>& b) {
    b.Field("maxPosition", &TriggerSlider::maxPosition)
        .Field("minPosition", &TriggerSlider::minPosition)
        .Field("centerIsZero", &TriggerSlider::centerIsZero)
        .Field("snapToZeroIfClose", &TriggerSlider::snapToZeroIfClose)
        .Field("sendValueWhileReleased", &TriggerSlider::sendValueWhileReleased)
        .Field("invertedControls", &TriggerSlider::invertedControls)
        .Field("OnSliderChange", &TriggerSlider::OnSliderChange)
        .Field("animateBackToZero", &TriggerSlider::animateBackToZero)
        .Field("backToZeroDelay", &TriggerSlider::backToZeroDelay);
    b.Method("EnableDraggable", &TriggerSlider::EnableDraggable)
        .Method("SetCurrentValueBasedOnPosition", &TriggerSlider::SetCurrentValueBasedOnPosition)
        .Method("AddDecayingWiggle", &TriggerSlider::AddDecayingWiggle);
}

// Projects p onto the line from min to max and clamps the fraction, so the result never leaves the
// segment. With ends (0, 0) and (0, 2), the point (1, 0.5) gives t = 1 / 4 and lands on (0, 0.5).
vl::Vec3 TriggerSlider::ClosestOnSegment(const vl::Vec3& p) const {
    const vl::Vec2 a{min.x, min.y}, ab{max.x - min.x, max.y - min.y};
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    // Written as a negated test so that a length that is not a number also returns here, before
    // the division.
    if (!(len2 > 0)) return min;
    float t = ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2;
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.x + ab.x * t, a.y + ab.y * t, min.z};
}

vl::Vec3 TriggerSlider::SliderPoint() const {
    return transform()->position() + offsetToLine;
}

// Undoes the offset that SliderPoint adds, so after this call SliderPoint lies on the given point
// in the plane.
void TriggerSlider::PlaceAt(const vl::Vec3& point) {
    vl::Vec3 p = point - offsetToLine;
    // Depth stays the object's own: the line is fixed in the plane of the view.
    p.z = transform()->position().z;
    transform()->SetPosition(p);
}

void TriggerSlider::Start() {
    max = transform()->TransformPoint({maxPosition.x, maxPosition.y, 0});
    min = transform()->TransformPoint({minPosition.x, minPosition.y, 0});
    minMaxMagnitude = glm::length(max - min);
    const vl::Vec3 pos = transform()->position();
    vl::Vec3 onLine = ClosestOnSegment(pos);
    // Equal depths keep the offset flat, so it only ever shifts the object within the plane.
    onLine.z = pos.z;
    offsetToLine = onLine - pos;
    SetCurrentValueBasedOnPosition();
    OnSliderChange.Invoke(currentValue());
}

void TriggerSlider::SetCurrentValueBasedOnPosition() {
    const vl::Vec3 p = SliderPoint();
    // A segment of no length has no ends to measure between: the slider stands at 0.
    float d = 0;
    // Distance from min has no sign, so this gives 0 to 1 only because the moves clamp the point
    // to the segment first.
    if (minMaxMagnitude > 0) d = std::hypot(p.x - min.x, p.y - min.y) / minMaxMagnitude;
    if (!std::isfinite(d)) d = 0;
    SetCurrentValue(d);
    // Inversion has to come before recentring, since 1 - v mirrors a 0 to 1 value. At a quarter of
    // the line, 0.25 becomes 0.75 and then 0.5 on the -1 to 1 scale.
    if (invertedControls) SetCurrentValue(1 - currentValue());
    if (centerIsZero) {
        SetCurrentValue(2 * currentValue() - 1);
        // On the -1 to 1 scale 0.1 is a twentieth of the line's length on either side of the
        // middle.
        if (snapToZeroIfClose && std::fabs(currentValue()) < 0.1f) SetCurrentValue(0);
    }
}

// Judges the stored value, so SetCurrentValueBasedOnPosition must have run since the last move.
bool TriggerSlider::SnapsToMiddle() const {
    return centerIsZero && snapToZeroIfClose && std::fabs(_currentValue) < 0.1f;
}

bool TriggerSlider::TriggerDown() {
    isDragging = true;
    if (ControllerInput()) {
        const vl::Vec3 p = transform()->position();
        touchStart = {p.x, p.y};
        offsetToTouch = {0, 0, 0};
        PointerCursor::SetVisible(false);
    } else {
        Inp* inp = Inp::ut();
        touchStart = inp->firstPosition();
        // Remembers where on the object it was gripped, so the object doesn't jump to the finger
        // on the first frame.
        offsetToTouch = inp->To2DWorld(touchStart, 0) - transform()->position();
    }
    touchDelta = {0, 0};
    if (CameraControls* cc = CameraControls::instance.get()) cc->WaitForInteraction();
    return true;
}

bool TriggerSlider::TriggerUp() {
    // A release without a press of this slider is not answered and must not start the glide.
    if (!isDragging) return false;
    isDragging = false;
    if (ControllerInput()) {
        PointerCursor::SetVisible(true);
        if (SnapsToMiddle()) PlaceAt(Middle());
    }
    // Comes after the snap, so the glide starts from where the object really rests. Resetting
    // animateBackT arms a new glide, and a nonzero lastDraggingTime tells Update that a drag has
    // happened.
    if (animateBackToZero) {
        lastDraggingTime = Now();
        animateBackT = 0;
        animateBackStart = SliderPoint();
    }
    return true;
}

void TriggerSlider::Update() {
    if (isDragging) {
        if (isDraggable) {
            if (ControllerInput()) {
                // The stick moves the object in small steps from its present place. Snapping here
                // could undo each small step near the middle, so with a controller it waits for
                // TriggerUp.
                touchDelta = Stick() * 0.03f;
                PlaceAt(ClosestOnSegment(transform()->position() +
                                         vl::Vec3{touchDelta.x, touchDelta.y, 0}));
                SetCurrentValueBasedOnPosition();
            } else {
                Inp* inp = Inp::ut();
                // The sum is kept unclamped: a finger that runs past an end must come back to it
                // before the slider moves again.
                touchDelta += inp->firstDeltaPosition();
                // The grip point stays under the finger.
                const vl::Vec3 wanted = inp->To2DWorld(touchStart + touchDelta, 0) - offsetToTouch;
                PlaceAt(ClosestOnSegment(wanted));
                SetCurrentValueBasedOnPosition();
                if (SnapsToMiddle()) PlaceAt(Middle());
            }
        }
        // Sent even when isDraggable is false; the value then just stays the same.
        OnSliderChange.Invoke(currentValue());
        return;
    }
    if (animateBackToZero && lastDraggingTime != 0 && animateBackT < 1 &&
        Now() > lastDraggingTime + backToZeroDelay) {
        const vl::World* w = vl::World::Current();
        const float dt = w ? static_cast<float>(w->time.deltaTime) : 0.0f;
        // Progress grows by 1.5 per second, so the glide takes about two thirds of a second.
        animateBackT = std::clamp(animateBackT + dt * 1.5f, 0.0f, 1.0f);
        // Each target is the place whose value is 0: the middle when centred, max when inverted,
        // otherwise min.
        const vl::Vec3 target = centerIsZero ? Middle() : (invertedControls ? max : min);
        PlaceAt(animateBackStart + (target - animateBackStart) * SmoothStep01(animateBackT));
        SetCurrentValueBasedOnPosition();
    }
    // A released slider keeps sending until both the current and the last value are 0. Without the
    // flag, the glide changes the value but doesn't invoke OnSliderChange.
    if (sendValueWhileReleased && !(currentValue() == 0 && lastCurrentValue == 0))
        OnSliderChange.Invoke(currentValue());
}

bool TriggerSlider::TriggerQuickTap() {
    // One wiggle at a time, so a second tap doesn't add another mover on top of the first.
    if (isWiggling) return false;
    StartRoutine(AddDecayingWiggle());
    return true;
}

vl::Routine TriggerSlider::AddDecayingWiggle() {
    WigglePose pose(*this, isWiggling, WigglePose::Keep::Position);
    auto* mover = gameObject()->AddComponent<MoveOnSinus>();
    const vl::Vec3 d = min - max;
    mover->angle = 90 - MathVector::ToAngle(vl::Vec2{d.x, d.y});
    mover->loopTime = 0.25f;
    mover->height = 0.04f;
    mover->addRandomOffset = false;
    pose.SetMotion(mover);
    // The wait uses the same 0.25 as loopTime, so change the two together.
    co_await WigglePose::WaitOut(isDragging, 0.25f);
}

VL_REGISTER_TYPE(TriggerSlider)

}  // namespace game
