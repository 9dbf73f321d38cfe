/*
 * Pins the conversion between linear gain and decibels, 20 * log10(gain), in both directions, with
 * a fixed -144 dB for a gain of zero.
 */
#include <gtest/gtest.h>

#include "game/tools/AudioTools.h"

namespace game {
namespace {

TEST(AudioTools, DecibelConversions) {
    struct Case {
        float linear, dB;
    } cases[] = {{1, 0}, {0.5f, -6.0206f}, {10, 20}, {0.1f, -20}, {0.01f, -40}};
    for (auto c : cases) {
        EXPECT_NEAR(AudioTools::LinearToDecibel(c.linear), c.dB, 1e-4f) << c.linear;
        // The tolerance scales with the gain: 0.01 must come back within 1e-7.
        EXPECT_NEAR(AudioTools::DecibelToLinear(c.dB), c.linear, 1e-5f * c.linear) << c.dB;
    }
    EXPECT_EQ(AudioTools::LinearToDecibel(0), -144);
    EXPECT_EQ(AudioTools::LinearToDecibel(-0.0f), -144);
    EXPECT_NEAR(AudioTools::DecibelToLinear(-6), 0.501187f, 1e-6f);
    // Only exactly 0 is silence: a tiny gain is far below it.
    EXPECT_LT(AudioTools::LinearToDecibel(1e-9f), -144);
}

}  // namespace
}  // namespace game
