/*
 * Places colliders in the world and answers three questions about them: whether a point is inside,
 * whether a rotated box overlaps, and which axis-aligned box encloses them. Place must run first;
 * it stores the forward transform with its inverse, and the queries take that result, so they need
 * not invert it again. Circles are tested without the inverse, while boxes and polygons use it to
 * bring points back to local space. Touching an edge counts as a hit for circles and boxes.
 */
#include "engine/physics/ColliderGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace vl {

ColliderTransform ColliderTransform::FromTRS(glm::vec2 position, float rotationDegrees,
                                             glm::vec2 scale, float z) {
    const float radians = rotationDegrees * (std::numbers::pi_v<float> / 180.0f);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    ColliderTransform t;
    // Scale comes before rotation: 90 degrees with scale (2, 3) gives axisX (0, 2) and axisY (-3,
    // 0), up to rounding.
    t.axisX = glm::vec2(c, s) * scale.x;
    t.axisY = glm::vec2(-s, c) * scale.y;
    t.position = position;
    t.z = z;
    return t;
}

namespace collider_geometry {

namespace {

float Cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

bool IsFinite(glm::vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

void Extend(Aabb& box, glm::vec2 p) {
    box.lower = glm::min(box.lower, p);
    box.upper = glm::max(box.upper, p);
}

struct WorldCircle {
    glm::vec2 center;
    float radius;
};

WorldCircle ToWorld(const CircleShape& circle, const ColliderTransform& t) {
    // A circle stays a circle under uneven scale and takes the larger axis: radius 1 with scale
    // (2, 3) becomes 3. No inverse is needed, so a collapsed transform still works.
    const float scale = std::max(glm::length(t.axisX), glm::length(t.axisY));
    return {t.Apply(circle.offset), std::max(circle.radius, 0.0f) * scale};
}

std::array<glm::vec2, 4> LocalCorners(const BoxShape& box) {
    const glm::vec2 h = glm::abs(box.size) * 0.5f;
    // The corners go round the box, as PathOverlapsBox joins neighbours into edges.
    return {box.offset + glm::vec2(-h.x, -h.y), box.offset + glm::vec2(h.x, -h.y),
            box.offset + glm::vec2(h.x, h.y), box.offset + glm::vec2(-h.x, h.y)};
}

bool BoxContainsLocal(const BoxShape& box, glm::vec2 p) {
    const glm::vec2 d = glm::abs(p - box.offset);
    const glm::vec2 h = glm::abs(box.size) * 0.5f;
    return d.x <= h.x && d.y <= h.y;
}

// Compares ranges only, so p must already be known to lie on the line through a and b.
bool OnSegment(glm::vec2 a, glm::vec2 b, glm::vec2 p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

bool SegmentsIntersect(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    // The signs tell on which side of one segment's line the ends of the other lie. For (0, 0)-(2,
    // 2) and (0, 2)-(2, 0) they are -4, 4, 4, -4: opposite in both pairs, so the segments cross.
    // Zero means an end on the line, which the last test settles.
    const float d1 = Cross(d - c, a - c);
    const float d2 = Cross(d - c, b - c);
    const float d3 = Cross(b - a, c - a);
    const float d4 = Cross(b - a, d - a);
    if (((d1 > 0.0f && d2 < 0.0f) || (d1 < 0.0f && d2 > 0.0f)) &&
        ((d3 > 0.0f && d4 < 0.0f) || (d3 < 0.0f && d4 > 0.0f))) {
        return true;
    }
    return (d1 == 0.0f && OnSegment(c, d, a)) || (d2 == 0.0f && OnSegment(c, d, b)) ||
           (d3 == 0.0f && OnSegment(a, b, c)) || (d4 == 0.0f && OnSegment(a, b, d));
}

// Overlap of a closed local path (box corners or polygon points) with a world box: a vertex
// of either inside the other, or two edges crossing. Exact for concave paths as well.
template <typename LocalVertex, typename LocalContains>
bool PathOverlapsBox(std::size_t count, LocalVertex vertex, LocalContains contains,
                     const PlacedTransform& placed, const OrientedBox& box) {
    if (count < 3 || !placed.invertible) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (box.Contains(placed.forward.Apply(vertex(i)))) return true;
    }
    std::array<glm::vec2, 4> corners{};
    // The vertex test misses a box that lies wholly inside the path; its corners catch that. They
    // go to local space because contains works there.
    for (int i = 0; i < 4; ++i) {
        corners[static_cast<std::size_t>(i)] = box.Corner(i);
        if (contains(placed.ToLocal(corners[static_cast<std::size_t>(i)]))) return true;
    }
    // Two long bars laid crosswise have no vertex inside one another, so the edges are compared
    // too. Starting from the last vertex includes the closing edge.
    glm::vec2 previous = placed.forward.Apply(vertex(count - 1));
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec2 current = placed.forward.Apply(vertex(i));
        for (std::size_t k = 0; k < 4; ++k) {
            if (SegmentsIntersect(previous, current, corners[k], corners[(k + 1) % 4])) {
                return true;
            }
        }
        previous = current;
    }
    return false;
}

}  // namespace

PlacedTransform Place(const ColliderTransform& transform) {
    PlacedTransform placed;
    placed.forward = transform;
    const float det = transform.Determinant();
    // A collapsed axis leaves no area to hit; refusing the inverse keeps the tests from
    // dividing by (nearly) zero.
    if (!std::isfinite(det) || std::abs(det) < 1e-12f) {
        placed.invertible = false;
        return placed;
    }
    // Inverts the 2x2 matrix with the axes as columns. Axes (2, 0) and (0, 4) have determinant 8
    // and give (0.5, 0) and (0, 0.25); with position (6, 8) inversePosition is (-3, -2), which
    // takes the position back to the origin.
    const float inv = 1.0f / det;
    placed.inverseAxisX = glm::vec2(transform.axisY.y, -transform.axisX.y) * inv;
    placed.inverseAxisY = glm::vec2(-transform.axisY.x, transform.axisX.x) * inv;
    placed.inversePosition =
        -(placed.inverseAxisX * transform.position.x + placed.inverseAxisY * transform.position.y);
    return placed;
}

OrientedBox OrientedBox::Make(glm::vec2 center, glm::vec2 size, float angleDegrees) {
    const float radians = angleDegrees * (std::numbers::pi_v<float> / 180.0f);
    return {center, glm::abs(size) * 0.5f, glm::vec2(std::cos(radians), std::sin(radians))};
}

bool OrientedBox::Contains(glm::vec2 p) const {
    // Projects onto the box's own axes, which relies on axis having length 1, as Make sets it.
    // Points on the border count as inside.
    const glm::vec2 d = p - center;
    const glm::vec2 axisY(-axis.y, axis.x);
    return std::abs(glm::dot(d, axis)) <= halfSize.x && std::abs(glm::dot(d, axisY)) <= halfSize.y;
}

glm::vec2 OrientedBox::Corner(int i) const {
    static constexpr std::array<glm::vec2, 4> kSigns{glm::vec2(-1.0f, -1.0f),
                                                     glm::vec2(1.0f, -1.0f), glm::vec2(1.0f, 1.0f),
                                                     glm::vec2(-1.0f, 1.0f)};
    const glm::vec2 s = kSigns[static_cast<std::size_t>(i)];
    const glm::vec2 axisY(-axis.y, axis.x);
    return center + axis * (s.x * halfSize.x) + axisY * (s.y * halfSize.y);
}

bool PathContains(const std::vector<glm::vec2>& points, glm::vec2 offset, glm::vec2 p) {
    const std::size_t n = points.size();
    if (n < 3) return false;
    bool inside = false;
    glm::vec2 b = points[n - 1] + offset;
    // Casts a ray towards +x and flips at each edge it crosses, so an odd count is inside. In a
    // square from (0, 0) to (4, 4) the point (1, 2) crosses only the edge at x = 4.
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 a = points[i] + offset;
        // The one-sided comparison keeps a vertex shared by two edges from being counted wrongly
        // and skips level edges, so b.y - a.y is not zero in the division.
        if ((a.y > p.y) != (b.y > p.y)) {
            const float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) inside = !inside;
        }
        b = a;
    }
    return inside;
}

