/*
 * Checks how an InputMap turns raw input into named actions, and how it reads its binding tables.
 * The fixture loads the game's own bindings.json, then each Frame feeds an InputState, moves a
 * clock on and calls map.Update, after which the tests ask for buttons and axes by name. Update
 * comes after EndEventPump, so that it sees the whole frame's input. The InputMapLoad tests do
 * without the fixture and load small tables from text, with LogCapture counting the errors.
 */
#include "engine/input/InputMap.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/input/InputState.h"

namespace vl {
namespace {

class InputMapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LogCapture log;
        ASSERT_TRUE(map.LoadFile(VL_CONTENT_DIR "/input/bindings.json"));
        // A true result is not enough: a bad binding can be logged and skipped while the load
        // still succeeds, so the log must hold no errors too.
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
    }
    // Runs one frame at 60 per second. The clock moves before Update, so a press is stamped with
    // the value time has once Frame returns.
    void Frame(const std::function<void()>& feed = {}) {
        s.BeginFrame();
        if (feed) feed();
        s.EndEventPump();
        time += 1.0 / 60.0;
        map.Update(s, time);
    }

    InputState s;
    InputMap map;
    double time = 0.0;
};

TEST_F(InputMapTest, DefaultTableHasEveryActionTheGameReads) {
    for (const char* name :
         {"Tap", "Zoom", "Zoom In", "Zoom Out", "Move Horizontal", "Move Vertical",
          "Move Multiplier", "UICancel", "UISubmit", "Next Area", "Previous Area",
          "UIVerticalSecondary", "UIHorizontalSecondary", "UIHorizontal", "UIVertical",
          "Cursor Horizontal", "Cursor Vertical", "Pause", "tvOS-TouchAreaClick"}) {
        const InputMap::ActionId id = map.Find(name);
        ASSERT_NE(id, InputMap::kNoAction) << name;
        EXPECT_FALSE(map.ActionAt(id).bindings.empty()) << name;
    }
    EXPECT_FLOAT_EQ(map.DeadZone(), 0.2f);
}

TEST_F(InputMapTest, KeyboardMovementGivesUnitAxesAndOppositeKeysCancel) {
    Frame([&] { s.FeedKey(SDLK_w, true); });
    EXPECT_FLOAT_EQ(map.GetAxis("Move Vertical"), 1.0f);
    EXPECT_FLOAT_EQ(map.GetAxis("Move Horizontal"), 0.0f);
    // W is still down, so +1 and -1 meet and give 0. Releasing W in the next frame leaves S alone
    // at -1.
    Frame([&] { s.FeedKey(SDLK_s, true); });
    EXPECT_FLOAT_EQ(map.GetAxis("Move Vertical"), 0.0f);
    Frame([&] {
        s.FeedKey(SDLK_w, false);
        s.FeedKey(SDLK_LEFT, true);
    });
    EXPECT_FLOAT_EQ(map.GetAxis("Move Vertical"), -1.0f);
    EXPECT_FLOAT_EQ(map.GetAxis("Move Horizontal"), -1.0f);
    // A stick and a key together still stay within -1..1.
    const ControllerId pad = s.Controllers().AttachVirtualPad("pad");
    // The left arrow is still held and asks for -1 as well; the result stays at -1 rather than -2.
    Frame([&] { s.FeedPadAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -1.0f); });
    EXPECT_FLOAT_EQ(map.GetAxis("Move Horizontal"), -1.0f);
}

