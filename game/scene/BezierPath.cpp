/*
 * Evaluates and edits a smooth path made of cubic curves laid end to end, where neighbours share a
 * point, so n curves use 3n+1 points. Samplers map a path parameter in 0..1 to one curve and a
 * local parameter, do the polynomial maths on the stored local points, and only then go through
 * the transform to world space. Editing keeps one mode per junction in step with the points, and
 * reapplies that mode after a change so the handles either side of a junction stay related.
 */
#include "game/scene/BezierPath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace game {

vl::Vec3 Bezier::GetPoint(vl::Vec3 p0, vl::Vec3 p1, vl::Vec3 p2, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1.0f - t;
    return u * u * p0 + 2.0f * u * t * p1 + t * t * p2;
}

vl::Vec3 Bezier::GetPoint(vl::Vec3 p0, vl::Vec3 p1, vl::Vec3 p2, vl::Vec3 p3, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

vl::Vec3 Bezier::GetFirstDerivative(vl::Vec3 p0, vl::Vec3 p1, vl::Vec3 p2, vl::Vec3 p3, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1.0f - t;
    return 3.0f * u * u * (p1 - p0) + 6.0f * u * t * (p2 - p1) + 3.0f * t * t * (p3 - p2);
}

void BezierPath::Reflect(vl::TypeBuilder<BezierPath>& b) {
    b.Field("points", &BezierPath::points).Field("modes", &BezierPath::modes);
    b.Method("AddCurvePart", &BezierPath::AddCurvePart)
        .Method("RemoveCurvePart", &BezierPath::RemoveCurvePart)
        .Method("Reset", &BezierPath::Reset);
}

void BezierPath::Awake() {
    myTransform = transform();
    // One mode per junction: a short list is filled with Free so every look-up is in range.
    const size_t junctions = static_cast<size_t>(CurveCount() + 1);
    if (modes.size() < junctions) modes.resize(junctions, BezierControlPointMode::Free);
}

// Falls back to the live transform while the cached reference is empty, as it is before Awake.
vl::Transform* BezierPath::Xf() const {
    vl::Transform* t = myTransform.get();
    return t ? t : transform();
}

bool BezierPath::Locate(float t, int& i, float& local) const {
    const int n = ControlPointCount();
    // NaN would pass through the clamp below and make the integer cast undefined.
    if (n < 4 || std::isnan(t)) return false;
    // The end needs its own case: scaling 1 would give the index of the last point, leaving no
    // three points after it to read.
    if (t >= 1.0f) {
        i = n - 4;
        local = 1.0f;
        return true;
    }
    // With two curves, t = 0.75 gives s = 1.5, so i = 3 and local = 0.5.
    const float s = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(CurveCount());
    const float whole = std::floor(s);
    i = 3 * static_cast<int>(whole);
    local = s - whole;
    return true;
}

vl::Vec3 BezierPath::GetPoint(float t) const {
    int i = 0;
    float local = 0;
    if (!Locate(t, i, local)) return Xf()->position();
    const auto k = static_cast<size_t>(i);
    return Xf()->TransformPoint(
        Bezier::GetPoint(points[k], points[k + 1], points[k + 2], points[k + 3], local));
}

vl::Vec3 BezierPath::GetVelocity(float t) const {
    int i = 0;
    float local = 0;
    if (!Locate(t, i, local)) return {0.0f, 0.0f, 0.0f};
    const auto k = static_cast<size_t>(i);
    const vl::Vec3 d =
        Bezier::GetFirstDerivative(points[k], points[k + 1], points[k + 2], points[k + 3], local);
    // Subtracting the position cancels the translation, leaving the derivative rotated and scaled.
    // Its rate is per curve, not per whole path.
    return Xf()->TransformPoint(d) - Xf()->position();
}

vl::Vec3 BezierPath::GetDirection(float t) const {
    const vl::Vec3 v = GetVelocity(t);
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Coincident points can give a zero derivative, which has no direction to normalise; callers
    // then get the zero vector.
    return len > 1e-5f ? v / len : vl::Vec3{0.0f, 0.0f, 0.0f};
}

vl::Vec3 BezierPath::GetControlPoint(int index) const {
    return ValidIndex(index) ? points[static_cast<size_t>(index)] : vl::Vec3{0.0f, 0.0f, 0.0f};
}

void BezierPath::SetControlPoint(int index, vl::Vec3 point) {
    if (!ValidIndex(index) || !vl::IsFinite(point)) return;
    const auto k = static_cast<size_t>(index);
    // A junction carries its neighbouring handles along, so their offsets survive the move; delta
    // must be taken before the point is overwritten.
    if (index % 3 == 0) {
        const vl::Vec3 delta = point - points[k];
        if (index > 0) points[k - 1] += delta;
        if (k + 1 < points.size()) points[k + 1] += delta;
    }
    points[k] = point;
    EnforceMode(index);
}

BezierControlPointMode BezierPath::GetControlPointMode(int index) const {
    const auto k = static_cast<size_t>((index + 1) / 3);
    // The sign of index is tested itself, because integer division turns -1 into junction 0.
    return index >= 0 && k < modes.size() ? modes[k] : BezierControlPointMode::Free;
}

void BezierPath::SetControlPointMode(int index, BezierControlPointMode mode) {
    const auto k = static_cast<size_t>((index + 1) / 3);
    if (index < 0 || k >= modes.size()) return;
    modes[k] = mode;
    EnforceMode(index);
}

void BezierPath::EnforceMode(int index) {
    const int n = ControlPointCount();
    // Each junction groups with the handles beside it: indices 2, 3 and 4 all give k = 1 and m =
    // 3.
    const int k = (index + 1) / 3;
    if (index < 0 || n < 4 || static_cast<size_t>(k) >= modes.size()) return;
    const BezierControlPointMode mode = modes[static_cast<size_t>(k)];
    if (mode == BezierControlPointMode::Free) return;
    const int m = 3 * k;
    int fixed = 0;
    int enforced = 0;
    // The handle just edited stays fixed and the opposite one is rewritten; for the junction
    // itself, the preceding handle wins.
    if (index <= m) {
        fixed = m - 1;
        enforced = m + 1;
    } else {
        fixed = m + 1;
        enforced = m - 1;
    }
    // The first and the last junction couple the first and the last tangents.
    auto wrap = [n](int i) { return i < 0 ? n - 2 : (i >= n ? 1 : i); };
    fixed = wrap(fixed);
    enforced = wrap(enforced);
    const vl::Vec3 mid = points[static_cast<size_t>(m)];
    vl::Vec3 tangent = mid - points[static_cast<size_t>(fixed)];
    // Aligned keeps the opposite handle's own length and changes only its direction; other modes
    // reaching here copy the length too. A zero-length fixed tangent collapses the opposite handle
    // onto the junction.
    if (mode == BezierControlPointMode::Aligned) {
        const float len = glm::length(tangent);
        const float want = glm::length(mid - points[static_cast<size_t>(enforced)]);
        tangent = len > 0.0f ? tangent / len * want : vl::Vec3{0.0f, 0.0f, 0.0f};
    }
    points[static_cast<size_t>(enforced)] = mid + tangent;
}

void BezierPath::AddCurvePart() {
    if (points.empty()) {
        Reset();
        return;
    }
    vl::Vec3 p = points.back();
    p.x += 0.3f;
    p.y += 0.5f;
    points.push_back(p);
    p.x += 0.3f;
    points.push_back(p);
    p.x += 0.4f;
    p.y -= 0.5f;
    points.push_back(p);
    const BezierControlPointMode last = modes.empty() ? BezierControlPointMode::Free : modes.back();
    modes.push_back(last);
    // The old end is now an inner junction, so its outgoing handle is realigned: going from 4 to 7
    // points, index 3 is enforced and point 4 may move.
    EnforceMode(ControlPointCount() - 4);
}

void BezierPath::RemoveCurvePart() {
    if (points.size() <= 4) {
        vl::Log::Warning("can't delete the first part of the bezier, yo!", gameObject());
        return;
    }
    // The previous junction becomes the end again, so 7 points and 3 modes shrink to 4 and 2.
    points.resize(points.size() - 3);
    if (!modes.empty()) modes.pop_back();
}

void BezierPath::Reset() {
    gameObject()->SetName("BezierPath");
    points = {{0, 0, 0}, {0.3f, 0.5f, 0}, {0.6f, 0.5f, 0}, {1, 0, 0}};
    modes = {BezierControlPointMode::Free, BezierControlPointMode::Free};
}

VL_REGISTER_TYPE(BezierPath)

}  // namespace game
