// Exact shape tests through the world: one collider, one point or box, hit or not.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <ostream>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/ColliderWorld.h"

namespace vl {
namespace {

// Sets the axes directly, because one rotation with one scale keeps them at right angles and
// cannot express a shear. A local point (x, y) lands at position + x * axisX + y * axisY.
ColliderTransform Shear(glm::vec2 axisX, glm::vec2 axisY) {
    ColliderTransform t;
    t.axisX = axisX;
    t.axisY = axisY;
    return t;
}

// A U-shaped outline: the notch (1..2, 1..3) lies inside its bounds but outside the shape.
PolygonShape UShape(glm::vec2 offset = {0.0f, 0.0f}) {
    return PolygonShape{{{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, offset};
}

// One shape, one placement, one point. PrintTo lets gtest show the case's name instead of a dump
// of its bytes.
struct PointCase {
    std::string name;
    ColliderShape shape;
    ColliderTransform transform;
    glm::vec2 point;
    bool expected;
    friend void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }
};

class PointInShape : public ::testing::TestWithParam<PointCase> {};

TEST_P(PointInShape, OverlapPointMatches) {
    const PointCase& c = GetParam();
    ColliderWorld world;
    // The world holds just this collider, so the number of hits is either 0 or 1 and tells
    // directly whether the point is inside.
    world.Create({c.shape, c.transform, 7});
    std::array<ColliderHit, 4> hits{};
    EXPECT_EQ(world.OverlapPoint(c.point, hits), c.expected ? 1u : 0u);
    // The press query uses the same exact test.
    EXPECT_EQ(world.RaycastPoint({c.point, c.transform.z - 1.0f, 100.0f}, hits),
              c.expected ? 1u : 0u);
}

// A shorthand that is a plain function pointer. Default arguments do not work through a pointer,
// so each case passes position, angle in degrees, scale and z. Scale is applied before rotation:
// an offset of (1, 0) with x scale -1 becomes (-1, 0), and turning it by 90 degrees gives (0, -1).
const auto T = ColliderTransform::FromTRS;

INSTANTIATE_TEST_SUITE_P(
    Shapes, PointInShape,
    ::testing::Values(
        PointCase{"BoxRotatedInsideAlongItsAxis",
                  BoxShape{{2, 1}},
                  T({0, 0}, 45, {1, 1}, 0),
                  {0.63f, 0.63f},
                  true},
        PointCase{"BoxRotatedOutsideAlongWorldAxis",
                  BoxShape{{2, 1}},
                  T({0, 0}, 45, {1, 1}, 0),
                  {0.9f, 0.0f},
                  false},
        PointCase{"BoxScaledWide", BoxShape{{1, 1}}, T({0, 0}, 0, {2, 0.5f}, 0), {0.9f, 0}, true},
        PointCase{"BoxScaledFlat", BoxShape{{1, 1}}, T({0, 0}, 0, {2, 0.5f}, 0), {0, 0.3f}, false},
        PointCase{"BoxMirroredOffsetFlips",
                  BoxShape{{1, 1}, {1, 0}},
                  T({0, 0}, 0, {-1, 1}, 0),
                  {-1, 0},
                  true},
        PointCase{"BoxMirroredOffsetNotAtUnmirrored",
                  BoxShape{{1, 1}, {1, 0}},
                  T({0, 0}, 0, {-1, 1}, 0),
                  {1, 0},
                  false},
        PointCase{"BoxRotatedAndMirrored",
                  BoxShape{{1, 1}, {1, 0}},
                  T({0, 0}, 90, {-1, 1}, 0),
                  {0, -1},
                  true},
        PointCase{"BoxRotatedAndMirroredNotUnmirrored",
                  BoxShape{{1, 1}, {1, 0}},
                  T({0, 0}, 90, {-1, 1}, 0),
                  {0, 1},
                  false},
        PointCase{"BoxOffsetFromPosition",
                  BoxShape{{1, 1}, {0, 2}},
                  T({10, 5}, 0, {1, 1}, 0),
                  {10, 7},
                  true},
        PointCase{"BoxOffsetNotAtPosition",
                  BoxShape{{1, 1}, {0, 2}},
                  T({10, 5}, 0, {1, 1}, 0),
                  {10, 5},
                  false},
        PointCase{"BoxEdgeIsInside", BoxShape{{2, 1}}, T({0, 0}, 0, {1, 1}, 0), {1, 0.5f}, true},
        PointCase{
            "BoxZeroScaleHoldsNothing", BoxShape{{1, 1}}, T({0, 0}, 0, {0, 1}, 0), {0, 0}, false},
        PointCase{"BoxShearedInside", BoxShape{{1, 1}}, Shear({1, 0}, {1, 1}), {0.5f, 0.45f}, true},
        PointCase{
            "BoxShearedOutside", BoxShape{{1, 1}}, Shear({1, 0}, {1, 1}), {-0.45f, 0.45f}, false},
        PointCase{"CircleNonUniformStaysRoundTall",
                  CircleShape{1},
                  T({0, 0}, 0, {3, 1}, 0),
                  {0, 2.5f},
                  true},
        PointCase{"CircleNonUniformStaysRoundWide",
                  CircleShape{1},
                  T({0, 0}, 0, {3, 1}, 0),
                  {2.9f, 0},
                  true},
        PointCase{"CircleNonUniformOutsideDiagonal",
                  CircleShape{1},
                  T({0, 0}, 0, {3, 1}, 0),
                  {2.2f, 2.2f},
                  false},
        PointCase{"CircleOffsetRotatedScaled",
                  CircleShape{0.5f, {1, 0}},
                  T({0, 0}, 90, {2, 2}, 0),
                  {0, 2.9f},
                  true},
        PointCase{"CircleOffsetRotatedScaledBeyond",
                  CircleShape{0.5f, {1, 0}},
                  T({0, 0}, 90, {2, 2}, 0),
                  {0, 3.1f},
                  false},
        PointCase{"CircleOffsetNotUnrotated",
                  CircleShape{0.5f, {1, 0}},
                  T({0, 0}, 90, {2, 2}, 0),
                  {2, 0},
                  false},
        PointCase{"ConcaveNotchIsOutside", UShape(), T({0, 0}, 0, {1, 1}, 0), {1.5f, 2}, false},
        PointCase{"ConcaveArmIsInside", UShape(), T({0, 0}, 0, {1, 1}, 0), {0.5f, 2}, true},
        PointCase{"ConcaveBaseIsInside", UShape(), T({0, 0}, 0, {1, 1}, 0), {1.5f, 0.5f}, true},
        PointCase{"ConcaveRotatedNotch", UShape(), T({0, 0}, 90, {1, 1}, 0), {-2, 1.5f}, false},
        PointCase{"ConcaveRotatedArm", UShape(), T({0, 0}, 90, {1, 1}, 0), {-2, 0.5f}, true},
        PointCase{"PolygonOffsetMirrored",
                  PolygonShape{{{0, 0}, {1, 0}, {0, 1}}, {1, 1}},
                  T({0, 0}, 0, {-1, -1}, 0),
                  {-1.2f, -1.2f},
                  true},
        PointCase{"PolygonOffsetMirroredNotUnmirrored",
                  PolygonShape{{{0, 0}, {1, 0}, {0, 1}}, {1, 1}},
                  T({0, 0}, 0, {-1, -1}, 0),
                  {1.2f, 1.2f},
                  false}),
    [](const auto& info) { return info.param.name; });

// The shape stays at the default placement, and only the query box is moved and turned, with its
// angle in degrees. Its size is the full width and height, not half of it.
struct BoxCase {
    std::string name;
    ColliderShape shape;
    glm::vec2 center;
    glm::vec2 size;
    float angle;
    bool expected;
    friend void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }
};

class BoxOverlap : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxOverlap, OverlapBoxMatches) {
    const BoxCase& c = GetParam();
    ColliderWorld world;
    world.Create({c.shape, {}, 1});
    std::array<ColliderHit, 4> hits{};
    EXPECT_EQ(world.OverlapBox(c.center, c.size, c.angle, hits), c.expected ? 1u : 0u);
}

// The cases cover the different ways of touching. A box can cross an arm although no corner of
// either lies inside the other, or hold the whole outline without crossing an edge. Turned by 45
// degrees, a unit box reaches 0.71 from its centre: from x 1.6 it gets to 0.89, inside the
// collider's edge at 1. From (1.6, 1.6) the bounds still overlap, but its nearest side is 1.76 out
// along the diagonal while the collider's corner is at 1.41. The circle's centre is 0.28 from the
// corner, so radius 0.25 misses and 0.3 touches.
INSTANTIATE_TEST_SUITE_P(
    Shapes, BoxOverlap,
    ::testing::Values(
        BoxCase{"InsideNotchOfConcave", UShape(), {1.5f, 2}, {0.8f, 0.8f}, 0, false},
        BoxCase{"CrossingArmEdgesOnly", UShape(), {2.5f, 2}, {2, 0.2f}, 0, true},
        BoxCase{"HoldsWholePolygon", UShape(), {1.5f, 1.5f}, {10, 10}, 0, true},
        BoxCase{"InsideBoxCollider", BoxShape{{4, 4}}, {0.5f, 0.5f}, {0.1f, 0.1f}, 30, true},
        BoxCase{"RotatedCornerReaches", BoxShape{{2, 2}}, {1.6f, 0}, {1, 1}, 45, true},
        BoxCase{
            "RotatedBoundsOverlapShapeDoesNot", BoxShape{{2, 2}}, {1.6f, 1.6f}, {1, 1}, 45, false},
        BoxCase{"CircleMissesCorner", CircleShape{0.25f, {1.2f, 1.2f}}, {0, 0}, {2, 2}, 0, false},
        BoxCase{"CircleTouchesCorner", CircleShape{0.3f, {1.2f, 1.2f}}, {0, 0}, {2, 2}, 0, true}),
    [](const auto& info) { return info.param.name; });

TEST(ColliderShapeData, DegenerateShapesWarnAndCannotBeHit) {
    LogCapture log;
    ColliderWorld world;
    // Two points make no area. The collider is still created and gets a valid handle, and the
    // warning names its owner as 16 hex digits so that the faulty object can be found.
    const ColliderHandle line = world.Create({PolygonShape{{{0, 0}, {1, 1}}}, {}, 0xabcdef});
    EXPECT_EQ(log.Count(LogLevel::Warning, "at least 3"), 1) << log.Dump();
    EXPECT_TRUE(log.Contains("0x0000000000abcdef")) << log.Dump();

    ColliderTransform broken = ColliderTransform::FromTRS({0, 0}, 0);
    // A position that is not a number cannot be placed, so the collider exists but is left out of
    // the queries.
    broken.position.x = std::numeric_limits<float>::quiet_NaN();
    const ColliderHandle lost = world.Create({BoxShape{{2, 2}}, broken, 2});
    std::array<ColliderHit, 4> hits{};
    EXPECT_EQ(world.OverlapPoint({0.5f, 0.5f}, hits), 0u);
    // Counted after a query as well, so the warning must come once and not be repeated by each
    // search.
    EXPECT_EQ(log.Count(LogLevel::Warning, "non-finite"), 1) << log.Dump();

    // Placed somewhere real again, it is found; the line never is.
    world.SetTransform(lost, ColliderTransform::FromTRS({0, 0}, 0));
    // The point lies exactly on the line from (0, 0) to (1, 1), yet the only hit is the box: a
    // shape without area is not hit even on its own points.
    ASSERT_EQ(world.OverlapPoint({0.5f, 0.5f}, hits), 1u);
    EXPECT_EQ(hits[0].collider, lost);
    EXPECT_TRUE(world.IsValid(line));
}

}  // namespace
}  // namespace vl
