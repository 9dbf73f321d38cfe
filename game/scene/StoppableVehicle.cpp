/*
 * Drives a vehicle along a chain of line paths, with its speed eased towards a target. Start picks
 * the path nearest to the vehicle and keeps its offset from it; Update eases the speed, moves
 * along the current path and handles arrival at its end. There the vehicle either waits, with a
 * target speed of 0, or goes on through NextPath. When the chain runs out, NextPath wraps the
 * index and starts Jump, which carries the vehicle back to the other end after an optional pause.
 * The flag waitingForPathToStart links these steps: it makes the vehicle brake and stops an
 * arrival from being handled twice.
 */
#include "game/scene/StoppableVehicle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/tools/MathVector.h"

namespace game {

using ::game::MathVector;

void StoppableVehicle::Reflect(vl::TypeBuilder<StoppableVehicle>& b) {
    b.Field("speed", &StoppableVehicle::speed)
        .Field("timeToAccelerate", &StoppableVehicle::timeToAccelerate)
        .Field("multiLinePath", &StoppableVehicle::multiLinePath)
        .Field("pathEvents", &StoppableVehicle::pathEvents)
        .Field("onEveryStop", &StoppableVehicle::onEveryStop)
        .Field("onEndOfAllPaths", &StoppableVehicle::onEndOfAllPaths)
        .Field("pauseAtEnd", &StoppableVehicle::pauseAtEnd)
        .Field("maxPauseTime", &StoppableVehicle::maxPauseTime);
    b.Method("StartMoving", &StoppableVehicle::StartMoving)
        .Method("StopMovingAtEndOfPath", &StoppableVehicle::StopMovingAtEndOfPath)
        .Method("NextPath", &StoppableVehicle::NextPath)
        .Method("ValidatePathEndEvents", &StoppableVehicle::ValidatePathEndEvents);
}

float StoppableVehicle::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                                   float dt) {
    // The floor avoids a division by zero in omega. The dt check covers zero, negative and NaN
    // steps, and also protects the division by dt further down.
    smoothTime = std::max(0.0001f, smoothTime);
    if (!(dt > 0)) return current;
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // Never past the target.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = (output - target) / dt;
    }
    return output;
}

void StoppableVehicle::Awake() {
    myTransform = transform();
}

void StoppableVehicle::Start() {
    MultiLinePath* m = multiLinePath.get();
    if (!m || m->linePaths.empty()) {
        vl::Log::Warning("This StoppableVehicle doesn't reference a multiline path.", gameObject());
        SetEnabled(false);
        return;
    }
    linePaths = m->linePaths;
    const vl::Vec3 pos = transform()->position();
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i < linePaths.size(); ++i) {
        const LinePath* p = linePaths[i].get();
        if (!p) continue;
        const vl::Vec2 c = MathVector::ClosestPointOnLineSegment(
            p->lowerPointWorldSpace(), p->higherPointWorldSpace(), {pos.x, pos.y});
        const float d = glm::length(vl::Vec2{pos.x, pos.y} - c);
        // The nearest path wins, and on a tie the earlier one. The vehicle is not snapped onto it:
        // a vehicle at (3, 2) whose closest point is (3, 1.5) keeps the offset (0, 0.5), which
        // Jump adds again later.
        if (d < best) {
            best = d;
            linePathIndex = static_cast<int>(i);
            offsetToMultiLinePath = {pos.x - c.x, pos.y - c.y, 0.0f};
        }
    }
    targetMoveSpeed = speed;
    ValidatePathEndEvents();
    if (speed == 0)
        MoverWarnings::Once(warnings_.standsStill,
                            "StoppableVehicle: its speed is 0, so it stands still", gameObject());
}

// Only warns and changes nothing. It checks against linePaths, so Start has to fill that list
// first; with an empty list each event is reported.
void StoppableVehicle::ValidatePathEndEvents() {
    const size_t n = linePaths.size();
    for (const PathEvent& e : pathEvents) {
        if (e.pathIndex >= 0 && static_cast<size_t>(e.pathIndex) < n) continue;
        vl::Log::Warning("Path end event defined for path index " + std::to_string(e.pathIndex) +
                             " in " + gameObject()->name() + " but there are only " +
                             std::to_string(n) + " path(s)!",
                         gameObject());
    }
}

LinePath* StoppableVehicle::currentStopPath() const {
    if (linePathIndex < 0 || static_cast<size_t>(linePathIndex) >= linePaths.size()) return nullptr;
    return linePaths[static_cast<size_t>(linePathIndex)].get();
}

// With several events for one index only the first is found. The pointer leads into pathEvents, so
// it must not be kept across anything that may change that list.
StoppableVehicle::PathEvent* StoppableVehicle::GetPathEvent(int pathIndex) {
    for (PathEvent& e : pathEvents)
        if (e.pathIndex == pathIndex) return &e;
    return nullptr;
}

