/*
 * Tests 2D and 3D vector helpers: angle conversion, scaling, stepping along a path, blending,
 * projection onto lines and line intersection. Computed results are mostly compared within a small
 * tolerance, while exact equality is kept for copied components and fixed fallback answers.
 * Degenerate input gets a defined answer instead of NaN, and StepsTo and LineIntersection also log
 * it. Tests of those two therefore capture the log as well, and check that valid input leaves it
 * empty.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "game/tools/MathVector.h"

namespace game {
using namespace vl;
namespace {

constexpr float kEps = 1e-5f;

// The first argument picks the overload, since the expected value is often a braced list with no
// type of its own. The tolerance is absolute and applies to each component.
void ExpectNear(Vec2 a, Vec2 b, float eps = kEps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}
void ExpectNear(Vec3 a, Vec3 b, float eps = kEps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathVector, AngleConventionsDifferBetweenToVectorAndToAngle) {
    // ToVector2 and ToVector3 measure clockwise from up, (sin a, cos a), whereas ToAngle measures
    // counter-clockwise from the x axis, as atan2(y, x) does.
    ExpectNear(MathVector::ToVector2(0), {0, 1});
    ExpectNear(MathVector::ToVector2(90), {1, 0});
    ExpectNear(MathVector::ToVector2(180), {0, -1});
    ExpectNear(MathVector::ToVector3(-90), {-1, 0, 0});
    EXPECT_NEAR(MathVector::ToAngle(Vec2(1, 0)), 0, kEps);
    EXPECT_NEAR(MathVector::ToAngle(Vec2(0, 1)), 90, kEps);
    EXPECT_NEAR(MathVector::ToAngle(Vec2(-1, 0)), 180, kEps);
    EXPECT_NEAR(MathVector::ToAngle(Vec2(0, -1)), -90, kEps);
    EXPECT_NEAR(MathVector::ToAngle(Vec3(0, -1, 7)), -90, kEps);
    // The two are therefore not inverses: 0 degrees becomes (0, 1), which reads back as 90.
    // Feeding one into the other gives 90 minus the angle, up to whole turns.
    EXPECT_NEAR(MathVector::ToAngle(MathVector::ToVector2(0)), 90, 1e-4f);
}

TEST(MathVector, SmallConversions) {
    // A quarter turn clockwise: (x, y) becomes (y, -x). The XY form does the same and keeps z.
    EXPECT_EQ(MathVector::Perpendicular({1, 0}), Vec2(0, -1));
    EXPECT_EQ(MathVector::Perpendicular({0, 1}), Vec2(1, 0));
    EXPECT_EQ(MathVector::PerpendicularXY({1, 2, 3}), Vec3(2, -1, 3));
    EXPECT_EQ(MathVector::SetZ({1, 2, 3}, 9), Vec3(1, 2, 9));
    EXPECT_EQ(MathVector::ToVector3(Vec2(1, 2)), Vec3(1, 2, 0));
    EXPECT_EQ(MathVector::ToVector2(Vec3(1, 2, 3)), Vec2(1, 2));
    EXPECT_FLOAT_EQ(MathVector::Cross({1, 0}, {0, 1}), 1);
    // The z part of the 3D cross product, 2 * 5 - 3 * 4 = -2; it is negative when the second
    // vector lies clockwise of the first.
    EXPECT_FLOAT_EQ(MathVector::Cross({2, 3}, {4, 5}), -2);
    // The result is the squared distance, 9 + 16 = 25, with no root taken, so a caller must
    // compare it with a squared limit.
    EXPECT_FLOAT_EQ(MathVector::DistanceSqrt(Vec2(0, 0), Vec2(3, 4)), 25);
    EXPECT_FLOAT_EQ(MathVector::DistanceSqrt(Vec3(1, 2, 3), Vec3(1, 4, 6)), 13);
    const std::vector<Vec2> flat{{1, 2}, {3, 4}};
    EXPECT_EQ(MathVector::ToVector3Array(flat), (std::vector<Vec3>{{1, 2, 0}, {3, 4, 0}}));
    EXPECT_TRUE(MathVector::ToVector3Array({}).empty());
}

TEST(MathVector, SetMagnitudeScalesAndZeroesTinyVectors) {
    ExpectNear(MathVector::SetMagnitude({3, 4}, 10), {6, 8});
    ExpectNear(MathVector::SetMagnitude({0, -2}, 0.5f), {0, -0.5f});
    EXPECT_EQ(MathVector::SetMagnitude({0, 0}, 5), Vec2(0, 0));
    EXPECT_EQ(MathVector::SetMagnitude({0.00001f, 0}, 5), Vec2(0, 0));
    // The cut-off lies between the two lengths: 1e-5 collapses to zero, while 2e-5 is still scaled
    // to the full 5.
    ExpectNear(MathVector::SetMagnitude({0.00002f, 0}, 5), {5, 0});
}

TEST(MathVector, StepsToWalksWholeStepsTowardsTheTarget) {
    struct Case {
        Vec3 from, to;
        float step;
        std::vector<Vec3> points;
    } cases[] = {
        {{0, 0, 0}, {2.5f, 0, 0}, 1, {{1, 0, 0}, {2, 0, 0}}},          // b not reached
        {{0, 0, 0}, {0, 3, 0}, 1, {{0, 1, 0}, {0, 2, 0}, {0, 3, 0}}},  // whole steps reach b
        {{1, 1, 1}, {1, 1, 1.5f}, 1, {{1, 1, 1.5f}}},                  // shorter than a step
        {{4, 4, 4}, {4, 4, 4}, 1, {{4, 4, 4}}},                        // no distance
        {{0, 0, 0}, {3, 4, 0}, 2.5f, {{1.5f, 2, 0}, {3, 4, 0}}},       // diagonal
    };
    LogCapture log;
    for (const auto& c : cases) {
        // The start is never among the points. On the diagonal the distance is 5, so a step of 2.5
        // gives two points, the first at half of (3, 4).
        const auto points = MathVector::StepsTo(c.from, c.to, c.step);
        ASSERT_EQ(points.size(), c.points.size());
        for (size_t k = 0; k < points.size(); ++k) ExpectNear(points[k], c.points[k]);
    }
    EXPECT_TRUE(log.Lines().empty()) << log.Dump();
}

TEST(MathVector, StepsToRefusesBadStepsAndEndlessWalksWithAWarning) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vec3 from, to;
        float step;
    } cases[] = {
        {{0, 0, 0}, {5, 0, 0}, 0},
        {{0, 0, 0}, {5, 0, 0}, -1},
        {{0, 0, 0}, {5, 0, 0}, nan},
        {{0, 0, 0}, {5, 0, 0}, inf},
        {{0, 0, 0}, {1e7f, 0, 0}, 1e-3f},  // ten billion points
        {{0, 0, 0}, {inf, 0, 0}, 1},
        {{0, 0, 0}, {nan, 0, 0}, 1},
        {{0, 0, 0}, {MathVector::kMaxSteps + 1.0f, 0, 0}, 1},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case, so the count of one warning belongs to this call alone.
        LogCapture log;
        const auto points = MathVector::StepsTo(c.from, c.to, c.step);
        ASSERT_EQ(points.size(), 1u) << c.to.x << " step " << c.step;
        // A refused walk answers with the target alone. NaN is unequal even to itself, so that
        // target cannot be checked with ==.
        EXPECT_TRUE(points[0] == c.to || std::isnan(c.to.x));
        EXPECT_EQ(log.Count(LogLevel::Warning, "StepsTo"), 1) << log.Dump();
        EXPECT_EQ(log.Lines().at(0).context, "MathVector.StepsTo");
    }
    // The largest walk still allowed is answered in full.
    const auto longest = MathVector::StepsTo({0, 0, 0}, {MathVector::kMaxSteps, 0, 0}, 1);
    // One point per unit step makes the count equal the distance, and together with the refused
    // kMaxSteps + 1 above this fixes the limit as inclusive.
    EXPECT_EQ(longest.size(), static_cast<size_t>(MathVector::kMaxSteps));
}

TEST(MathVector, StepsToIntoAListReplacesItsContents) {
    // Starts with more points than the walk yields, so a leftover one would show.
    std::vector<Vec3> out{{9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
    MathVector::StepsTo({0, 0, 0}, {2, 0, 0}, 1, out);
    EXPECT_EQ(out, (std::vector<Vec3>{{1, 0, 0}, {2, 0, 0}}));
}

TEST(MathVector, HermiteInterpolationOfVectorsClampsTheBlend) {
    const Vec3 from{0, 0, 0}, to{10, 20, -4};
    // One scalar blend serves all three components: at t = 0.5 it is 3 * 0.25 - 2 * 0.125 = 0.5,
    // the midpoint.
    ExpectNear(MathVector::HermiteInterpolation(from, to, 0.5f, 0, 0), {5, 10, -2});
    ExpectNear(MathVector::HermiteInterpolation(from, to, 2, 0, 0), to);
    // Steep tangents overshoot the 0..1 blend; the result stays between the ends.
    ExpectNear(MathVector::HermiteInterpolation(from, to, 0.5f, 10, 0), to);
    // The start tangent is weighted by 0.125 at t = 0.5, so the blend is 0.5 - 1.25 = -0.75 and
    // clamps to 0. With +10 it is 1.75 and clamps to 1.
    ExpectNear(MathVector::HermiteInterpolation(from, to, 0.5f, -10, 0), from);
}

TEST(MathVector, ClosestPointsOnSegmentAndLine) {
    const Vec2 a{0, 0}, b{10, 0};
    struct Case {
        Vec2 point, onSegment, onLine;
    } cases[] = {
        {{4, 7}, {4, 0}, {4, 0}},
        {{15, 3}, {10, 0}, {15, 0}},  // beyond the end
        {{-5, 2}, {0, 0}, {-5, 0}},   // before the start
        {{10, -1}, {10, 0}, {10, 0}},
    };
    for (auto c : cases) {
        // Both project the point onto a-b; only the segment limits the result to the ends. For
        // (15, 3) the fraction is 150 / 100 = 1.5, cut to 1 on the segment and kept on the line.
        ExpectNear(MathVector::ClosestPointOnLineSegment(a, b, c.point), c.onSegment);
        ExpectNear(MathVector::ClosestPointOnLine(a, b, c.point), c.onLine);
    }
    ExpectNear(MathVector::ClosestPointOnLine({0, 0}, {1, 1}, {2, 0}), {1, 1});
    // A segment of zero length answers its start rather than NaN.
    EXPECT_EQ(MathVector::ClosestPointOnLineSegment({1, 1}, {1, 1}, {5, 5}), Vec2(1, 1));
    EXPECT_EQ(MathVector::ClosestPointOnLine({1, 1}, {1, 1}, {5, 5}), Vec2(1, 1));
}

TEST(MathVector, LineIntersectionOfInfiniteLines) {
    LogCapture log;
    ExpectNear(MathVector::LineIntersection({0, 0}, {2, 2}, {0, 2}, {2, 0}), {1, 1});
    // The first line is vertical, which a solution based on slopes could not express.
    ExpectNear(MathVector::LineIntersection({3, -1}, {3, 5}, {0, 1}, {1, 1}), {3, 1});
    // The lines, not the segments: the crossing lies outside both.
    ExpectNear(MathVector::LineIntersection({0, 0}, {1, 0}, {5, 1}, {6, 2}), {4, 0});
    EXPECT_TRUE(log.Lines().empty());
}

TEST(MathVector, ParallelLinesLogAnErrorAndAnswerZero) {
    const struct {
        Vec2 a, b, c, d;
    } cases[] = {
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}},  // parallel
        {{0, 0}, {1, 1}, {2, 2}, {3, 3}},  // the same line
    };
    for (auto c : cases) {
        LogCapture log;
        // Zero can also be a genuine crossing, so the return value alone does not reveal the
        // failure; the logged error does. Coinciding lines count as parallel although they share
        // every point.
        EXPECT_EQ(MathVector::LineIntersection(c.a, c.b, c.c, c.d), Vec2(0, 0));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_EQ(log.Lines()[0].text,
                  "In a LineIntersection function call, the two lines were parallel!");
    }
}

}  // namespace
}  // namespace game
