/*
 * Adds up the distance travelled and moves the object by the same step each frame until
 * travelDistance is reached, then takes the whole run back in one move. The startTime gate holds
 * back the first run as well as later ones, and the two events mark where a run begins and ends.
 */
#include "game/interaction/MovementLoop.h"

#include <cmath>
#include <numbers>

namespace game {

void MovementLoop::Reflect(vl::TypeBuilder<MovementLoop>& b) {
    b.Field("speed", &MovementLoop::speed)
        .Field("direction", &MovementLoop::direction)
        .Field("travelDistance", &MovementLoop::travelDistance)
        .Field("timeAfterLoop", &MovementLoop::timeAfterLoop)
        .Field("randomOffsetOnStart", &MovementLoop::randomOffsetOnStart)
        .Field("onStart", &MovementLoop::onStart)
        .Field("onEnd", &MovementLoop::onEnd);
    b.Method("SetSpeedMultiplier", &MovementLoop::SetSpeedMultiplier)
        .Method("SelfDestruct", &MovementLoop::SelfDestruct);
}

void MovementLoop::Awake() {
    myTransform = transform();
}

void MovementLoop::Start() {
    // Without the flag startTime keeps its default of 0, so a pause set in timeAfterLoop delays
    // only the later runs.
    if (randomOffsetOnStart) {
        vl::World* w = vl::World::Current();
        startTime = w->time.time + w->random.Range(timeAfterLoop.min, timeAfterLoop.max);
    }
}

void MovementLoop::Move(float distance) {
    const float rad = direction * std::numbers::pi_v<float> / 180.0f;
    const vl::Vec3 local{std::sin(rad) * distance, std::cos(rad) * distance, 0};
    myTransform->Translate(myTransform->TransformDirection(local));
}

void MovementLoop::Update() {
    vl::World* w = vl::World::Current();
    // With currentDistance at its initial 0, a travelDistance of 0 or less returns here, before
    // the division by it.
    if (w->time.time < startTime || currentDistance >= travelDistance || speed == 0 ||
        speedMultiplier == 0)
        return;
    const float step = static_cast<float>(w->time.deltaTime) * speed * speedMultiplier;
    // A frame that moves nothing (the first frame runs no time) starts no run, so onStart
    // fires once per run.
    if (step == 0 || !std::isfinite(step)) return;
    if (currentDistance == 0) onStart.Invoke();
    currentDistance += step;
    SetCurrentValue(currentDistance / travelDistance);
    Move(step);
    if (currentDistance >= travelDistance) {
        // Fires while the object still stands at the far end and the value is at least 1; the jump
        // back comes afterwards.
        onEnd.Invoke();
        // Going back by the distance really covered cancels the overshoot: three steps of 0.4
        // against a travelDistance of 1 return by 1.2.
        Move(-currentDistance);
        currentDistance = 0;
        SetCurrentValue(0);
        if (timeAfterLoop.max > 0)
            startTime = w->time.time + w->random.Range(timeAfterLoop.min, timeAfterLoop.max);
    }
}

void MovementLoop::SetSpeedMultiplier(float m) {
    if (std::isfinite(m)) speedMultiplier = m;
}

void MovementLoop::SelfDestruct() {
    vl::World::Current()->Destroy(gameObject());
}

VL_REGISTER_TYPE(MovementLoop)

}  // namespace game
