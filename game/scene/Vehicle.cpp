/*
 * Moves three kinds of vehicle from their Update methods. The two line followers hand a point and
 * a signed speed to the path's GetNextPosition and act on the end flag it returns, while the
 * Bézier one advances a parameter between 0 and 1 and reads its position from the curve. The sign
 * of speed is the line followers' direction, so turning round negates it, and a pause parks it at
 * 0 until a routine puts it back.
 */
#include "game/scene/Vehicle.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderComponents.h"
#include "game/tools/FrameTools.h"
#include "game/tools/MathVector.h"

namespace game {

using ::game::MathVector;

namespace {

float Random01() {
    return FrameTools::Random01();
}

float DeltaTime() {
    const vl::World* w = vl::World::Current();
    return w ? static_cast<float>(w->time.deltaTime) : 0.0f;
}

void ToggleFlip(vl::Component& c) {
    if (auto* r = c.GetComponent<vl::SpriteRenderer>()) r->flipX = !r->flipX;
}

}  // namespace

// ---- Vehicle ----

void Vehicle::Reflect(vl::TypeBuilder<Vehicle>& b) {
    b.Field("path", &Vehicle::path)
        .Field("isDriving", &Vehicle::isDriving)
        .Field("speed", &Vehicle::speed)
        .Field("pauseAtEnd", &Vehicle::pauseAtEnd)
        .Field("maxPauseTime", &Vehicle::maxPauseTime)
        .Field("backAndForth", &Vehicle::backAndForth)
        .Field("backAndForthOnce", &Vehicle::backAndForthOnce)
        .Field("onEnd", &Vehicle::onEnd);
    b.Method("ToggleDriving", &Vehicle::ToggleDriving)
        .Method("SetSpeedMultiplier", &Vehicle::SetSpeedMultiplier)
        .Method("TeleportToStart", &Vehicle::TeleportToStart)
        .Method("FlipSprite", &Vehicle::FlipSprite)
        .Method("ResetBackAndForth", &Vehicle::ResetBackAndForth);
}

void Vehicle::Awake() {
    myTransform = transform();
}

void Vehicle::Start() {
    LinePath* p = path.get();
    if (!p) {
        vl::Log::Error("This Vehicle doesn't have a path!", gameObject());
        SetEnabled(false);
        return;
    }
    if (p->HasNoLength())
        MoverWarnings::Once(warnings_.standsStill,
                            "Vehicle: its path has no length, so it stands still", gameObject());
    else if (speed == 0)
        MoverWarnings::Once(warnings_.standsStill, "Vehicle: its speed is 0, so it stands still",
                            gameObject());
}

void Vehicle::Update() {
    LinePath* p = path.get();
    // A speed of 0 is also how a pause routine holds the vehicle, so this return keeps the end
    // from being reported again during the wait.
    if (!isDriving || !p || speed == 0 || multiplier == 0 || p->HasNoLength()) return;
    vl::Transform* t = transform();
    vl::Vec3 pos = t->position();
    const float v = speed * multiplier;
    if (!vl::IsFinite(pos) || !std::isfinite(v)) {
        MoverWarnings::Once(warnings_.nonFinite,
                            "Vehicle: non-finite position or speed; it stands still", gameObject());
        return;
    }
    const bool atEnd = p->GetNextPosition(pos, v);
    // Written before the end handling, because TeleportToStart shifts the transform from where it
    // stands now.
    t->SetPosition(pos);
    if (!atEnd) return;

    if (backAndForth) {
        // Second arrival of a single round trip. Negating the speed again restores the outward
        // heading for the next drive: out at 2, back at -2, stopped with 2. In this mode onEnd
        // fires here and not at the far end.
        if (backAndForthOnce && wentForth) {
            wentForth = false;
            isDriving = false;
            speed = -speed;
            onEnd.Invoke();
            return;
        }
        if (pauseAtEnd)
            StartRoutine(TurnRoundPause(Random01() * maxPauseTime));
        else
            speed = -speed;
        if (backAndForthOnce) {
            wentForth = true;
            return;
        }
        onEnd.Invoke();
        return;
    }
    if (pauseAtEnd)
        StartRoutine(JumpBackPause(Random01() * maxPauseTime));
    else
        TeleportToStart();
    // Fires in the frame of arrival, so with a pause the listeners run before the jump back.
    onEnd.Invoke();
}

// Resumes with the opposite sign: a speed of 2 is 0 during the wait and -2 after it. A speed set
// by other code meanwhile is overwritten.
vl::Routine Vehicle::TurnRoundPause(float wait) {
    const float remembered = speed;
    speed = 0;
    co_await vl::WaitSeconds{wait};
    speed = -remembered;
}

vl::Routine Vehicle::JumpBackPause(float wait) {
    const float remembered = speed;
    speed = 0;
    co_await vl::WaitSeconds{wait};
    // The speed has to be back before the jump, since TeleportToStart reads its sign; at 0 it
    // would take the branch for negative speeds and shift a forward vehicle the wrong way.
    speed = remembered;
    TeleportToStart();
}

void Vehicle::SetSpeedMultiplier(float m) {
    // NaN or infinity would spoil the next position, so the old multiplier stays; 0 is accepted
    // and halts Update.
    if (!std::isfinite(m)) {
        MoverWarnings::Once(warnings_.nonFinite, "Vehicle: ignored a non-finite speed multiplier",
                            gameObject());
        return;
    }
    multiplier = m;
}

// Shifts by the whole path vector instead of setting an end point, so the vehicle keeps its
// distance from the line. With lowerToHigher (4, 0), a forward vehicle at (4.1, 0.5) lands at
// (0.1, 0.5).
void Vehicle::TeleportToStart() {
    LinePath* p = path.get();
    if (!p) return;
    transform()->Translate(speed > 0 ? -p->lowerToHigher : p->lowerToHigher);
}

void Vehicle::FlipSprite() {
    ToggleFlip(*this);
}

// ---- VehicleMultiLinePath ----

void VehicleMultiLinePath::Reflect(vl::TypeBuilder<VehicleMultiLinePath>& b) {
    b.Field("multiLinePath", &VehicleMultiLinePath::multiLinePath)
        .Field("drive", &VehicleMultiLinePath::drive)
        .Field("speed", &VehicleMultiLinePath::speed)
        .Field("loop", &VehicleMultiLinePath::loop)
        .Field("maxPauseTime", &VehicleMultiLinePath::maxPauseTime)
        .Field("onPass", &VehicleMultiLinePath::onPass)
        .Field("onEnd", &VehicleMultiLinePath::onEnd);
    b.Method("SetDrive", &VehicleMultiLinePath::SetDrive)
        .Method("SetSpeedMultiplier", &VehicleMultiLinePath::SetSpeedMultiplier)
        .Method("FlipSprite", &VehicleMultiLinePath::FlipSprite)
        .Method("TeleportToStart", &VehicleMultiLinePath::TeleportToStart)
        .Method("SetPathAndTeleport", &VehicleMultiLinePath::SetPathAndTeleport);
}

void VehicleMultiLinePath::Awake() {
    myTransform = transform();
}

// Turns a missing chain, an index out of range and an empty slot into the same null, so callers
// need one test.
LinePath* VehicleMultiLinePath::PathAt(int i) const {
    const MultiLinePath* m = multiLinePath.get();
    if (!m || i < 0 || i >= static_cast<int>(m->linePaths.size())) return nullptr;
    return m->linePaths[static_cast<size_t>(i)].get();
}

int VehicleMultiLinePath::PathCount() const {
    const MultiLinePath* m = multiLinePath.get();
    return m ? static_cast<int>(m->linePaths.size()) : 0;
}

// Chooses the starting path by nearest distance and keeps the vector from the vehicle to the
// closest point, so that Update can drive the vehicle beside the line. Equal distances keep the
// lower index.
void VehicleMultiLinePath::Start() {
    if (PathCount() == 0) {
        vl::Log::Error("This VehicleMultiLinePath doesn't have any paths!", gameObject());
        SetEnabled(false);
        return;
    }
    const vl::Vec3 pos = transform()->position();
    float best = 0;
    bool found = false;
    for (int i = 0; i < PathCount(); ++i) {
        const LinePath* p = PathAt(i);
        if (!p) continue;
        const vl::Vec2 c = MathVector::ClosestPointOnLineSegment(
            p->lowerPointWorldSpace(), p->higherPointWorldSpace(), {pos.x, pos.y});
        // The line is taken at z 0, so the offset holds the vehicle's negated depth. Each
        // candidate gets the same addition, which leaves the choice of the nearest unchanged.
        const vl::Vec3 offset = vl::Vec3{c.x, c.y, 0.0f} - pos;
        const float len = glm::length(offset);
        if (!found || len < best) {
            found = true;
            best = len;
            currentPathId = i;
            offsetToLine = offset;
        }
    }
    if (speed == 0)
        MoverWarnings::Once(warnings_.standsStill,
                            "VehicleMultiLinePath: its speed is 0, so it stands still",
                            gameObject());
}

void VehicleMultiLinePath::Update() {
    const int count = PathCount();
    if (!drive || speed == 0 || multiplier == 0 || count == 0) return;
    LinePath* p = PathAt(currentPathId);
    if (!p) return;
    vl::Transform* t = transform();
    const float v = speed * multiplier;
    // The point on the line is advanced, not the vehicle; taking the offset off afterwards
    // restores side distance and depth. A vehicle at (2, 1.5, 3) with offset (0, -0.5, -3) drives
    // the point (2, 1, 0).
    vl::Vec3 point = t->position() + offsetToLine;
    if (!vl::IsFinite(point) || !std::isfinite(v)) {
        MoverWarnings::Once(warnings_.nonFinite,
                            "VehicleMultiLinePath: non-finite position or speed; it stands still",
                            gameObject());
        return;
    }
    if (p->HasNoLength()) {
        MoverWarnings::Once(warnings_.standsStill,
                            "VehicleMultiLinePath: a path of its chain has no length",
                            gameObject());
    }
    const bool atEnd = p->GetNextPosition(point, v);
    t->SetPosition(point - offsetToLine);
    if (!atEnd) return;
    // Positive speed walks the indices down, so a chain of three is driven as 2, 1, 0. A change of
    // path fires onPass and returns; the end handling below is reached from the final path alone.
    if (speed > 0 && currentPathId > 0) {
        --currentPathId;
        onPass.Invoke();
        return;
    }
    if (speed < 0 && currentPathId + 1 < count) {
        ++currentPathId;
        onPass.Invoke();
        return;
    }
    currentPathId = speed > 0 ? count - 1 : 0;
    if (!loop) {
        drive = false;
    } else if (maxPauseTime > 0) {
        StartRoutine(JumpBackPause(Random01() * maxPauseTime));
    } else {
        TeleportToStart();
    }
    onEnd.Invoke();
}

vl::Routine VehicleMultiLinePath::JumpBackPause(float wait) {
    const float remembered = speed;
    speed = 0;
    co_await vl::WaitSeconds{wait};
    // Restored first, because TeleportToStart takes both the shift and the starting index from the
    // sign of the speed.
    speed = remembered;
    TeleportToStart();
}

void VehicleMultiLinePath::SetSpeedMultiplier(float m) {
    if (!std::isfinite(m)) {
        MoverWarnings::Once(warnings_.nonFinite,
                            "VehicleMultiLinePath: ignored a non-finite speed multiplier",
                            gameObject());
        return;
    }
    multiplier = m;
}

void VehicleMultiLinePath::FlipSprite() {
    ToggleFlip(*this);
}

// Shifts by the sum of the path vectors, which leads from the chain's end to its start when the
// paths join. Vectors (3, 0) and (2, 1) move a forward vehicle by (-5, -1).
void VehicleMultiLinePath::TeleportToStart() {
    vl::Vec3 sum{0.0f, 0.0f, 0.0f};
    for (int i = 0; i < PathCount(); ++i)
        if (const LinePath* p = PathAt(i)) sum += p->lowerToHigher;
    transform()->Translate(speed > 0 ? -sum : sum);
    currentPathId = speed > 0 ? std::max(PathCount() - 1, 0) : 0;
}

void VehicleMultiLinePath::SetPathAndTeleport(MultiLinePath* newPath) {
    multiLinePath = newPath;
    const LinePath* first = PathAt(0);
    if (!first) {
        vl::Log::Error("This VehicleMultiLinePath doesn't have any paths!", gameObject());
        return;
    }
    const vl::Vec2 p = speed > 0 ? first->lowerPointWorldSpace() : first->higherPointWorldSpace();
    transform()->SetPosition({p.x, p.y, 0.0f});
}

vl::Vec2 VehicleMultiLinePath::GetMoveDirection() const {
    const LinePath* p = PathAt(currentPathId);
    if (!p) return {0.0f, 0.0f};
    const vl::Vec2 d{p->dirLowerToHigher.x, p->dirLowerToHigher.y};
    return speed < 0 ? -d : d;
}

// ---- VehicleBezier ----

void VehicleBezier::Reflect(vl::TypeBuilder<VehicleBezier>& b) {
    b.Field("path", &VehicleBezier::path)
        .Field("isDriving", &VehicleBezier::isDriving)
        .Field("pathDuration", &VehicleBezier::pathDuration)
        .Field("followRotation", &VehicleBezier::followRotation)
        .Field("backAndForth", &VehicleBezier::backAndForth)
        .Field("increaseSpeedEveryPoint", &VehicleBezier::increaseSpeedEveryPoint)
        .Field("onPointPass", &VehicleBezier::onPointPass)
        .Field("onEnd", &VehicleBezier::onEnd);
    b.Method("ToggleDriving", &VehicleBezier::ToggleDriving)
        .Method("SetGoingForward", &VehicleBezier::SetGoingForward)
        .Method("SetPositionOnBezier", &VehicleBezier::SetPositionOnBezier);
}

void VehicleBezier::Awake() {
    myTransform = transform();
}

void VehicleBezier::Start() {
    if (followRotation) startAngleRight = MathVector::ToAngle(transform()->right());
    if (!path)
        MoverWarnings::Once(warnings_.standsStill, "VehicleBezier: no path, so it stands still",
                            gameObject());
    else if (!(pathDuration > 0))
        MoverWarnings::Once(warnings_.standsStill,
                            "VehicleBezier: its path duration is not above 0, so it stands still",
                            gameObject());
}

void VehicleBezier::Update() {
    const BezierPath* p = path.get();
    // The negated comparison stops a NaN duration here as well as 0 and negative ones.
    if (!isDriving || !p || !(pathDuration > 0)) return;
    const float curves = static_cast<float>(p->CurveCount());
    const float old = currentValue();
    float step = DeltaTime() / pathDuration;
    // Each curve already passed multiplies the pace by 1.5: on four curves at 0.5 the exponent is
    // 2, so a step of 0.01 becomes 0.0225.
    if (!backAndForth && increaseSpeedEveryPoint)
        step *= std::pow(1.5f, std::floor(std::clamp(old, 0.0f, 1.0f) * curves));
    float t = goingForward ? old + step : old - step;
    if (!std::isfinite(t)) {
        MoverWarnings::Once(warnings_.nonFinite,
                            "VehicleBezier: non-finite path parameter; it stands still",
                            gameObject());
        return;
    }
    // Only the end it is heading for counts: a frame that passes no time must not make a
    // vehicle that starts at 0 (or 1) arrive where it stands.
    const bool atHigh = goingForward && t >= 1;
    const bool atLow = !goingForward && t <= 0;
    if (atHigh || atLow) {
        // Turns the heading round at either end, for one-way vehicles too: switched on again after
        // arriving at 1, such a vehicle drives back unless the heading is set anew.
        goingForward = atLow;
        t = atHigh ? 1.0f : 0.0f;
        // Set before the event, so listeners read the exact end and a value they set themselves is
        // not overwritten.
        SetCurrentValue(t);
        onPointPass.Invoke();
        if (!backAndForth) {
            isDriving = false;
            onEnd.Invoke();
        }
    } else {
        SetCurrentValue(t);
        // A changed floor means a joint between two curves was crossed: with four curves, 0.24 to
        // 0.26 goes from 0.96 to 1.04. An old value of 0 or 1 is left out, or driving back from 1
        // would report that end again.
        if (old > 0 && old < 1 && std::floor(old * curves) != std::floor(t * curves))
            onPointPass.Invoke();
    }
    // The events above may have moved the parameter; the object follows what it is now.
    t = currentValue();
    const vl::Vec3 at = p->GetPoint(t);
    if (vl::IsFinite(at)) transform()->SetPosition(at);
    if (followRotation) ApplyRotation(t);
}

void VehicleBezier::ApplyRotation(float t) {
    const BezierPath* p = path.get();
    if (!p) return;
    const vl::Vec3 d = p->GetDirection(t);
    if (d.x == 0 && d.y == 0) return;  // no direction to face: keep the last one
    const float angle = startAngleRight + MathVector::ToAngle(d) + 270.0f;
    transform()->SetEulerAngles({0.0f, 0.0f, angle});
}

void VehicleBezier::SetPositionOnBezier(float position) {
    const BezierPath* p = path.get();
    // NaN is refused because clamp would not turn it into a usable parameter; infinities end up at
    // 0 or 1.
    if (!p || std::isnan(position)) return;
    const float t = std::clamp(position, 0.0f, 1.0f);
    SetCurrentValue(t);
    const vl::Vec3 at = p->GetPoint(t);
    if (vl::IsFinite(at)) transform()->SetPosition(at);
    // Arriving at an end reversed the heading, so a one-way vehicle placed anew is set to drive
    // towards 1 again.
    if (!backAndForth) goingForward = true;
    if (followRotation) ApplyRotation(t);
}

vl::Vec2 VehicleBezier::GetMoveDirection() const {
    const BezierPath* p = path.get();
    if (!p) return {0.0f, 0.0f};
    const vl::Vec3 d = p->GetDirection(currentValue());
    return {d.x, d.y};
}

VL_REGISTER_TYPE(Vehicle)
VL_REGISTER_TYPE(VehicleMultiLinePath)
VL_REGISTER_TYPE(VehicleBezier)

}  // namespace game
