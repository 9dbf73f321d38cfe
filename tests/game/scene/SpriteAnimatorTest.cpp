// Frame animators on real sprite renderers and the shipped effect sprites.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/RenderComponents.h"
#include "game/scene/DirectionalSpriteSwapper.h"
#include "game/scene/MoveDirectionSource.h"
#include "game/scene/SpriteFlipAnimator.h"
#include "game/scene/SpriteSwapAnimator.h"
#include "game/tools/ListTools.h"
#include "tests/testkit/SceneFixture.h"

namespace game {

// A vehicle stand-in that always heads right.
class HeadingRight : public MoveDirectionSource {
    VL_TYPE(HeadingRight, MoveDirectionSource)
  public:
    // A constant unit vector along +x gives the directional swapper test a known heading without a
    // real vehicle in the scene.
    std::optional<vl::Vec2> MoveDirection() const override { return vl::Vec2{1, 0}; }
};
// Registration lets scene text create the component by the name "HeadingRight", as the directional
// swapper test does.
VL_REGISTER_TYPE(HeadingRight)

namespace {

constexpr double kDt = 0.25;  // exact in binary, so timers land exactly on their delays

// Each case loads a scene with one object named "A", steps it in quarter seconds and reads the
// result back through Shown() or the component's own fields.
class SpriteAnimators : public vl::test::SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        world->SetContentRoot(VL_CONTENT_DIR);
        vl::Graphics::SetContentRoot(VL_CONTENT_DIR);
        // A fixed seed makes the draws from ListTools the same on every run, so a failing shuffle
        // can be repeated.
        game::ListTools::SetSeed(7);
        Step(1, kDt);  // the world's first frame passes no time; start every case on a running one
    }
    void TearDown() override { SceneFixture::TearDown(); }
    // One animated object; `fields` are extra authored fields of the animator.
    SpriteSwapAnimator* Animator(const std::string& fields, int frames = 3) {
        // Builds the quoted, comma-separated frame list. With frames = 3 it names Puff_0, Puff_1
        // and Puff_2, so the index of a frame can be read off the sprite name.
        std::string list;
        for (int i = 0; i < frames; ++i)
            list +=
                std::string(i ? "," : "") + "\"art/effects.png#Puff_" + std::to_string(i) + "\"";
        // The renderer starts on Rock, which is not among the frames, so a restored original
        // sprite can be told from a frame. The random time offset is off because the tests count
        // exact updates.
        Load(
            R"({"objects":[{"name":"A","components":[{"type":"SpriteRenderer","sprite":"art/demo.png#Rock"},)"
            R"({"type":"SpriteSwapAnimator","randomTimeOffset":false,"frames":[)" +
            list + "]" + (fields.empty() ? "" : "," + fields) + "}]}]}");
        return Get<SpriteSwapAnimator>("A");
    }
    std::string Shown() {
        // The renderer may show no sprite at all; that case is reported as an empty name.
        auto& s = Get<vl::SpriteRenderer>("A")->currentSprite();
        return s ? s->name : "";
    }
    // Frames stepped until the shown frame index changes (at most `limit`).
    int StepsToFirstChange(SpriteSwapAnimator* a, int limit = 40) {
        const int start = a->currentFrame;
        for (int i = 1; i <= limit; ++i) {
            Step(1, kDt);
            if (a->currentFrame != start) return i;
        }
        // An animator that never advances gives -1, which matches no expected step count, instead
        // of looping forever.
        return -1;
    }
};

// A positive rate n holds a frame for 1/n seconds, a negative rate -n holds it for n seconds, and
// 0 advances on every update. The expected steps are the waiting time divided by 0.25, plus the
// update that advances: -2 waits 2 s, so 8 + 1 = 9.
TEST_F(SpriteAnimators, FrameRateSignConventionAndDelayedStart) {
    struct Case {
        int fps;
        float playDelay;
        int steps;  // updates until the first change (adds while below the delay, then one advance)
        float delay;
    };
    for (const Case& c : {Case{2, 0, 3, 0.5f}, Case{-2, 0, 9, 2.0f}, Case{0, 0, 1, 0.0f},
                          Case{2, 1, 7, 0.5f}, Case{-1, 0, 5, 1.0f}}) {
        SpriteSwapAnimator* a = Animator(R"("framesPerSecond":)" + std::to_string(c.fps));
        // The start delay adds to the first frame's time and leaves `delay` itself alone: (1 +
        // 0.5) / 0.25 = 6 adds, then the advance makes 7.
        if (c.playDelay > 0) a->PlayWithDelay(c.playDelay);
        EXPECT_EQ(a->delay, c.delay) << c.fps;
        EXPECT_EQ(StepsToFirstChange(a), c.steps) << "fps " << c.fps << " delay " << c.playDelay;
        EXPECT_FALSE(std::isnan(a->timer));
        EXPECT_EQ(a->currentFrame, 1);
        EXPECT_EQ(Shown(), "Puff_1");
    }
    EXPECT_TRUE(std::isinf(Animator(R"("framesPerSecond":0)")->fps()));
    EXPECT_EQ(Animator(R"("framesPerSecond":-4)")->fps(), 0.25f);
}

