#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/tools/MathFloat.h"

namespace game {
namespace {

// Whole turns added one at a time, then the floor-based remainder: the behaviour ordinary
// angles must keep.
float WrapByTurns(float angle) {
    while (angle < 0) angle += 360;
    return angle - std::floor(angle / 360) * 360;
}

TEST(MathFloat, WrapAngleBringsAnglesIntoOneTurn) {
    struct Case {
        float in, out;
    } cases[] = {{-30, 330}, {720, 0},          {90, 90},         {0, 0},   {360, 0},
                 {-360, 0},  {-720.5f, 359.5f}, {359.5f, 359.5f}, {1085, 5}};
    for (auto c : cases) EXPECT_FLOAT_EQ(MathFloat::WrapAngle(c.in), c.out) << c.in;
    // A tiny negative angle rounds up to a full turn; the result must still be below 360.
    EXPECT_EQ(MathFloat::WrapAngle(-1e-6f), 0.0f);
}

TEST(MathFloat, WrapAngleMatchesAddingTurnsForOrdinaryAngles) {
    for (float a = -3600.0f; a < 3600.0f; a += 0.37f) {
        const float r = MathFloat::WrapAngle(a);
        ASSERT_NEAR(r, WrapByTurns(a), 1e-3f) << a;
        ASSERT_GE(r, 0.0f) << a;
        ASSERT_LT(r, 360.0f) << a;
    }
}

TEST(MathFloat, WrapAngleOfHugeOrNonFiniteAnglesReturnsAtOnce) {
    // Adding 360 to -1e30 changes nothing, so a turn-by-turn loop would never end.
    for (float a : {1e30f, -1e30f, 3.4e38f, -3.4e38f}) {
        const float r = MathFloat::WrapAngle(a);
        EXPECT_GE(r, 0.0f) << a;
        EXPECT_LT(r, 360.0f) << a;
    }
    const float inf = std::numeric_limits<float>::infinity();
    for (float a : {inf, -inf, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(MathFloat::WrapAngle(a), 0.0f) << a;
}

TEST(MathFloat, ClampAngleLimitsTheOffsetFromTheBaseAndAddsATurn) {
    struct Case {
        float angle, min, max, base, out;
    } cases[] = {
        {10, -45, 45, 0, 370},      // inside the limits
        {100, -45, 45, 0, 405},     // above: max
        {-100, -45, 45, 0, 315},    // below: min
        {350, -45, 45, 0, 350},     // -10 relative to 0
        {100, -45, 45, 90, 460},    // 10 relative to 90
        {-170, -45, 45, 180, 550},  // 10 relative to 180 (via wrapping)
        {730, -45, 45, 0, 370},     // several turns
    };
    for (auto c : cases)
        EXPECT_FLOAT_EQ(MathFloat::ClampAngle(c.angle, c.min, c.max, c.base), c.out)
            << c.angle << " base " << c.base;
    const float huge = MathFloat::ClampAngle(1e30f, -45, 45, 0);
    EXPECT_GE(huge, 315.0f);
    EXPECT_LE(huge, 405.0f);
}

TEST(MathFloat, HermiteInterpolationIsSmoothstepWithFlatTangentsAndClampsT) {
    for (float t : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f})
        EXPECT_FLOAT_EQ(MathFloat::HermiteInterpolation(0, 1, t, 0, 0), 3 * t * t - 2 * t * t * t)
            << t;
    EXPECT_FLOAT_EQ(MathFloat::HermiteInterpolation(2, 6, 0.5f, 0, 0), 4);
    EXPECT_FLOAT_EQ(MathFloat::HermiteInterpolation(2, 6, -1, 0, 0), 2);
    EXPECT_FLOAT_EQ(MathFloat::HermiteInterpolation(2, 6, 3, 0, 0), 6);
    // Each tangent enters with its own basis: (t^3 - 2t^2 + t) and (t^3 - t^2).
    EXPECT_FLOAT_EQ(MathFloat::HermiteInterpolation(0, 0, 0.5f, 1, 0), 0.125f);
    EXPECT_FLOAT_EQ(MathFloat::HermiteInterpolation(0, 0, 0.5f, 0, 1), -0.125f);
}

}  // namespace
}  // namespace game