TEST_F(InputMapTest, PadStickDrivesMoveAxesThroughTheDeadZone) {
    const ControllerId pad = s.Controllers().AttachVirtualPad("pad");
    struct Case {
        float stick;
        float expected;
    };
    // The part of the range beyond the 0.2 dead zone is stretched back to 0..1 and keeps its sign:
    // 0.6 gives (0.6 - 0.2) / (1 - 0.2) = 0.5, 1.0 stays 1.0, and 0.2 itself still gives 0.
    for (const Case& c : {Case{0.0f, 0.0f}, Case{0.1f, 0.0f}, Case{0.2f, 0.0f}, Case{-0.15f, 0.0f},
                          Case{0.6f, 0.5f}, Case{-0.6f, -0.5f}, Case{1.0f, 1.0f}}) {
        Frame([&] { s.FeedPadAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, c.stick); });
        EXPECT_NEAR(map.GetAxis("Move Horizontal"), c.expected, 1e-5) << c.stick;
        // The raw reading skips the dead zone, so 0.1 comes back as 0.1.
        EXPECT_NEAR(map.GetAxisRaw("Move Horizontal"), c.stick, 1e-5) << c.stick;
    }
    // SDL's y axis points down; pushing the stick up moves up.
    Frame([&] { s.FeedPadAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -1.0f); });
    EXPECT_FLOAT_EQ(map.GetAxis("Move Vertical"), 1.0f);
    // A disabled pad drives nothing.
    s.Controllers().SetEnabled(pad, false);
    // The stick has not moved back; the axis falls to 0 at the next Update because the pad no
    // longer counts.
    Frame();
    EXPECT_FLOAT_EQ(map.GetAxis("Move Vertical"), 0.0f);
}

// The edges belong to the action, not to its sources: down comes with the first source pressed and
// up with the last one released.
TEST_F(InputMapTest, ButtonEdgesLastOneFrameAndHeldTimeCounts) {
    const ControllerId pad = s.Controllers().AttachVirtualPad("pad");
    Frame([&] { s.FeedMouseButton(0, true, {10, 10}); });
    EXPECT_TRUE(map.GetButtonDown("Tap"));
    EXPECT_TRUE(map.GetButton("Tap"));
    const double downAt = time;
    Frame([&] { s.FeedPadButton(pad, SDL_CONTROLLER_BUTTON_A, true); });  // second source
    EXPECT_FALSE(map.GetButtonDown("Tap"));
    Frame([&] { s.FeedMouseButton(0, false, {10, 10}); });  // pad still holds it
    EXPECT_FALSE(map.GetButtonUp("Tap"));
    EXPECT_TRUE(map.GetButton("Tap"));
    // Two frames have passed since the press, so about 0.033 s; the second source joining did not
    // restart the count.
    EXPECT_NEAR(map.GetButtonTimePressed("Tap"), time - downAt, 1e-9);
    Frame([&] { s.FeedPadButton(pad, SDL_CONTROLLER_BUTTON_A, false); });
    EXPECT_TRUE(map.GetButtonUp("Tap"));
    EXPECT_FALSE(map.GetButton("Tap"));
    EXPECT_DOUBLE_EQ(map.GetButtonTimePressed("Tap"), 0.0);
    Frame();
    EXPECT_FALSE(map.GetButtonUp("Tap"));

    // A press and release between two frames is still one frame with both edges.
    Frame([&] {
        s.FeedKey(SDLK_ESCAPE, true);
        s.FeedKey(SDLK_ESCAPE, false);
    });
    EXPECT_TRUE(map.GetButtonDown("UICancel"));
    EXPECT_TRUE(map.GetButtonUp("UICancel"));
    EXPECT_FALSE(map.GetButton("UICancel"));
    EXPECT_FALSE(map.AnyButton());
}

TEST_F(InputMapTest, WheelAndTriggersDriveZoomForOneFrame) {
    Frame([&] { s.FeedScroll({0, 0.5f}, {0, 0}); });
    EXPECT_FLOAT_EQ(map.GetAxis("Zoom"), 0.5f);
    Frame();
    // Wheel movement belongs to one frame, so a frame without input brings the axis back to 0.
    EXPECT_FLOAT_EQ(map.GetAxis("Zoom"), 0.0f);
    const ControllerId pad = s.Controllers().AttachVirtualPad("pad");
    Frame([&] { s.FeedPadAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f); });
    EXPECT_FLOAT_EQ(map.GetAxis("Zoom"), -1.0f);
}