bool ContainsPoint(const ColliderShape& shape, const PlacedTransform& placed, glm::vec2 world) {
    if (const auto* circle = std::get_if<CircleShape>(&shape)) {
        const WorldCircle c = ToWorld(*circle, placed.forward);
        const glm::vec2 d = world - c.center;
        return glm::dot(d, d) <= c.radius * c.radius;
    }
    if (!placed.invertible) return false;
    const glm::vec2 local = placed.ToLocal(world);
    if (const auto* box = std::get_if<BoxShape>(&shape)) return BoxContainsLocal(*box, local);
    const auto& polygon = std::get<PolygonShape>(shape);
    return PathContains(polygon.points, polygon.offset, local);
}

bool OverlapsBox(const ColliderShape& shape, const PlacedTransform& placed,
                 const OrientedBox& box) {
    if (const auto* circle = std::get_if<CircleShape>(&shape)) {
        const WorldCircle c = ToWorld(*circle, placed.forward);
        const glm::vec2 d = c.center - box.center;
        const glm::vec2 axisY(-box.axis.y, box.axis.x);
        // Moves the centre into the box's axes, where the nearest box point is a clamp. Half size
        // (2, 1) and centre (5, 1) give nearest (2, 1) and gap (3, 0), so a radius of 3 just
        // touches.
        const glm::vec2 local(glm::dot(d, box.axis), glm::dot(d, axisY));
        const glm::vec2 nearest = glm::clamp(local, -box.halfSize, box.halfSize);
        const glm::vec2 gap = local - nearest;
        return glm::dot(gap, gap) <= c.radius * c.radius;
    }
    if (const auto* boxShape = std::get_if<BoxShape>(&shape)) {
        const auto corners = LocalCorners(*boxShape);
        return PathOverlapsBox(
            corners.size(), [&](std::size_t i) { return corners[i]; },
            [&](glm::vec2 p) { return BoxContainsLocal(*boxShape, p); }, placed, box);
    }
    const auto& polygon = std::get<PolygonShape>(shape);
    return PathOverlapsBox(
        polygon.points.size(), [&](std::size_t i) { return polygon.points[i] + polygon.offset; },
        [&](glm::vec2 p) { return PathContains(polygon.points, polygon.offset, p); }, placed, box);
}

