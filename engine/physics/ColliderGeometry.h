#pragma once
// Exact shape tests of one collider under its world transform. The broad phase narrows the
// candidates; these functions decide. Boxes and polygons are tested in the collider's local
// space through the inverse transform, which keeps them exact under rotation, non-uniform
// or negative scale and shear; circles are tested in world space (they stay round).
#include "engine/physics/ColliderTypes.h"

namespace vl::collider_geometry {

struct Aabb {
    glm::vec2 lower{0.0f, 0.0f};
    glm::vec2 upper{0.0f, 0.0f};
};

// A transform with its inverse precomputed once per move rather than once per test.
struct PlacedTransform {
    ColliderTransform forward{};
    glm::vec2 inverseAxisX{1.0f, 0.0f};
    glm::vec2 inverseAxisY{0.0f, 1.0f};
    glm::vec2 inversePosition{0.0f, 0.0f};
    bool invertible = true;  // false for a zero-area transform (a scale of 0)

    glm::vec2 ToLocal(glm::vec2 world) const {
        return inverseAxisX * world.x + inverseAxisY * world.y + inversePosition;
    }
};

PlacedTransform Place(const ColliderTransform& transform);

// A query box: centre, half extents and its rotation as a unit x axis.
struct OrientedBox {
    glm::vec2 center{0.0f, 0.0f};
    glm::vec2 halfSize{0.5f, 0.5f};
    glm::vec2 axis{1.0f, 0.0f};

    static OrientedBox Make(glm::vec2 center, glm::vec2 size, float angleDegrees);
    bool Contains(glm::vec2 p) const;
    glm::vec2 Corner(int i) const;  // 0..3, counter-clockwise
};

bool ContainsPoint(const ColliderShape& shape, const PlacedTransform& placed, glm::vec2 world);
bool OverlapsBox(const ColliderShape& shape, const PlacedTransform& placed, const OrientedBox& box);
// Tight world bounds; false when the transform or shape holds non-finite values.
bool WorldBounds(const ColliderShape& shape, const PlacedTransform& placed, Aabb& out);

// Even-odd test of a local point against a closed path (points + offset).
bool PathContains(const std::vector<glm::vec2>& points, glm::vec2 offset, glm::vec2 p);

}  // namespace vl::collider_geometry
