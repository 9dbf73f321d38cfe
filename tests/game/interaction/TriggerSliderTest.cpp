// The slider dragged by a finger through the interaction manager.
#include <cmath>

#include "game/interaction/MoveOnSinus.h"
#include "game/interaction/TriggerSlider.h"
#include "tests/game/interaction/TapFixture.h"

namespace game::test {

using Slider = TapFixture;

namespace {
std::string SliderBox(const std::string& fields = "") {
    // The gate rests at the origin with its far end at y = 2, so by default its value is y / 2.
    // Extra fields must start with a comma, as they are appended to an open JSON object.
    return TapFixture::Box("Gate", 0, 0,
                           R"({"type":"TriggerSlider","maxPosition":[0,2])" + fields + "}");
}
}  // namespace

TEST_F(Slider, FollowsTheFingerOnlyAlongItsSegmentAndClampsAtTheEnds) {
    Level(SliderBox());
    auto* s = Get<TriggerSlider>("Gate");
    std::vector<float> sent;
    s->OnSliderChange.AddListener([&](float v) { sent.push_back(v); });
    Down(Screen(0.5f, 0));
    // The press was 0.5 to the side of the gate's centre, so what counts is the finger's movement,
    // here (1, 1). Its part along the vertical segment is 1, which gives y = 1 and 1 / 2 = 0.5.
    MoveTo(Screen(1.5f, 1));
    EXPECT_NEAR(Find("Gate")->transform()->position().x, 0, 1e-4f) << "sideways is ignored";
    EXPECT_NEAR(Find("Gate")->transform()->position().y, 1, 1e-3f);
    EXPECT_NEAR(s->currentValue(), 0.5f, 1e-3f);
    MoveTo(Screen(0.5f, 9));
    EXPECT_NEAR(Find("Gate")->transform()->position().y, 2, 1e-3f);
    EXPECT_NEAR(s->currentValue(), 1, 1e-4f);
    MoveTo(Screen(0.5f, -9));
    EXPECT_NEAR(s->currentValue(), 0, 1e-4f);
    // The moves took the value to 0.5, 1 and 0, so three sends are the minimum; repeated sends are
    // allowed.
    EXPECT_GE(sent.size(), 3u);
    Up(Screen(0.5f, -9));
    EXPECT_FALSE(s->isDragging);
    EXPECT_EQ(Sounds("Tap"), 0);
}

TEST_F(Slider, CentreBandSnapsToTheMiddleAndInvertedControlsCountFromTheOtherEnd) {
    Level(SliderBox(R"(,"centerIsZero":true)") +
          Box("Lid", 4, 0, R"({"type":"TriggerSlider","invertedControls":true})"));
    auto* s = Get<TriggerSlider>("Gate");
    // With centerIsZero the segment maps to -1 to 1, so the resting end reads -1. Further down, y
    // = 1.5 gives 1.5 / 2 * 2 - 1 = 0.5.
    EXPECT_FLOAT_EQ(s->currentValue(), -1);
    Down(Screen(0, 0));
    MoveTo(Screen(0, 1.08f));
    // At 1.08 the unsnapped value would be 0.08. Inside the band both the value and the gate's
    // position are pulled to the centre, hence the exact comparison.
    EXPECT_EQ(s->currentValue(), 0);
    EXPECT_NEAR(Find("Gate")->transform()->position().y, 1, 1e-5f) << "exactly the middle";
    MoveTo(Screen(0, 1.5f));
    EXPECT_NEAR(s->currentValue(), 0.5f, 1e-3f);
    Up(Screen(0, 1.5f));
    EXPECT_FLOAT_EQ(Get<TriggerSlider>("Lid")->currentValue(), 1) << "inverted: 1 at the min end";
}

TEST_F(Slider, GlidesBackAfterItsDelayAndAPressTakesOver) {
    Level(SliderBox(R"(,"animateBackToZero":true,"backToZeroDelay":1)"));
    auto* s = Get<TriggerSlider>("Gate");
    Down(Screen(0, 0));
    MoveTo(Screen(0, 1.6f));
    Up(Screen(0, 1.6f));
    EXPECT_NEAR(s->currentValue(), 0.8f, 1e-3f);
    // 50 frames are 0.83 s, still inside the 1 s delay. The next 20 reach 1.17 s, when the glide
    // is under way, and the last 40 reach 1.83 s, when it has ended.
    Step(50, 1.0 / 60);
    EXPECT_NEAR(s->currentValue(), 0.8f, 1e-3f) << "waits its delay";
    Step(20, 1.0 / 60);
    const float mid = s->currentValue();
    EXPECT_LT(mid, 0.8f);
    EXPECT_GT(mid, 0);
    Step(40, 1.0 / 60);
    EXPECT_NEAR(s->currentValue(), 0, 1e-4f) << "at rest in about two thirds of a second";
    EXPECT_NEAR(Find("Gate")->transform()->position().y, 0, 1e-4f);
}

TEST_F(Slider, ZeroLengthSegmentStandsStillAtZeroNeverNaN) {
    Level(Box("Stuck", 0, 0,
              R"({"type":"TriggerSlider","maxPosition":[0,0],"sendValueWhileReleased":true})"));
    auto* s = Get<TriggerSlider>("Stuck");
    Down(Screen(0, 0));
    MoveTo(Screen(2, 3));
    // With both ends equal there is no length to divide the finger's offset by, so the value has
    // to settle on a plain 0 and the object must not move.
    EXPECT_EQ(s->currentValue(), 0);
    EXPECT_EQ(Find("Stuck")->transform()->position(), vl::Vec3(0, 0, 0));
    Up(Screen(2, 3));
    EXPECT_FALSE(std::isnan(s->currentValue()));
}

TEST_F(Slider, QuickTapJigglesAlongTheLineAndEndsExactlyWhereItWas) {
    Level(SliderBox());
    auto* s = Get<TriggerSlider>("Gate");
    Tap(0, 0.5f);
    EXPECT_TRUE(s->isWiggling);
    EXPECT_EQ(Sounds("Tap"), 0);
    EXPECT_FALSE(s->TriggerQuickTap()) << "one jiggle at a time";
    bool moved = false;
    // Movement is collected over several frames because a swing can pass through its rest position
    // in a single one. Sideways drift is checked in each frame, since the segment is vertical.
    for (int i = 0; i < 8; ++i) {
        Step();
        moved = moved || Find("Gate")->transform()->position() != vl::Vec3(0, 0, 0);
        EXPECT_NEAR(Find("Gate")->transform()->position().x, 0, 1e-5f);
    }
    EXPECT_TRUE(moved);
    Step(20);
    EXPECT_FALSE(s->isWiggling);
    EXPECT_EQ(Find("Gate")->transform()->position(), vl::Vec3(0, 0, 0));
    // The jiggle leaves no mover behind, and the exact position check above would reveal even a
    // small drift.
    EXPECT_EQ(Find("Gate")->GetComponent<MoveOnSinus>(), nullptr);
}

TEST_F(Slider, NotDraggableStillSendsButStays) {
    Level(SliderBox());
    auto* s = Get<TriggerSlider>("Gate");
    // Switching dragging off pins the position only; moving the finger still reaches the
    // listeners.
    s->EnableDraggable(false);
    int sent = 0;
    s->OnSliderChange.AddListener([&] { ++sent; });
    Down(Screen(0, 0));
    MoveTo(Screen(0, 1.5f));
    EXPECT_EQ(Find("Gate")->transform()->position(), vl::Vec3(0, 0, 0));
    EXPECT_GE(sent, 1);
    Up(Screen(0, 1.5f));
}

}  // namespace game::test
