// The show countdown: whole minutes and seconds, a minute more on keypad plus, ten seconds
// less on keypad minus, and the start texts once it runs out.
#include <gtest/gtest.h>

#include "engine/input/InputState.h"
#include "engine/ui/Widgets.h"
#include "game/core/KeyInput.h"
#include "game/ui/CountdownTimer.h"
#include "tests/testkit/SceneFixture.h"

namespace game {
namespace {

// Runs the timer in a tiny scene and drives it with keys from its own input state. Press feeds a
// key and steps the world, and the tests then read the two texts the timer writes. Both texts
// begin as "?", which shows whether the timer has touched them.
class CountdownTimerTest : public vl::test::SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        KeyInput::SetSource(&input);
        // The refs 11 and 12 name the Text components, not the objects 1 and 2.
        Load(R"({"objects":[
          {"id":1,"name":"Heading","components":[{"type":"RectTransform"},{"type":"Text","id":11,"text":"?"}]},
          {"id":2,"name":"Time","components":[{"type":"RectTransform"},{"type":"Text","id":12,"text":"?"}]},
          {"name":"Timer","components":[{"type":"CountdownTimer","showStartsText":{"ref":11},
             "timerText":{"ref":12}}]}]})");
        heading = Get<vl::Text>("Heading");
        time = Get<vl::Text>("Time");
        timer = Get<CountdownTimer>("Timer");
        ASSERT_TRUE(heading && time && timer);
    }
    // The key source points at a member of this fixture, so it is withdrawn before the fixture
    // goes away.
    void TearDown() override {
        KeyInput::SetSource(nullptr);
        SceneFixture::TearDown();
    }
    // The world steps once while the key is down. The release gets an input frame of its own
    // without a step, so the next call counts as a new press.
    void Press(SDL_Keycode k) {
        input.BeginFrame();
        input.FeedKey(k, true);
        input.EndEventPump();
        Step();
        input.BeginFrame();
        input.FeedKey(k, false);
        input.EndEventPump();
    }
    vl::InputState input;
    vl::Text* heading = nullptr;
    vl::Text* time = nullptr;
    CountdownTimer* timer = nullptr;
};

TEST_F(CountdownTimerTest, FormatsWholeMinutesAndSeconds) {
    EXPECT_EQ(CountdownTimer::Format(100), "01m, 40s");
    EXPECT_EQ(CountdownTimer::Format(99.99f), "01m, 39s");
    EXPECT_EQ(CountdownTimer::Format(5), "00m, 05s");
    EXPECT_EQ(CountdownTimer::Format(7260), "121m, 00s");  // past an hour the minutes go on
}

TEST_F(CountdownTimerTest, CountsDownAndKeypadMinusTenTimesStartsTheShow) {
    Step();
    EXPECT_EQ(time->text(), "01m, 40s");  // the first frame takes no time
    Step();
    EXPECT_EQ(time->text(), "01m, 39s");
    for (int i = 0; i < 9; ++i) Press(SDLK_KP_MINUS);
    // Nine presses take 90 seconds and their own steps take a little more, leaving just under 10.
    EXPECT_EQ(time->text(), "00m, 09s");
    EXPECT_EQ(heading->text(), "?");
    Press(SDLK_KP_MINUS);
    EXPECT_EQ(heading->text(), "Show starts");
    EXPECT_EQ(time->text(), "any time now!!!");
    Step(30);  // stays there
    EXPECT_EQ(time->text(), "any time now!!!");
    Press(SDLK_KP_PLUS);
    EXPECT_EQ(heading->text(), "The show starts in");
    // Only the minutes are compared: adding 60 to a timer that has run out gives less than a full
    // minute.
    EXPECT_EQ(time->text().substr(0, 4), "00m,");
}

}  // namespace
}  // namespace game
