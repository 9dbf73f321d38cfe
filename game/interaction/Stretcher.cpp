/*
 * Drives the y scale between smallest and largest. In automatic mode Update advances a phase and
 * Breathe turns its sine into a scale; otherwise StepManual applies the push that ChangeSize
 * stored. SetScale poses directly from a fraction. Breathe and SetScale both interpolate between
 * two vectors captured in Awake, so each call also restores the x and z scale of that moment.
 */
#include "game/interaction/Stretcher.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game {

void Stretcher::Reflect(vl::TypeBuilder<Stretcher>& b) {
    b.Field("automatic", &Stretcher::automatic)
        .Field("loopTime", &Stretcher::loopTime)
        .Field("stretchTime", &Stretcher::stretchTime)
        .Field("inertia", &Stretcher::inertia)
        .Field("smallest", &Stretcher::smallest)
        .Field("largest", &Stretcher::largest)
        .Field("offset", &Stretcher::offset)
        .Field("randomOffset", &Stretcher::randomOffset);
    b.Method("SetScale", &Stretcher::SetScale)
        .Method("ChangeSize", &Stretcher::ChangeSize)
        .Method("SetMultiplier", &Stretcher::SetMultiplier);
}

void Stretcher::Awake() {
    myTransform = transform();
    const vl::Vec3 s = myTransform->localScale();
    // Later changes to smallest or largest reach StepManual, which reads the fields directly, but
    // not these two vectors.
    lowest = {s.x, smallest, s.z};
    highest = {s.x, largest, s.z};
}

void Stretcher::Breathe() {
    // Maps the sine from -1..1 to 0..1. With a range of 1 to 2, phase 0 gives a scale of 1.5,
    // phase 0.25 gives 2 and phase 0.75 gives 1.
    const float t = (std::sin(2 * std::numbers::pi_v<float> * currentValue()) + 1) / 2;
    myTransform->SetLocalScale(lowest + (highest - lowest) * t);
}

void Stretcher::Start() {
    if (!automatic) return;
    // A positive offset takes precedence over randomOffset; with neither, the breath starts from
    // the value already held.
    if (offset > 0)
        SetCurrentValue(offset);
    else if (randomOffset)
        SetCurrentValue(vl::World::Current()->random.Value());
    Breathe();
}

void Stretcher::Update() {
    const float dt = static_cast<float>(vl::World::Current()->time.deltaTime);
    if (!automatic) {
        StepManual(dt);
        return;
    }
    if (!(loopTime > 0)) return;
    float v = currentValue() + multiplier * dt / loopTime;
    if (v > 1) v = std::fmod(v, 1.0f);  // a long frame may pass several breaths
    if (!std::isfinite(v)) return;
    SetCurrentValue(v);
    Breathe();
}

void Stretcher::StepManual(float dt) {
    // Without inertia a push lasts for one update, so a held control has to call ChangeSize again
    // each frame.
    if (!shouldUpdateValue && !(inertia && direction != 0)) return;
    const float range = largest - smallest;
    vl::Vec3 s = myTransform->localScale();
    // The value lags the scale by one frame: it is read before this frame's move.
    SetCurrentValue(range != 0 ? (s.y - smallest) / range : 0);
    // The fields may be authored in reverse order, while std::clamp requires its lower bound not
    // to exceed the upper.
    const float lo = std::min(smallest, largest), hi = std::max(smallest, largest);
    // A stretch time of 0 crosses the whole range in one push.
    const float step = stretchTime > 0 ? dt * direction / stretchTime
                       : direction > 0 ? hi - lo
                       : direction < 0 ? lo - hi
                                       : 0;
    // The step is in scale units, not a fraction of the range: a push of 1 with stretchTime 2 and
    // a frame of 0.1 seconds adds 0.05.
    s.y = std::clamp(s.y + step, lo, hi);
    myTransform->SetLocalScale(s);
    if (inertia) {
        direction *= 0.9f;
        if (std::abs(direction) < 0.01f) direction = 0;
    }
    shouldUpdateValue = false;
}

void Stretcher::SetScale(float scale) {
    if (!std::isfinite(scale)) return;
    myTransform->SetLocalScale(lowest + (highest - lowest) * std::clamp(scale, 0.0f, 1.0f));
    // The value keeps the unclamped argument: 1.5 shows the largest scale but stores 1.5. In
    // automatic mode the next Update continues from it as the phase.
    SetCurrentValue(scale);
}

void Stretcher::ChangeSize(float d) {
    if (!std::isfinite(d)) return;
    direction = d;
    shouldUpdateValue = true;
}

void Stretcher::SetMultiplier(float mult) {
    if (std::isfinite(mult)) multiplier = mult;
}

VL_REGISTER_TYPE(Stretcher)

}  // namespace game