TEST_F(SpriteAnimators, PlayingPublishesOneAndLoopsBackToTheFirstFrame) {
    SpriteSwapAnimator* a = Animator(R"("framesPerSecond":4)");
    EXPECT_EQ(a->GetCurrentValue(), 1.0f);
    EXPECT_EQ(Shown(), "Puff_0");
    std::vector<std::string> seen;
    // At 4 frames per second each frame takes two updates, one that adds 0.25 and one that
    // advances. Eight updates therefore make four changes: 1, 2, 0, 1.
    for (int i = 0; i < 8; ++i) {
        Step(1, kDt);
        // Repeats are folded together, so the list records the order of the frames and not how
        // long each one stayed.
        if (seen.empty() || seen.back() != Shown()) seen.push_back(Shown());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Puff_0", "Puff_1", "Puff_2", "Puff_0", "Puff_1"}));
    a->TogglePlay();
    EXPECT_FALSE(a->playing);
    EXPECT_EQ(a->GetCurrentValue(), 0.0f);
}

// The end of a sprite renderer's animation counts as a stop, so the value falls to 0. The
// interface image's animator differs here: it keeps its value at 1 until Stop() is called.
TEST_F(SpriteAnimators, ANonLoopingAnimatorEndsStoppedOnWhatItWasToldToShow) {
    struct Case {
        const char* fields;
        const char* shown;
    };
    for (const Case& c : {Case{"", "Puff_2"}, Case{R"("setOriginalSpriteOnStop":true)", "Rock"},
                          Case{R"("emptySpriteOnStop":true)", ""}}) {
        // The comma goes in only when there are extra fields, since a trailing one would be
        // invalid JSON.
        SpriteSwapAnimator* a = Animator(std::string(R"("framesPerSecond":4,"loop":false)") +
                                         (*c.fields ? "," : "") + c.fields);
        Step(12, kDt);
        EXPECT_FALSE(a->playing) << c.fields;
        EXPECT_EQ(a->GetCurrentValue(), 0.0f) << c.fields;
        // The index stays on the last frame even when the sprite shown is the original one or
        // none.
        EXPECT_EQ(a->currentFrame, 2) << c.fields;
        EXPECT_EQ(Shown(), c.shown) << c.fields;
    }
}

TEST_F(SpriteAnimators, ShuffleNeverRepeatsAcrossTheLoopBoundary) {
    SpriteSwapAnimator* a = Animator(R"("playing":false)", 3);
    // Comparing sorted copies shows that a shuffle only reorders the list and neither loses nor
    // duplicates a frame.
    std::vector<std::string> sorted = a->frames;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 300; ++i) {
        // Copied before the shuffle, which reorders the list in place. The new first frame must
        // differ from the old last one, or a loop would show the same sprite twice in a row.
        const std::string last = a->frames.back();
        a->ShuffleSprites();
        ASSERT_NE(a->frames.front(), last) << "pass " << i;
        std::vector<std::string> now = a->frames;
        std::sort(now.begin(), now.end());
        ASSERT_EQ(now, sorted);
    }
    // The shown sprite follows the shuffled list, not the order it was authored in.
    a->GoToFrame(1);
    // Frame entries have the form path#name, while the sprite carries only the part after the '#'.
    EXPECT_EQ(Shown(), a->frames[1].substr(a->frames[1].find('#') + 1));

    // A list of one sprite repeated is left as it is (and the call returns).
    a->frames = {"art/effects.png#Puff_4", "art/effects.png#Puff_4", "art/effects.png#Puff_4"};
    a->ShuffleSprites();
    EXPECT_EQ(a->frames, std::vector<std::string>(3, "art/effects.png#Puff_4"));

    // Playing shuffled and looping: consecutive frames always differ.
    SpriteSwapAnimator* b = Animator(R"("framesPerSecond":0,"randomFrameOrder":true)", 4);
    std::string previous = Shown();
    for (int i = 0; i < 200; ++i) {
        Step(1, kDt);
        ASSERT_NE(Shown(), previous) << "frame " << i;
        previous = Shown();
    }
    EXPECT_TRUE(b->playing);
}

