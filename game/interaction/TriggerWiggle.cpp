/*
 * Starts a wobble routine on a quick tap and refuses further taps while isWiggling is set. The
 * routine first builds a WigglePose, which raises that flag and records the pose, then adds a
 * motion component, hands it to the pose object and waits out loopTime. When the routine's frame
 * goes away, the pose object undoes all of it.
 */
#include "game/interaction/TriggerWiggle.h"

#include <cmath>

#include "game/interaction/MoveOnSinus.h"
#include "game/interaction/Rotator.h"
#include "game/interaction/WigglePose.h"

namespace game {

void TriggerWiggle::Reflect(vl::TypeBuilder<TriggerWiggle>& b) {
    b.Field("wiggleType", &TriggerWiggle::wiggleType)
        .Field("loopTime", &TriggerWiggle::loopTime)
        .Field("wiggles", &TriggerWiggle::wiggles);
    b.Method("RotationalWiggle", &TriggerWiggle::RotationalWiggle)
        .Method("DirectionalWiggle", &TriggerWiggle::DirectionalWiggle);
}

// The defaults give 0.5 / 2.5 = 0.2 seconds a swing; 0 wiggles divides to infinity and a negative
// count gives a negative time, so both use loopTime.
float TriggerWiggle::SwingTime() const {
    const float t = loopTime / wiggles;
    return std::isfinite(t) && t > 0 ? t : loopTime;
}

bool TriggerWiggle::TriggerQuickTap() {
    if (isWiggling) return false;
    switch (wiggleType) {
        case WiggleType::Rotational:
            StartRoutine(RotationalWiggle());
            break;
        case WiggleType::Directional:
            StartRoutine(DirectionalWiggle());
            break;
        case WiggleType::Shake:
            break;
    }
    return true;
}

vl::Routine TriggerWiggle::RotationalWiggle() {
    // Must come before the motion component is added, so that the recorded rotation is the resting
    // one.
    WigglePose pose(*this, isWiggling, WigglePose::Keep::Rotation);
    auto* rotator = gameObject()->AddComponent<Rotator>();
    rotator->baseAngle = 0;
    rotator->sineAngle = 5;
    rotator->loopTime = SwingTime();
    rotator->clockwise = false;
    pose.SetMotion(rotator);
    co_await vl::WaitSeconds{loopTime};
}

vl::Routine TriggerWiggle::DirectionalWiggle() {
    WigglePose pose(*this, isWiggling, WigglePose::Keep::Position);
    auto* mover = gameObject()->AddComponent<MoveOnSinus>();
    mover->angle = 0;
    mover->loopTime = SwingTime();
    mover->height = 0.04f;
    mover->addRandomOffset = false;
    pose.SetMotion(mover);
    co_await vl::WaitSeconds{loopTime};
}

VL_REGISTER_TYPE(TriggerWiggle)

}  // namespace game
