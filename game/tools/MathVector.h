#pragma once
// 2D/3D vector helpers: conversions, directions from angles, projections and intersections.
//
// Two angle conventions meet here: ToVector2/ToVector3(angle) measure from +y towards +x
// (clockwise on screen, 0 degrees points up), while ToAngle measures from +x towards +y
// (counter-clockwise, 0 degrees points right).
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace vl {
class GameObject;
}

namespace game {

class MathVector {
  public:
    MathVector() = delete;

    // Most points StepsTo hands out; a longer walk answers only the target (and warns).
    static constexpr int kMaxSteps = 1'000'000;

    static vl::Vec3 SetZ(vl::Vec3 v, float newZ) { return {v.x, v.y, newZ}; }
    // A quarter turn clockwise.
    static vl::Vec2 Perpendicular(vl::Vec2 v) { return {v.y, -v.x}; }
    static vl::Vec3 PerpendicularXY(vl::Vec3 v) { return {v.y, -v.x, v.z}; }
    // v scaled to the given length; a vector of length 0.00001 or less gives (0, 0).
    static vl::Vec2 SetMagnitude(vl::Vec2 v, float magnitude);
    static float Cross(vl::Vec2 lhs, vl::Vec2 rhs) { return lhs.x * rhs.y - lhs.y * rhs.x; }

    static vl::Vec3 ToVector3(vl::Vec2 v) { return {v.x, v.y, 0.0f}; }
    static vl::Vec2 ToVector2(vl::Vec3 v) { return {v.x, v.y}; }
    // Direction for an angle measured from +y towards +x: 0 gives (0, 1), 90 gives (1, 0).
    static vl::Vec2 ToVector2(float angle);
    static vl::Vec3 ToVector3(float angle);
    // Angle of a direction measured from +x towards +y, in -180..180; z is ignored.
    static float ToAngle(vl::Vec2 direction);
    static float ToAngle(vl::Vec3 direction);

    // Squared distances: no square root is taken.
    static float DistanceSqrt(vl::Vec2 a, vl::Vec2 b);
    static float DistanceSqrt(vl::Vec3 a, vl::Vec3 b);

    static std::vector<vl::Vec3> ToVector3Array(std::span<const vl::Vec2> vectors);

    // Points every stepSize from v towards b, v itself excluded: floor(distance / stepSize)
    // of them, the last reaching b only on a whole number of steps. Less than one step, a
    // step of 0 or less, a non-finite distance or more than kMaxSteps points answer just b;
    // the last three also warn (naming `context` when given).
    static std::vector<vl::Vec3> StepsTo(vl::Vec3 v, vl::Vec3 b, float stepSize,
                                         const vl::GameObject* context = nullptr);
    // The same into a caller-owned list (cleared first), so a caller can reuse its storage.
    static void StepsTo(vl::Vec3 v, vl::Vec3 b, float stepSize, std::vector<vl::Vec3>& out,
                        const vl::GameObject* context = nullptr);

    // fromV + (toV - fromV) * s, s the Hermite curve 0..1 for t, clamped to 0..1.
    static vl::Vec3 HermiteInterpolation(vl::Vec3 fromV, vl::Vec3 toV, float t, float m0, float m1);

    // Nearest point of the segment. A segment of zero length answers lineStart.
    static vl::Vec2 ClosestPointOnLineSegment(vl::Vec2 lineStart, vl::Vec2 lineEnd, vl::Vec2 point);
    // Projection onto the infinite line through both points; zero length answers lineStart.
    static vl::Vec2 ClosestPointOnLine(vl::Vec2 lineStart, vl::Vec2 lineEnd, vl::Vec2 point);

    // Crossing point of the two infinite lines. Parallel (or identical) lines log an error
    // and answer (0, 0).
    static vl::Vec2 LineIntersection(vl::Vec2 line1Start, vl::Vec2 line1End, vl::Vec2 line2Start,
                                     vl::Vec2 line2End, const vl::GameObject* context = nullptr);
};

}  // namespace game