bool WorldBounds(const ColliderShape& shape, const PlacedTransform& placed, Aabb& out) {
    const ColliderTransform& t = placed.forward;
    if (const auto* circle = std::get_if<CircleShape>(&shape)) {
        const WorldCircle c = ToWorld(*circle, t);
        out = {c.center - glm::vec2(c.radius), c.center + glm::vec2(c.radius)};
    } else if (const auto* box = std::get_if<BoxShape>(&shape)) {
        const auto corners = LocalCorners(*box);
        out.lower = out.upper = t.Apply(corners[0]);
        for (std::size_t i = 1; i < corners.size(); ++i) Extend(out, t.Apply(corners[i]));
    } else {
        const auto& polygon = std::get<PolygonShape>(shape);
        // Without points the bounds shrink to the offset's position.
        out.lower = out.upper = t.Apply(polygon.offset);
        if (!polygon.points.empty()) {
            out.lower = out.upper = t.Apply(polygon.points[0] + polygon.offset);
        }
        for (const glm::vec2& p : polygon.points) Extend(out, t.Apply(p + polygon.offset));
    }
    // out is written even when false is returned, so the caller has to check the result before
    // using it.
    return IsFinite(out.lower) && IsFinite(out.upper);
}

}  // namespace collider_geometry
}  // namespace vl