void StoppableVehicle::Update() {
    const vl::World* w = vl::World::Current();
    const float dt = w ? static_cast<float>(w->time.deltaTime) : 0.0f;
    targetMoveSpeed = waitingForPathToStart ? 0.0f : speed;
    const float next =
        SmoothDamp(moveSpeed, targetMoveSpeed, moveSmoothDampVelocity, timeToAccelerate, dt);
    if (!std::isfinite(next)) {
        MoverWarnings::Once(warnings_.nonFinite,
                            "StoppableVehicle: non-finite speed; it stands still", gameObject());
        // Both values are cleared, because a NaN left in either would feed into every later
        // SmoothDamp call and the vehicle could not recover.
        moveSpeed = 0;
        moveSmoothDampVelocity = 0;
        return;
    }
    moveSpeed = next;
    // Ends the long tail of the braking curve. The smoothing velocity is kept on purpose of the
    // calculation: when pulling away, a first step below the threshold still builds up speed in
    // the following frames.
    if (std::abs(moveSpeed) < 0.001f) {
        moveSpeed = 0;
        return;
    }
    LinePath* p = currentStopPath();
    if (!p) return;
    vl::Transform* t = transform();
    vl::Vec3 pos = t->position();
    if (!vl::IsFinite(pos)) {
        MoverWarnings::Once(warnings_.nonFinite,
                            "StoppableVehicle: non-finite position; it stands still", gameObject());
        return;
    }
    const bool atEnd = p->GetNextPosition(pos, moveSpeed);
    t->SetPosition(pos);
    // While braking after an end it rolls on past it; only the first arrival counts.
    if (!atEnd || waitingForPathToStart) return;
    // Set before the events fire, because StartMoving does nothing unless this flag is set. An
    // onStop handler can therefore send the vehicle on immediately.
    waitingForPathToStart = true;
    PathEvent* e = GetPathEvent(linePathIndex);
    if (e) {
        e->onPass.Invoke();
        // onPass may have sent it on or replaced the list; look the event up again.
        e = GetPathEvent(linePathIndex);
        if (e && e->alwaysStop) stopAtEndOfCurrentPath = true;
    }
    // Without a stop request the waiting flag is cleared again within this same frame, so the
    // target speed does not drop to 0 and the vehicle passes without braking, unless the chain has
    // ended.
    if (!stopAtEndOfCurrentPath) {
        NextPath();
        return;
    }
    if (e) e->onStop.Invoke();
    onEveryStop.Invoke();
}

void StoppableVehicle::StartMoving() {
    // The waiting flag is also set during the pause at the end of the chain, so jumpPending_ is
    // needed to tell that pause from an ordinary stop.
    if (!waitingForPathToStart || jumpPending_) return;
    NextPath();
}

void StoppableVehicle::NextPath() {
    // A stop request holds for one path end only; it has to be made again for the next.
    stopAtEndOfCurrentPath = false;
    waitingForPathToStart = false;
    const int n = static_cast<int>(linePaths.size());
    if (n == 0) return;
    // With three paths and a positive speed the index runs 2, 1, 0, then -1, which wraps to 2 and
    // jumps to that path's lower point. A negative speed runs 0, 1, 2, then 3, which wraps to 0
    // and the higher point.
    linePathIndex += speed >= 0 ? -1 : 1;
    vl::World* w = vl::World::Current();
    const float wait = pauseAtEnd && w ? w->random.Value() * maxPauseTime : 0.0f;
    if (linePathIndex < 0) {
        waitingForPathToStart = true;
        linePathIndex = n - 1;
        onEndOfAllPaths.Invoke();
        if (gameObject()->activeInHierarchy()) StartRoutine(Jump(wait, n - 1, false));
    } else if (linePathIndex >= n) {
        waitingForPathToStart = true;
        linePathIndex = 0;
        onEndOfAllPaths.Invoke();
        if (gameObject()->activeInHierarchy()) StartRoutine(Jump(wait, 0, true));
    }
}

vl::Routine StoppableVehicle::Jump(float wait, int pathIndex, bool higherPoint) {
    jumpPending_ = true;
    // Clears the flag on every way out of the routine, including the early returns below;
    // otherwise StartMoving would stay blocked.
    vl::Finally done([this] { jumpPending_ = false; });
    co_await vl::WaitSeconds{wait};
    // Cleared before the path is checked, so the vehicle drives again even if there is no path to
    // place it on.
    waitingForPathToStart = false;
    if (pathIndex < 0 || static_cast<size_t>(pathIndex) >= linePaths.size()) co_return;
    const LinePath* p = linePaths[static_cast<size_t>(pathIndex)].get();
    if (!p) co_return;
    // The path's own end in the world, so paths placed apart from their chain's object
    // still take the vehicle to the right place.
    const vl::Vec2 end = higherPoint ? p->higherPointWorldSpace() : p->lowerPointWorldSpace();
    // Keeps the distance from the path that the vehicle had in Start: an end at (-10, 1) with the
    // offset (0, 0.5) gives (-10, 1.5). The z coordinate becomes 0.
    transform()->SetPosition(
        {end.x + offsetToMultiLinePath.x, end.y + offsetToMultiLinePath.y, 0.0f});
}

VL_REGISTER_TYPE(StoppableVehicle)

}  // namespace game
