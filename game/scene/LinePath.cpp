/*
 * Moves objects along straight segments and tells them when they reach an end. Awake turns the
 * authored ends into fixed world points and a unit direction, and GetNextPosition then steps a
 * caller's position along that direction. The path stores nothing about its movers, so several can
 * share it, though they also share its speed multiplier. MultiLinePath passes multiplier changes
 * on to a list of paths.
 */
#include "game/scene/LinePath.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/tools/MathVector.h"

namespace game {

using ::game::MathVector;

// The flag belongs to the caller, which keeps one for each kind of warning it wants limited.
void MoverWarnings::Once(bool& flag, const char* text, const vl::GameObject* object) {
    if (flag) return;
    flag = true;
    vl::Log::Warning(text, object);
}

void LinePath::Reflect(vl::TypeBuilder<LinePath>& b) {
    b.Field("lowerPoint", &LinePath::lowerPoint)
        .Field("higherPoint", &LinePath::higherPoint)
        .Field("speedMultiplier", &LinePath::speedMultiplier);
    b.Method("SetSpeedMultiplier", &LinePath::SetSpeedMultiplier)
        .Method("ResetSpeedMultiplier", &LinePath::ResetSpeedMultiplier);
}

vl::Vec2 LinePath::higherPointWorldSpace() const {
    if (applicationPlaying) return _higherPointWorldSpace;
    const vl::Vec3 p = transform()->position();
    return higherPoint + vl::Vec2{p.x, p.y};
}

vl::Vec2 LinePath::lowerPointWorldSpace() const {
    if (applicationPlaying) return _lowerPointWorldSpace;
    const vl::Vec3 p = transform()->position();
    return lowerPoint + vl::Vec2{p.x, p.y};
}

// The limit is on the squared distance, so points less than about 0.00001 apart count as the same.
bool LinePath::SamePoint(vl::Vec2 a, vl::Vec2 b) {
    const vl::Vec2 d = a - b;
    return d.x * d.x + d.y * d.y < 1e-10f;
}

void LinePath::Awake() {
    // Rotation and scale are not applied, and later moves of the object leave the path where
    // it was placed: the ends are fixed here, once.
    const vl::Vec3 p = transform()->position();
    _higherPointWorldSpace = higherPoint + vl::Vec2{p.x, p.y};
    _lowerPointWorldSpace = lowerPoint + vl::Vec2{p.x, p.y};
    // From here on the world-space getters return the stored ends instead of following the object.
    applicationPlaying = true;
    const vl::Vec2 d = higherPoint - lowerPoint;
    lowerToHigher = {d.x, d.y, 0.0f};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // Ends that nearly coincide get a zero direction instead of a division by almost zero, and
    // HasNoLength tests for exactly that value.
    dirLowerToHigher = len > 1e-5f ? lowerToHigher / len : vl::Vec3{0.0f, 0.0f, 0.0f};
    // Taken once, so ResetSpeedMultiplier returns to the authored value however often the
    // multiplier has changed since.
    originalSpeedMultiplier = speedMultiplier;
    isHorizontal = std::abs(d.x) > std::abs(d.y);
}

// The end test projects the new position onto the segment and checks whether the closest point is
// the target end, so overshooting still counts as arriving. On a path from (0, 0) to (4, 0), a
// mover at x = 3.5 with a step of 1 goes to 4.5; the closest point is (4, 0), so the answer is
// true and the position stays 4.5.
bool LinePath::GetNextPosition(vl::Vec3& position, float speed) const {
    const vl::World* w = vl::World::Current();
    const float dt = w ? static_cast<float>(w->time.deltaTime) : 0.0f;
    const float step = speedMultiplier * speed * dt;
    const vl::Vec3 next{position.x + step * dirLowerToHigher.x,
                        position.y + step * dirLowerToHigher.y, 0.0f};
    // Checked before position is written, so a bad speed or frame time cannot spoil the caller's
    // position for later frames.
    if (!vl::IsFinite(next)) return false;
    position = next;
    const vl::Vec2 lower = lowerPointWorldSpace();
    const vl::Vec2 higher = higherPointWorldSpace();
    const vl::Vec2 target = speed > 0 ? higher : lower;
    const vl::Vec2 c = MathVector::ClosestPointOnLineSegment(lower, higher, {next.x, next.y});
    return SamePoint(c, target);
}

// Refusing a non-finite value keeps the last usable multiplier, so movers on the path carry on.
void LinePath::SetSpeedMultiplier(float newSpeedMultiplier) {
    if (!std::isfinite(newSpeedMultiplier)) {
        vl::Log::Warning("LinePath: ignored a non-finite speed multiplier", gameObject());
        return;
    }
    speedMultiplier = newSpeedMultiplier;
}

void MultiLinePath::Reflect(vl::TypeBuilder<MultiLinePath>& b) {
    b.Field("linePaths", &MultiLinePath::linePaths);
    b.Method("SetSpeedMultiplier", &MultiLinePath::SetSpeedMultiplier)
        .Method("ResetSpeedMultiplier", &MultiLinePath::ResetSpeedMultiplier);
}

void MultiLinePath::SetSpeedMultiplier(float speedMultiplier) {
    for (auto& p : linePaths)
        if (LinePath* l = p.get()) l->SetSpeedMultiplier(speedMultiplier);
}

// The paths go back to their own authored multipliers, which may differ from one another.
void MultiLinePath::ResetSpeedMultiplier() {
    for (auto& p : linePaths)
        if (LinePath* l = p.get()) l->ResetSpeedMultiplier();
}

VL_REGISTER_TYPE(LinePath)
VL_REGISTER_TYPE(MultiLinePath)

}  // namespace game
