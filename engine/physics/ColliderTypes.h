#pragma once
// Value types of the 2D collider world: shapes in an object's local space, the object's
// world transform, generational handles and query hits.
#include <cstdint>
#include <variant>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Handle.h"

namespace vl {

// An axis-aligned box centred on `offset`, in the owner's local units.
struct BoxShape {
    glm::vec2 size{1.0f, 1.0f};
    glm::vec2 offset{0.0f, 0.0f};
};

// A circle centred on `offset`. Under a non-uniform scale it stays a circle whose radius
// grows with the larger of the two axis scales, so a squashed sprite keeps a round tap area.
struct CircleShape {
    float radius = 0.5f;
    glm::vec2 offset{0.0f, 0.0f};
};

// One closed path, convex or not; `offset` is added to every point. Containment is the
// even-odd rule, so self-touching outlines behave as the drawing suggests.
struct PolygonShape {
    std::vector<glm::vec2> points;
    glm::vec2 offset{0.0f, 0.0f};
};

using ColliderShape = std::variant<BoxShape, CircleShape, PolygonShape>;

enum class ColliderKind : std::uint8_t { Box = 0, Circle = 1, Polygon = 2 };

// A 2D affine transform (two axis columns and a translation) plus a depth. Built from
// position/rotation/scale, or from an owner's world matrix so parent shear is kept.
struct ColliderTransform {
    glm::vec2 axisX{1.0f, 0.0f};
    glm::vec2 axisY{0.0f, 1.0f};
    glm::vec2 position{0.0f, 0.0f};
    float z = 0.0f;

    // Scale first, then rotation (degrees, counter-clockwise), then translation. Negative
    // scale mirrors.
    static ColliderTransform FromTRS(glm::vec2 position, float rotationDegrees,
                                     glm::vec2 scale = {1.0f, 1.0f}, float z = 0.0f);

    // From a 3D world matrix (column-major, as a scene graph keeps it): the x and y columns
    // xy parts, the translation's xy, and the translation's z as the depth.
    static ColliderTransform FromMatrix(const glm::mat4& world) {
        return {{world[0][0], world[0][1]},
                {world[1][0], world[1][1]},
                {world[3][0], world[3][1]},
                world[3][2]};
    }

    glm::vec2 Apply(glm::vec2 local) const { return axisX * local.x + axisY * local.y + position; }
    float Determinant() const { return axisX.x * axisY.y - axisY.x * axisX.y; }
};

// Destroying a collider moves its slot's generation on, so old copies of the handle are
// detectably stale. The default handle is never valid.
using ColliderHandle = GenerationalHandle<struct ColliderSlotTag>;

struct ColliderDesc {
    ColliderShape shape = BoxShape{};
    ColliderTransform transform{};
    std::uint64_t owner = 0;  // opaque key of the owning object or component
    bool enabled = true;
    bool isTrigger = false;
};

struct ColliderHit {
    ColliderHandle collider{};
    std::uint64_t owner = 0;
    // Press query: depth from the camera along the ray (collider z - camera z).
    // Overlap queries: the collider's z.
    float distance = 0.0f;
    std::uint64_t sequence = 0;  // creation order; breaks depth ties
};

// The ray of an orthographic camera through a screen point: it pierces the xy plane at
// `point` and runs along +z from `originZ`.
struct PointRay {
    glm::vec2 point{0.0f, 0.0f};
    float originZ = 0.0f;
    float maxDistance = 100.0f;
};

struct QueryFilter {
    bool hitTriggers = true;
};

}  // namespace vl