TEST_F(SpriteAnimators, EmptyListsAndBadIndicesAreRefusedWithoutHarm) {
    Load(R"({"objects":[{"name":"A","components":[{"type":"SpriteRenderer"},)"
         R"({"type":"SpriteSwapAnimator","frames":["",""]}]}]})");
    SpriteSwapAnimator* a = Get<SpriteSwapAnimator>("A");
    EXPECT_FALSE(a->enabled());
    EXPECT_EQ(log->Count(vl::LogLevel::Info, "Empty spritesheet animator here!"), 1);
    // From here the calls run on a list with no frames at all. Together the next four add the
    // message just once.
    a->frames.clear();
    a->NextFrame();
    a->ResetToFirstFrame();
    a->ShuffleSprites();
    a->Play();
    EXPECT_EQ(log->Count(vl::LogLevel::Info, "Empty spritesheet animator here!"), 2);
    // Index 0 is refused too, because it is not below a frame count of 0.
    a->GoToFrame(0);
    EXPECT_EQ(log->Count(vl::LogLevel::Error,
                         "Can't set the frame to an index that's higher than the max!"),
              1);

    SpriteSwapAnimator* b = Animator(R"("playing":false)");
    // The valid range is 0 to 2, so both neighbours are tried. Negative indices get the same
    // message, and the count goes on from the one error above: 1 + 2 = 3.
    for (int bad : {-1, 3}) b->GoToFrame(bad);
    EXPECT_EQ(log->Count(vl::LogLevel::Error,
                         "Can't set the frame to an index that's higher than the max!"),
              3);
    EXPECT_EQ(b->currentFrame, 0);
    b->GoToFrame(2);
    EXPECT_EQ(Shown(), "Puff_2");
    b->NextFrame();  // wraps to 0
    EXPECT_EQ(b->currentFrame, 0);
    EXPECT_EQ(Shown(), "Puff_0");
    b->SetLoop(false);
    b->GoToFrame(2);
    // With looping off, the index and the shown sprite disagree after the wrap.
    b->NextFrame();  // wraps without showing
    EXPECT_EQ(b->currentFrame, 0);
    EXPECT_EQ(Shown(), "Puff_2");
    b->Empty();
    EXPECT_EQ(Shown(), "");
}

TEST_F(SpriteAnimators, FlipAnimatorIntervals) {
    // Rates 4 and 2 wait 0.25 s and 0.5 s, then flip on the next update. Rate 250 does not mean
    // 1/250 s: it takes 11 updates, thus ten quarter seconds of waiting.
    for (auto [fps, steps] : {std::pair{4, 2}, std::pair{250, 11}, std::pair{2, 3}}) {
        Load(
            R"({"objects":[{"name":"A","components":[{"type":"SpriteRenderer","sprite":"art/demo.png#Bird"},)"
            R"({"type":"SpriteFlipAnimator","randomStartOffset":false,"randomSpeedOffset":false,"framesPerSecond":)" +
            std::to_string(fps) + "}]}]}");
        auto* r = Get<vl::SpriteRenderer>("A");
        int n = 0;
        // The cap of 40 ends the loop if the sprite never flips, and the count then fails the
        // check.
        while (!r->flipX && n < 40) {
            Step(1, kDt);
            ++n;
        }
        EXPECT_EQ(n, steps) << fps;
        EXPECT_FALSE(r->flipY);
    }
    Load(R"({"objects":[{"name":"A","components":[{"type":"SpriteRenderer"},)"
         R"({"type":"SpriteFlipAnimator","framesPerSecond":0}]}]})");
    // Rate 0 means no flipping here, unlike the swap animator, where it means a change on every
    // update.
    Step(20, kDt);
    EXPECT_FALSE(Get<vl::SpriteRenderer>("A")->flipX);
    EXPECT_FALSE(std::isnan(Get<SpriteFlipAnimator>("A")->timer));
}

TEST_F(SpriteAnimators, DirectionalSwapperTurnsCounterClockwiseFromTheWayOfTravel) {
    // The swapper takes the entry a quarter turn counter-clockwise from the heading. Heading right
    // therefore shows the entry for [0,1], which is also the only one with flipX, so the test sees
    // that the flip is applied along with the sprite.
    Load(R"({"objects":[{"id":1,"name":"A","components":[{"type":"SpriteRenderer"},
        {"type":"HeadingRight"},
        {"type":"DirectionalSpriteSwapper","spriteRenderer":{"ref":1},"sprites":[
          {"direction":[1,0],"sprite":"art/effects.png#Puff_0"},
          {"direction":[0,1],"sprite":"art/effects.png#Puff_1","flipX":true},
          {"direction":[-1,0],"sprite":"art/effects.png#Puff_2"},
          {"direction":[0,-1],"sprite":"art/effects.png#Puff_3"}]}]}]})");
    auto* d = Get<DirectionalSpriteSwapper>("A");
    ASSERT_NE(d, nullptr);
    Step();
    EXPECT_EQ(Shown(), "Puff_1");
    EXPECT_TRUE(Get<vl::SpriteRenderer>("A")->flipX);
    EXPECT_EQ(d->PickFor({0, 1}), 2);   // heading up: left is next counter-clockwise
    EXPECT_EQ(d->PickFor({-1, 0}), 3);  // heading left: down
    // With no entries there is nothing to pick, and the update only logs that.
    d->sprites.clear();
    d->UpdateDirection();
    EXPECT_EQ(log->Count(vl::LogLevel::Info, "No sprite directions!"), 1);
}

}  // namespace
}  // namespace game
