/*
 * Places an object on the segment between two points according to a value. ChangeValue only stores
 * a push; the next Update turns it into a new value and hands it to SetSliderValue, which moves
 * the object and notifies listeners. SetSliderValue depends on the start position and line offset
 * that Awake saves.
 */
#include "game/interaction/SlideManual.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "game/tools/MathVector.h"

namespace game {

void SlideManual::Reflect(vl::TypeBuilder<SlideManual>& b) {
    b.Field("point0Red", &SlideManual::point0Red)
        .Field("point1Green", &SlideManual::point1Green)
        .Field("maxSpeed", &SlideManual::maxSpeed)
        .Field("invertedValue", &SlideManual::invertedValue)
        .Field("inertia", &SlideManual::inertia)
        .Field("onValueSet", &SlideManual::onValueSet);
    b.Method("SetSliderValue", &SlideManual::SetSliderValue)
        .Method("ChangeValue", &SlideManual::ChangeValue);
}

void SlideManual::Awake() {
    const float length = glm::length(point1Green - point0Red);
    if (point0Red == point1Green)
        vl::Log::Warning(
            "Both points on this slider are on the same position! That can't be right...",
            gameObject());
    // The points are relative to the start, so the origin stands for the object itself. Points at
    // x -1 and x 3 give a starting value of 1 / 4 = 0.25.
    const vl::Vec2 nearest = game::MathVector::ClosestPointOnLine(point1Green, point0Red, {0, 0});
    offsetToLine = {nearest, 0};
    // With both points together there is no line to measure on; 0 rather than NaN.
    float v = length > 0 ? glm::length(nearest - point0Red) / length : 0;
    if (invertedValue) v = 1 - v;
    SetCurrentValue(v);
    startLocalPosition = transform()->localPosition();
}

void SlideManual::SetSliderValue(float val) {
    if (!std::isfinite(val)) return;
    SetCurrentValue(val);
    const float v = invertedValue ? 1 - val : val;
    const vl::Vec2 onLine = point0Red + (point1Green - point0Red) * std::clamp(v, 0.0f, 1.0f);
    // When onLine equals the nearest point found in Awake, this gives the start position, so an
    // object that began beside the line keeps its sideways distance.
    transform()->SetLocalPosition(startLocalPosition - offsetToLine + vl::Vec3{onLine, 0});
    // Listeners get the position on the line, not the stored value: with invertedValue set, 0.2 is
    // stored and 0.8 is sent.
    onValueSet.Invoke(v);
}

void SlideManual::Update() {
    if (!shouldUpdateValue && !(inertia && direction != 0)) return;
    const float dt = static_cast<float>(vl::World::Current()->time.deltaTime);
    SetSliderValue(std::clamp(currentValue() + maxSpeed * direction * dt, 0.0f, 1.0f));
    if (inertia) {
        // The decay is per update, not per second, so the slide's length depends on the frame
        // rate. A push of 1 drops below 0.01 after 44 updates.
        direction *= 0.9f;
        if (std::abs(direction) < 0.01f) direction = 0;
    }
    shouldUpdateValue = false;
}

void SlideManual::ChangeValue(float d) {
    if (!std::isfinite(d)) return;
    direction = d;
    shouldUpdateValue = true;
}

VL_REGISTER_TYPE(SlideManual)

}  // namespace game