TEST_F(InputMapTest, DisabledKeyboardDrivesNoAction) {
    s.Controllers().SetEnabled(kKeyboardController, false);
    Frame([&] { s.FeedKey(SDLK_w, true); });
    EXPECT_TRUE(s.GetKey(SDLK_w));  // raw keys still answer
    EXPECT_FLOAT_EQ(map.GetAxis("Move Vertical"), 0.0f);
}

TEST_F(InputMapTest, UnknownActionWarnsOnceAndAnswersNothing) {
    LogCapture log;
    Frame([&] { s.FeedKey(SDLK_w, true); });
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(map.GetButton("Jump"));
        EXPECT_FALSE(map.GetButtonDown("Jump"));
        EXPECT_FLOAT_EQ(map.GetAxis("Jump"), 0.0f);
    }
    EXPECT_FLOAT_EQ(map.GetAxis("Dash"), 0.0f);
    // Nine queries for the same unknown name produce one warning; "Dash" is a different name and
    // gets its own.
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"Jump\""), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"Dash\""), 1);
}

TEST(InputMapLoad, BadBindingsAreSkippedWithTheirSourceAndBadTablesRefused) {
    InputMap map;
    LogCapture log;
    ASSERT_TRUE(map.LoadText(R"({"deadZone": 0.1, "actions": [
        {"name": "Jump", "bindings": [{"key": "Space"}, {"key": "Spaec"}, {"pad": "z"},
                                      {"key": "A", "mouse": "left"}, {"axis": "leftx", "deadZone": 2}]},
        {"name": "Jump", "bindings": []},
        {"kind": "axis"},
        {"name": "Look", "kind": "stick"}
    ]})",
                             "test.json"));
    EXPECT_EQ(map.ActionCount(), 1u);
    EXPECT_EQ(map.ActionAt(map.Find("Jump")).bindings.size(), 1u);
    EXPECT_FLOAT_EQ(map.DeadZone(), 0.1f);
    // Four of the errors come from Jump's bindings (the misspelt key, pad button z, key and mouse
    // in one binding, a dead zone of 2) and three from refused actions: the second Jump, the one
    // without a name and the one of kind "stick".
    EXPECT_EQ(log.Count(LogLevel::Error), 7) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Error, "\"Spaec\""), 1);
    for (const LogLine& line : log.Lines()) EXPECT_EQ(line.context, "test.json");

    // A file that is not a table leaves the map as it was.
    EXPECT_FALSE(map.LoadText("{\"actions\": 3}", "broken.json"));
    EXPECT_FALSE(map.LoadText("not json", "broken.json"));
    EXPECT_NE(map.Find("Jump"), InputMap::kNoAction);
}

TEST(InputMapLoad, WrongTypesAndOutOfRangeNumbersSkipTheBindingNotTheFile) {
    InputMap map;
    LogCapture log;
    ASSERT_TRUE(map.LoadText(R"({"deadZone": 1e40, "actions": [
        {"name": "Zoom", "kind": 5, "bindings": [{"wheel": "y"}]},
        {"name": "Jump", "bindings": [{"key": "Space", "scale": 1e40}, {"key": "A", "deadZone": "x"},
                                      {"key": "B"}]},
        {"name": 3}
    ]})",
                             "types.json"))
        << log.Dump();
    EXPECT_EQ(map.ActionCount(), 1u);
    // Key B is the one left: 1e40 does not fit in a float and "x" is not a number, and each
    // mistake costs just its own binding.
    EXPECT_EQ(map.ActionAt(map.Find("Jump")).bindings.size(), 1u);
    // The table's own 1e40 is out of range as well, so the default is used and the load goes on.
    EXPECT_FLOAT_EQ(map.DeadZone(), InputMap::kDefaultDeadZone);
    EXPECT_EQ(log.Count(LogLevel::Error, "kind must be button or axis"), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Error, "\"scale\" must be a number"), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Error, "it needs a \"name\""), 1) << log.Dump();
}

}  // namespace
}  // namespace vl
