/*
 * Checks debug shapes by reading back the lines and spheres that were recorded, without drawing
 * anything. The recorder is static state shared by the tests, so the fixture switches it on and
 * empties it before each one and switches it off afterwards. An arrow or a stop adds three lines,
 * the shaft first and then two strokes from its tip, and the tests rely on that order.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/Log.h"
#include "game/tools/DebugDrawTools.h"

namespace game {
using namespace vl;
namespace {

class DebugDraw : public ::testing::Test {
  protected:
    void SetUp() override {
        DebugDrawTools::SetEnabled(true);
        DebugDrawTools::Clear();
    }
    void TearDown() override { DebugDrawTools::SetEnabled(false); }
};

void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST_F(DebugDraw, ArrowIsAShaftWithTwoHeadStrokes) {
    // The position is the middle of the shaft, so a length of 2 runs from -1 to 1.
    DebugDrawTools::DrawDebugArrow({0, 0, 0}, {1, 0, 0}, 2, Color(1, 0, 0));
    auto lines = DebugDrawTools::Lines();
    ASSERT_EQ(lines.size(), 3u);
    ExpectNear(lines[0].from, {-1, 0, 0});
    ExpectNear(lines[0].to, {1, 0, 0});
    // Strokes of 0.5 from the tip, turned 150 and 210 degrees from the shaft.
    ExpectNear(lines[1].from, {1, 0, 0});
    // A stroke is a quarter of the length, 2 / 4 = 0.5, so it moves 0.5 * cos 150 = -0.433 in x
    // and 0.5 * sin 150 = 0.25 in y.
    ExpectNear(lines[1].to, {1 - 0.5f * 0.8660254f, 0.25f, 0});
    ExpectNear(lines[2].from, {1, 0, 0});
    ExpectNear(lines[2].to, {1 - 0.5f * 0.8660254f, -0.25f, 0});
    for (auto& l : lines) EXPECT_EQ(l.color, Color(1, 0, 0));
    EXPECT_TRUE(DebugDrawTools::Spheres().empty());
}

TEST_F(DebugDraw, StopEndsInABarAcrossTheTip) {
    DebugDrawTools::DrawDebugStop({5, 5, 0}, {0, 2, 0}, 1);
    auto lines = DebugDrawTools::Lines();
    ASSERT_EQ(lines.size(), 3u);
    // The shaft scales with the direction as given; the bar does not.
    ExpectNear(lines[0].from, {5, 4, 0});
    // Half the length times the direction is 0.5 * 2 = 1, so y runs from 4 to 6.
    ExpectNear(lines[0].to, {5, 6, 0});
    ExpectNear(lines[1].to, {4.75f, 6, 0});
    ExpectNear(lines[2].to, {5.25f, 6, 0});
}

TEST_F(DebugDraw, ZeroDirectionDrawsASphere) {
    DebugDrawTools::DrawDebugArrow({1, 2, 3}, {0, 0, 0}, 4);
    EXPECT_TRUE(DebugDrawTools::Lines().empty());
    ASSERT_EQ(DebugDrawTools::Spheres().size(), 1u);
    ExpectNear(DebugDrawTools::Spheres()[0].center, {1, 2, 3});
    // The radius is a quarter of the length too: 4 / 4 = 1.
    EXPECT_FLOAT_EQ(DebugDrawTools::Spheres()[0].radius, 1);
}

TEST_F(DebugDraw, HeadOfAShaftAlongTheViewAxisStaysWellFormed) {
    DebugDrawTools::DrawDebugArrow({0, 0, 0}, {0, 0, 1}, 1);
    auto lines = DebugDrawTools::Lines();
    ASSERT_EQ(lines.size(), 3u);
    for (int k = 1; k < 3; ++k) {
        const Vec3 stroke = lines[k].to - lines[k].from;
        EXPECT_NEAR(glm::length(stroke), 0.25f, 1e-5f);
        // Turning this shaft about z would leave it unchanged and the strokes would not fold back.
        // The cosine of 150 degrees shows that they do, whichever plane they lie in.
        EXPECT_NEAR(glm::dot(glm::normalize(stroke), Vec3(0, 0, 1)), -0.8660254f, 1e-5f);
    }
}

TEST_F(DebugDraw, RecordsOnlyWhileEnabledUntilClearedAndUpToTheCap) {
    DebugDrawTools::SetEnabled(false);
    DebugDrawTools::DrawDebugArrow({0, 0, 0}, {1, 0, 0}, 1);
    EXPECT_TRUE(DebugDrawTools::Lines().empty());
    DebugDrawTools::SetEnabled(true);
    DebugDrawTools::DrawDebugArrow({0, 0, 0}, {1, 0, 0}, 1);
    EXPECT_EQ(DebugDrawTools::Lines().size(), 3u);
    DebugDrawTools::Clear();
    EXPECT_TRUE(DebugDrawTools::Lines().empty());

    LogCapture log;
    // Each arrow offers three lines, so the loop asks for three times the cap. The count must stop
    // exactly there, and the many refusals share one warning.
    for (size_t k = 0; k < DebugDrawTools::kMaxShapes; ++k)
        DebugDrawTools::DrawDebugArrow({0, 0, 0}, {1, 0, 0}, 1);
    EXPECT_EQ(DebugDrawTools::Lines().size(), DebugDrawTools::kMaxShapes);
    EXPECT_EQ(log.Count(LogLevel::Warning, "full"), 1);
    // Clearing a full recorder must make room again, not just empty the list.
    DebugDrawTools::Clear();
    DebugDrawTools::DrawDebugArrow({0, 0, 0}, {1, 0, 0}, 1);
    EXPECT_EQ(DebugDrawTools::Lines().size(), 3u);
}

}  // namespace
}  // namespace game
