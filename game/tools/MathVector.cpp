/*
 * Converts between angles and vectors, walks a segment in fixed steps, eases between points, and
 * projects onto or crosses 2D lines. No state is kept between calls. Both closest-point functions
 * share one projection helper and differ in whether its parameter is held to the segment. StepsTo
 * and LineIntersection report input they cannot use and return a fallback.
 */
#include "game/tools/MathVector.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "game/tools/MathFloat.h"

namespace game {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kRadToDeg = 57.29578f;

void Report(vl::LogLevel level, const std::string& text, const vl::GameObject* context,
            const char* where) {
    // With a context, `where` goes unused and a level other than Error is logged as a warning.
    if (context) {
        if (level == vl::LogLevel::Error)
            vl::Log::Error(text, context);
        else
            vl::Log::Warning(text, context);
    } else {
        vl::Log::Write(level, text, where);
    }
}

std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
}

// Parameter of the projection of point onto the line; 0 for a line of zero length.
float ProjectionParameter(vl::Vec2 lineStart, vl::Vec2 lineEnd, vl::Vec2 point, vl::Vec2& d) {
    // d is handed back because the callers scale it by the result to reach the point. For a line
    // (0, 0) to (10, 0) and point (3, 4) the parameter is 30 / 100 = 0.3, hence (3, 0).
    d = lineEnd - lineStart;
    const float len2 = glm::dot(d, d);
    if (len2 == 0.0f) return 0.0f;
    return glm::dot(point - lineStart, d) / len2;
}

}  // namespace

vl::Vec2 MathVector::SetMagnitude(vl::Vec2 v, float magnitude) {
    const float len = glm::length(v);
    if (len <= 0.00001f) return {0.0f, 0.0f};
    return v / len * magnitude;
}

vl::Vec2 MathVector::ToVector2(float angle) {
    const float a = angle * kDegToRad;
    return {std::sin(a), std::cos(a)};
}

vl::Vec3 MathVector::ToVector3(float angle) {
    const float a = angle * kDegToRad;
    return {std::sin(a), std::cos(a), 0.0f};
}

// Not the inverse of ToVector2(angle): 30 degrees becomes (0.5, 0.866) there and comes back here
// as 60, that is 90 minus the angle.
float MathVector::ToAngle(vl::Vec2 direction) {
    return std::atan2(direction.y, direction.x) * kRadToDeg;
}

float MathVector::ToAngle(vl::Vec3 direction) {
    return std::atan2(direction.y, direction.x) * kRadToDeg;
}

float MathVector::DistanceSqrt(vl::Vec2 a, vl::Vec2 b) {
    const vl::Vec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

float MathVector::DistanceSqrt(vl::Vec3 a, vl::Vec3 b) {
    const vl::Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

std::vector<vl::Vec3> MathVector::ToVector3Array(std::span<const vl::Vec2> vectors) {
    std::vector<vl::Vec3> out;
    out.reserve(vectors.size());
    for (const vl::Vec2& v : vectors) out.push_back({v.x, v.y, 0.0f});
    return out;
}

std::vector<vl::Vec3> MathVector::StepsTo(vl::Vec3 v, vl::Vec3 b, float stepSize,
                                          const vl::GameObject* context) {
    std::vector<vl::Vec3> out;
    StepsTo(v, b, stepSize, out, context);
    return out;
}

void MathVector::StepsTo(vl::Vec3 v, vl::Vec3 b, float stepSize, std::vector<vl::Vec3>& out,
                         const vl::GameObject* context) {
    out.clear();
    // Written as a negation so that NaN, which fails the comparison, is refused too.
    if (!(stepSize > 0.0f) || !std::isfinite(stepSize)) {
        Report(vl::LogLevel::Warning,
               "StepsTo needs a positive step size, got " + Num(stepSize) +
                   "; answering only the target",
               context, "MathVector.StepsTo");
        out.push_back(b);
        return;
    }
    const float distance = glm::length(b - v);
    const float steps = std::floor(distance / stepSize);
    // Checked while still a float, because converting a value outside int's range is undefined.
    if (!std::isfinite(steps) || steps > static_cast<float>(kMaxSteps)) {
        Report(vl::LogLevel::Warning,
               "StepsTo over a distance of " + Num(distance) + " in steps of " + Num(stepSize) +
                   " would make too many points; answering only the "
                   "target",
               context, "MathVector.StepsTo");
        out.push_back(b);
        return;
    }
    const int n = static_cast<int>(steps);
    if (n == 0) {
        out.push_back(b);
        return;
    }
    // At least one step fits here, so distance is not zero. Each point is computed from v, which
    // keeps rounding errors from adding up. From 0 to 10 in steps of 3, n is 3 and the points lie
    // at 3, 6 and 9.
    const vl::Vec3 direction = (b - v) / distance;
    out.reserve(static_cast<size_t>(n));
    for (int k = 1; k <= n; ++k) out.push_back(v + direction * stepSize * static_cast<float>(k));
}

vl::Vec3 MathVector::HermiteInterpolation(vl::Vec3 fromV, vl::Vec3 toV, float t, float m0,
                                          float m1) {
    // Steep tangents carry the curve past its ends: t = 0.5 with m0 = 6 and m1 = 0 gives 0.5 +
    // 0.125 * 6 = 1.25, which is held to 1.
    float s = MathFloat::HermiteInterpolation(0.0f, 1.0f, t, m0, m1);
    if (s < 0.0f)
        s = 0.0f;
    else if (s > 1.0f)
        s = 1.0f;
    return fromV + (toV - fromV) * s;
}

vl::Vec2 MathVector::ClosestPointOnLineSegment(vl::Vec2 lineStart, vl::Vec2 lineEnd,
                                               vl::Vec2 point) {
    vl::Vec2 d;
    const float t = ProjectionParameter(lineStart, lineEnd, point, d);
    if (t < 0.0f) return lineStart;
    if (t > 1.0f) return lineEnd;
    return lineStart + t * d;
}

vl::Vec2 MathVector::ClosestPointOnLine(vl::Vec2 lineStart, vl::Vec2 lineEnd, vl::Vec2 point) {
    vl::Vec2 d;
    const float t = ProjectionParameter(lineStart, lineEnd, point, d);
    return lineStart + t * d;
}

vl::Vec2 MathVector::LineIntersection(vl::Vec2 line1Start, vl::Vec2 line1End, vl::Vec2 line2Start,
                                      vl::Vec2 line2End, const vl::GameObject* context) {
    // Each line becomes a * x + b * y = c and the pair is solved by Cramer's rule. Lines (0,
    // 0)-(2, 2) and (0, 2)-(2, 0) give c1 = 0, c2 = -4 and det = -8, so they cross at (1, 1). A
    // line whose two points coincide has a = b = 0 and counts as parallel.
    const float a1 = line1End.y - line1Start.y;
    const float b1 = line1Start.x - line1End.x;
    const float c1 = a1 * line1Start.x + b1 * line1Start.y;
    const float a2 = line2End.y - line2Start.y;
    const float b2 = line2Start.x - line2End.x;
    const float c2 = a2 * line2Start.x + b2 * line2Start.y;
    const float det = a1 * b2 - b1 * a2;
    if (det == 0.0f) {
        Report(vl::LogLevel::Error,
               "In a LineIntersection function call, the two lines were parallel!", context,
               "MathVector.LineIntersection");
        return {0.0f, 0.0f};
    }
    return {(b2 * c1 - b1 * c2) / det, (a1 * c2 - a2 * c1) / det};
}

}  // namespace game
