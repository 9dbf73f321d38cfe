// Sprite-swap, toggle and removal triggers tapped through the interaction manager.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "game/interaction/TriggerDestroy.h"
#include "game/interaction/TriggerSpriteSwap.h"
#include "game/interaction/TriggerToggleActive.h"
#include "game/scene/SpriteSwapAnimator.h"
#include "tests/game/interaction/TapFixture.h"

namespace game::test {

namespace {
// Three drawings put the values at index / (count - 1), which gives 0, 0.5 and 1.
const std::string kThree =
    R"("sprites":["art/demo.png#Rock","art/demo.png#Barrel","art/demo.png#Flower"])";
std::string Swap(const std::string& fields) {
    // The renderer starts on Rock, the first drawing of kThree, so the first tap shows Barrel. The
    // fields follow a comma already written here, so they must not be empty or begin with one.
    return R"({"type":"SpriteRenderer","sprite":"art/demo.png#Rock"},{"type":"TriggerSpriteSwap",)" +
           fields + "}";
}
std::string Child(const char* name) {
    // A bare object without components. Several are joined with commas to form the children that
    // Box takes as its last text.
    return std::string(R"({"name":")") + name + R"("})";
}
}  // namespace

using SwapToggle = TapFixture;

TEST_F(SwapToggle, LoopingSwapWrapsAndFiresItsEndAtTheEndOfTheFrameOfTheLastDrawing) {
    Level(Box("Pot", 0, 0, Swap(kThree)));
    auto* swap = Get<TriggerSpriteSwap>("Pot");
    int ends = 0;
    swap->onEnd.AddListener([&] { ++ends; });
    Tap(0, 0);
    EXPECT_EQ(Shown("Pot"), "art/demo.png#Barrel");
    EXPECT_FLOAT_EQ(swap->currentValue(), 0.5f);
    // Called directly because Tap lets a frame end. That would fire the end event before the check
    // that it is still at 0.
    EXPECT_TRUE(swap->TriggerQuickTap());
    EXPECT_EQ(Shown("Pot"), "art/demo.png#Flower");
    EXPECT_FLOAT_EQ(swap->currentValue(), 1);
    EXPECT_EQ(ends, 0) << "not before the end of the frame";
    Frame();
    EXPECT_EQ(ends, 1);
    // From the last drawing the next tap wraps to the first and its value of 0, and the one after
    // moves on as usual.
    Tap(0, 0);
    EXPECT_EQ(Shown("Pot"), "art/demo.png#Rock");
    EXPECT_FLOAT_EQ(swap->currentValue(), 0);
    Tap(0, 0);
    EXPECT_EQ(Shown("Pot"), "art/demo.png#Barrel");
    EXPECT_EQ(Sounds("Tap"), 0) << "each tap reacted: no generic feedback";
}

TEST_F(SwapToggle, NonLoopingSwapStopsOnTheLastDrawingUntilReset) {
    Level(Box("Pot", 0, 0, Swap(kThree + R"(,"loop":false)")));
    auto* swap = Get<TriggerSpriteSwap>("Pot");
    int ends = 0;
    swap->onEnd.AddListener([&] { ++ends; });
    Tap(0, 0);
    Tap(0, 0);
    EXPECT_EQ(Shown("Pot"), "art/demo.png#Flower");
    EXPECT_EQ(ends, 1);
    // Unlike the looping swap, this one refuses further taps on its last drawing. The refusals
    // must not fire the end event again, so the count stays at 1 until the reset.
    EXPECT_FALSE(swap->TriggerQuickTap());
    EXPECT_FALSE(swap->TriggerQuickTap());
    Tap(0, 0);
    EXPECT_EQ(Sounds("Tap"), 1) << "a refused tap gets the generic feedback";
    EXPECT_EQ(Shown("Pot"), "art/demo.png#Flower");
    EXPECT_EQ(ends, 1);
    // The reset restores both the drawing and the value, and lets the sequence run to its end once
    // more.
    swap->ResetToFirstFrame();
    EXPECT_EQ(Shown("Pot"), "art/demo.png#Rock");
    EXPECT_FLOAT_EQ(swap->currentValue(), 0);
    Tap(0, 0);
    Tap(0, 0);
    EXPECT_EQ(ends, 2) << "the end fires again after a reset";
}

TEST_F(SwapToggle, EmptyListsDoNothingAndAnswerFalse) {
    // The capture has to exist before the scene is loaded, because the message about Shade appears
    // without Shade being tapped.
    vl::LogCapture capture;
    Level(Box("Pot", 0, 0, Swap(R"("sprites":[])")) +
          Box("Shuffled", 3, 0, Swap(R"("sprites":[],"randomSpriteOrder":true)")) +
          Box("Lamp", -3, 0, R"({"type":"TriggerToggleActive"})") +
          Box("Bush", 0, 3, R"({"type":"TriggerToggleChildrenActive","oneByOne":true})") +
          Box("Shade", 0, -3, R"({"type":"TriggerToggleColor"})"));
    EXPECT_FALSE(Get<TriggerSpriteSwap>("Pot")->TriggerQuickTap());
    EXPECT_FALSE(Get<TriggerSpriteSwap>("Shuffled")->TriggerQuickTap());
    EXPECT_FALSE(Get<TriggerToggleActive>("Lamp")->TriggerQuickTap());
    EXPECT_FALSE(Get<TriggerToggleChildrenActive>("Bush")->TriggerQuickTap());
    // An empty list leaves the authored drawing in place instead of blanking the renderer.
    EXPECT_EQ(Shown("Pot"), "art/demo.png#Rock");
    EXPECT_TRUE(capture.Contains("No SpriteRenderers to Toggle in: Shade"));
    Tap(0, 0);
    EXPECT_EQ(Sounds("Tap"), 1);
}

TEST_F(SwapToggle, SingleDrawingPublishesNotANumber) {
    Level(Box("Pot", 0, 0, Swap(R"("sprites":["art/demo.png#Rock"])")));
    auto* swap = Get<TriggerSpriteSwap>("Pot");
    EXPECT_TRUE(swap->TriggerQuickTap());
    // With values of index / (count - 1), a single drawing gives 0 / 0. The tap is still accepted,
    // so anything reading this value must cope with NaN. It needs isnan, as NaN compares unequal
    // even to itself.
    EXPECT_TRUE(std::isnan(swap->currentValue()));
    EXPECT_EQ(Shown("Pot"), "art/demo.png#Rock");
}

TEST_F(SwapToggle, ShuffleKeepsEveryDrawing) {
    Level(
        Box("Pot", 0, 0, Swap(R"("randomSpriteOrder":true,"sprites":["a","b","c","d","e","f"])")));
    // This is a copy, so sorting leaves the trigger's own list alone. The shuffled order is
    // random, and only the contents can be compared; a lost or doubled drawing would show up.
    auto sprites = Get<TriggerSpriteSwap>("Pot")->sprites;
    std::sort(sprites.begin(), sprites.end());
    EXPECT_EQ(sprites, (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
}

TEST_F(SwapToggle, SwapAnimatorStartsAndStopsItsAnimators) {
    // Reference 7 points back at Fan itself, whose id is the last argument of Box.
    Level(Box("Fan", 0, 0,
              R"({"type":"SpriteRenderer"},{"type":"SpriteSwapAnimator","playing":false,
                  "frames":["art/effects.png#Puff_0","art/effects.png#Puff_1"]},
                 {"type":"TriggerSpriteSwapAnimator","animators":[{"ref":7}]})",
              "", 7));
    auto* t = Get<TriggerSpriteSwapAnimator>("Fan");
    auto* a = Get<SpriteSwapAnimator>("Fan");
    ASSERT_EQ(t->animators.size(), 1u);
    // The starting state is recorded rather than assumed, so the test checks the flip on each tap
    // and the value that goes with it.
    const bool wasPlaying = a->playing;
    Tap(0, 0);
    EXPECT_NE(a->playing, wasPlaying);
    EXPECT_FLOAT_EQ(t->currentValue(), a->playing ? 1.0f : 0.0f);
    Tap(0, 0);
    EXPECT_EQ(a->playing, wasPlaying);
    // Once repeats are switched off, the taps already made are enough for the next one to be
    // refused.
    t->triggerMultipleTimes = false;
    EXPECT_FALSE(t->TriggerQuickTap());
}

TEST_F(SwapToggle, ToggleActiveHidesAfterCreationAndFlipsOnEachTapOnceIfAsked) {
    Level(
        Box("Lamp", 0, 0, R"({"type":"TriggerToggleActive","objectsToToggle":[{"ref":3}]})",
            R"({"id":3,"name":"Light"})") +
        Box("Torch", 4, 0,
            R"({"type":"TriggerToggleActive","disableOnAwake":false,"once":true,"objectsToToggle":[{"ref":4}]})",
            R"({"id":4,"name":"Flame"})"));
    // The objects are hidden only after creation, so a frame must pass before Light reads as
    // inactive.
    Frame();
    EXPECT_FALSE(Active("Lamp/Light"));
    auto* lamp = Get<TriggerToggleActive>("Lamp");
    EXPECT_FLOAT_EQ(lamp->currentValue(), 0);
    Tap(0, 0);
    EXPECT_TRUE(Active("Lamp/Light"));
    EXPECT_FLOAT_EQ(lamp->currentValue(), 1);
    Tap(0, 0);
    EXPECT_FALSE(Active("Lamp/Light"));
    EXPECT_FLOAT_EQ(lamp->currentValue(), 0);

    auto* torch = Get<TriggerToggleActive>("Torch");
    EXPECT_TRUE(Active("Torch/Flame"));
    // With disableOnAwake off, Flame stays visible and the value starts at 1. The single tap that
    // "once" allows therefore turns it off, and it stays off.
    EXPECT_FLOAT_EQ(torch->currentValue(), 1) << "already visible";
    Tap(4, 0);
    EXPECT_FALSE(Active("Torch/Flame"));
    EXPECT_FLOAT_EQ(torch->currentValue(), 0);
    EXPECT_FALSE(torch->TriggerQuickTap()) << "once";
    EXPECT_FALSE(Active("Torch/Flame"));
}

TEST_F(SwapToggle, AutoBackRefusesTapsWhileOnAndTurnsBackBetweenItsTimes) {
    Level(Box("Lamp", 0, 0,
              R"({"type":"TriggerToggleActiveAutoBack","minAutoBackTime":1,"maxAutoBackTime":2,
                  "objectsToToggle":[{"ref":3}]})",
              R"({"id":3,"name":"Light"})"));
    Frame();
    auto* t = Get<TriggerToggleActiveAutoBack>("Lamp");
    Tap(0, 0);
    EXPECT_TRUE(Active("Lamp/Light"));
    const float now = static_cast<float>(world->time.time);
    // backTime is a point on the game clock, not a duration. The clock is read after Tap has moved
    // it on, so the lower bound needs 0.1 s of slack while the upper one needs none.
    EXPECT_GE(t->backTime, now + 1 - 0.1f);
    EXPECT_LE(t->backTime, now + 2);
    Tap(0, 0);
    EXPECT_EQ(Sounds("Tap"), 1) << "refused while on: generic feedback";
    EXPECT_TRUE(Active("Lamp/Light"));
    // 130 frames are 2.17 s, longer than the 2 s maximum, so the light is off again whatever time
    // was drawn.
    Step(130, 1.0 / 60);
    EXPECT_FALSE(Active("Lamp/Light"));
    EXPECT_FLOAT_EQ(t->currentValue(), 0);
    Tap(0, 0);
    EXPECT_TRUE(Active("Lamp/Light")) << "taps again once back";
}

TEST_F(SwapToggle, ChildrenOneByOneCycleFromTheKeptFirstChild) {
    Level(Box("Bush", 0, 0,
              R"({"type":"TriggerToggleChildrenActive","oneByOne":true,"keepFirstEnabled":true})",
              Child("A") + "," + Child("B") + "," + Child("C")));
    Frame();
    auto visible = [&] {
        std::string s;
        // Index 5 is the letter after "Bush/", so the result spells out the visible children. Two
        // at once would give "AB" and fail the comparison.
        for (const char* c : {"Bush/A", "Bush/B", "Bush/C"})
            if (Active(c)) s += c[5];
        return s;
    };
    EXPECT_EQ(visible(), "A");
    // A is already showing, so the first tap moves on to B. The third wraps back to A, and the
    // fourth shows that the cycle carries on.
    const char* expected[] = {"B", "C", "A", "B"};
    for (const char* e : expected) {
        Tap(0, 0);
        EXPECT_EQ(visible(), e);
    }
    EXPECT_FLOAT_EQ(Get<TriggerToggleChildrenActive>("Bush")->currentValue(), 0)
        << "one by one leaves the value alone";
}

TEST_F(SwapToggle, ChildrenToggleModeFlipsAllOnce) {
    Level(Box("Bush", 0, 0, R"({"type":"TriggerToggleChildrenActive","once":true})",
              Child("A") + "," + Child("B")));
    Frame();
    // Without keepFirstEnabled the children start hidden. One tap then shows both together, and
    // "once" makes the next one refuse.
    EXPECT_FALSE(Active("Bush/A"));
    auto* t = Get<TriggerToggleChildrenActive>("Bush");
    Tap(0, 0);
    EXPECT_TRUE(Active("Bush/A"));
    EXPECT_TRUE(Active("Bush/B"));
    EXPECT_FLOAT_EQ(t->currentValue(), 1);
    EXPECT_FALSE(t->TriggerQuickTap());
}

TEST_F(SwapToggle, ColorToggleStartsAsASilhouetteAndLightsUp) {
    Level(Box("Shade", 0, 0,
              R"({"type":"SpriteRenderer","sprite":"art/demo.png#Rock"},
                 {"type":"TriggerToggleColor","spriteRenderersToToggle":[{"ref":5}]})",
              "", 5));
    Frame();
    auto* sr = Get<vl::SpriteRenderer>("Shade");
    // The trigger blackens the renderer before any tap; reference 5 is Shade's own renderer. Taps
    // then alternate between white, with value 1, and black.
    EXPECT_EQ(sr->color, vl::Color::Black());
    Tap(0, 0);
    EXPECT_EQ(sr->color, vl::Color::White());
    EXPECT_FLOAT_EQ(Get<TriggerToggleColor>("Shade")->currentValue(), 1);
    Tap(0, 0);
    EXPECT_EQ(sr->color, vl::Color::Black());
}

TEST_F(SwapToggle, DelayedDestroyTappedTwiceRemovesOnceAfterTheDelayFromTheFirstTap) {
    Level(Box(
        "Nut", 0, 0,
        R"({"type":"TriggerDestroy","objectToDestroy":{"ref":8},"delayed":true,"delayTime":0.5})",
        "", 8));
    auto* t = Get<TriggerDestroy>("Nut");
    Tap(0, 0);
    // The second tap is refused while the removal is pending, so only the first one schedules it.
    EXPECT_FALSE(t->TriggerQuickTap());
    Step(20, 1.0 / 60);  // 0.33 s
    ASSERT_NE(Find("Nut"), nullptr);
    // 20 + 12 frames are 0.53 s, past the 0.5 s delay. The trigger sits on the removed object, so
    // its pointer must not be used from here on.
    Step(12, 1.0 / 60);
    EXPECT_EQ(Find("Nut"), nullptr);
}

TEST_F(SwapToggle, DestroyTriggerRemovedWhileItsDelayIsPendingLeavesTheObject) {
    Level(
        Box("Nut", 0, 0,
            R"({"type":"TriggerDestroy","objectToDestroy":{"ref":9},"delayed":true,"delayTime":0.2})") +
        R"(,{"id":9,"name":"Shell"})");
    Tap(0, 0);
    // Destroys the trigger component alone. Shell is a separate object whose removal was pending,
    // and the 30 frames, 0.5 s, outlast the 0.2 s delay.
    world->Destroy(Get<TriggerDestroy>("Nut"));
    Step(30, 1.0 / 60);
    EXPECT_NE(Find("Shell"), nullptr);
}

TEST_F(SwapToggle, SetSortOrderBringsSpritesInFrontOfItsOwnOnce) {
    Level(Box("Card", 0, 0,
              R"({"type":"SpriteRenderer","sortingOrder":4},
                 {"type":"TriggerSetSortOrder","push":true,"renderersToSort":[{"ref":11}]})") +
          R"(,{"id":11,"name":"Other","components":[{"type":"SpriteRenderer","sortingOrder":0}]})");
    Tap(0, 0);
    // The card's own order is 4, so the other sprite moves from 0 to 4 + 1 = 5. A second tap is
    // refused.
    EXPECT_EQ(Get<vl::SpriteRenderer>("Other")->sortingOrder, 5);
    EXPECT_FALSE(Get<TriggerSetSortOrder>("Card")->TriggerQuickTap());
}

}  // namespace game::test
