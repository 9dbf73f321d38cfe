/*
 * Checks reading a timed input script, one JSON object per line, and playing it back into an
 * InputState. Loading gives events sorted by time plus a list of rejected lines; Apply then feeds
 * those whose time has come, between BeginFrame and EndEventPump, where real events would arrive.
 * The parse tests look at the event and error lists, while the apply tests step a Runner frame by
 * frame and read the state, or an InputMap updated from it.
 */
#include "engine/input/InputScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputMap.h"
#include "engine/input/InputState.h"

namespace vl {
namespace {

// Runs frames at a fixed step, applying the script at each frame's start time.
struct Runner {
    InputState state;
    InputScript script;
    // Start time of the next frame to run: Frame uses it first and advances it afterwards. With
    // the 0.1 step the first call plays t = 0 and the third t = 0.2.
    double time = 0.0;
    double step = 0.1;

    void Frame() {
        state.BeginFrame();
        script.Apply(state, time);
        state.EndEventPump();
        // Adding 0.1 three times gives a double slightly above 0.3, so a line at 0.3 is still due
        // on the fourth frame.
        time += step;
    }
};

TEST(InputScriptParse, EveryEventKindReadsBack) {
    InputScript script;
    LogCapture log;
    script.LoadText(R"(# a comment, then a blank line

{"t":0.5,"mouse":"down","x":640,"y":360}
{"t":0.6,"mouse":"up","button":"right"}
{"t":0.7,"mouse":"move","x":1.5,"y":2}
{"t":0.6,"touch":"began","id":3,"x":10,"y":20}
{"t":1,"key":"down","name":"Left Ctrl"}
{"t":1,"key":"up","name":"."}
{"t":1,"wheel":-1}
{"t":1.5,"wheel":0.25,"x":2}
{"t":2,"pad":"down","button":"a"}
{"t":2,"axis":"righttrigger","value":0.5}
)",
                    "all.jsonl");
    EXPECT_TRUE(script.Errors().empty()) << log.Dump();
    const auto& ev = script.Events();
    // Ten lines hold events; the comment and the blank line give neither an event nor an error.
    ASSERT_EQ(ev.size(), 10u);
    using K = InputScript::Kind;
    // Sorted by time; the touch at 0.6 follows the mouse-up at 0.6 it was written after.
    EXPECT_EQ(ev[0].kind, K::MouseButton);
    EXPECT_TRUE(ev[0].down);
    EXPECT_EQ(ev[0].position, glm::vec2(640, 360));
    EXPECT_EQ(ev[1].kind, K::MouseButton);
    EXPECT_EQ(ev[1].code, static_cast<int>(MouseButton::Right));
    // No x and y were written, and the event records that, so playing it can leave the mouse where
    // it is.
    EXPECT_FALSE(ev[1].hasPosition);
    EXPECT_EQ(ev[2].kind, K::Touch);
    EXPECT_EQ(ev[2].id, 3);
    // Lines are counted from 1 and include the comment and the blank one.
    EXPECT_EQ(ev[2].line, 6);
    EXPECT_EQ(ev[3].kind, K::MouseMove);
    EXPECT_EQ(ev[4].code, SDLK_LCTRL);
    EXPECT_EQ(ev[5].code, SDLK_PERIOD);
    EXPECT_FALSE(ev[5].down);
    EXPECT_EQ(ev[6].position, glm::vec2(0, -1));
    EXPECT_EQ(ev[7].position, glm::vec2(2, 0.25f));
    EXPECT_EQ(ev[8].code, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(ev[9].code, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    EXPECT_FLOAT_EQ(ev[9].value, 0.5f);
    EXPECT_DOUBLE_EQ(script.EndTime(), 2.0);
}

TEST(InputScriptParse, BadLinesAreSkippedWithFileAndLineAndTheRestPlays) {
    const char* bad[] = {
        R"({"t":1,"mouse":"down","x":1,"y":2)",            // cut short
        R"([1,2])",                                        // not an object
        R"({"mouse":"down","x":1,"y":2})",                 // no time
        R"({"t":-1,"key":"down","name":"W"})",             // negative time
        R"({"t":1})",                                      // no event
        R"({"t":1,"key":"down","name":"W","wheel":1})",    // two events
        R"({"t":1,"key":"press","name":"W"})",             // bad verb
        R"({"t":1,"key":"down","name":"Wubble"})",         // unknown key
        R"({"t":1,"mouse":"move","x":1})",                 // half a position
        R"({"t":1,"mouse":"down","button":"fourth"})",     // bad button
        R"({"t":1,"touch":"began","id":-2,"x":1,"y":1})",  // bad finger
        R"({"t":1,"touch":"began","id":0})",               // no position
        R"({"t":1,"pad":"down","button":"z"})",            // unknown pad button
        R"({"t":1,"axis":"leftx","value":2})",             // out of range
        R"({"t":1,"axis":"sideways","value":0})",          // unknown axis
        R"({"t":1,"wheel":"up"})",                         // not a number
        R"({"t":1,"key":"down","name":"W","buton":"x"})",  // misspelt field
    };
    // A good line goes first, so bad[i] stands on line i + 2 of the text, and a good one ends it
    // to show that reading goes on past the errors.
    std::string text = "{\"t\":0,\"key\":\"down\",\"name\":\"W\"}\n";
    for (const char* line : bad) text += std::string(line) + "\n";
    text += "{\"t\":3,\"key\":\"up\",\"name\":\"W\"}";  // last line without a newline

    InputScript script;
    LogCapture log;
    script.LoadText(text, "bad.jsonl");
    ASSERT_EQ(script.Errors().size(), std::size(bad)) << log.Dump();
    for (std::size_t i = 0; i < std::size(bad); ++i) {
        EXPECT_EQ(script.Errors()[i].line, static_cast<int>(i) + 2) << bad[i];
    }
    EXPECT_EQ(script.Events().size(), 2u);
    EXPECT_EQ(script.Events()[1].line, static_cast<int>(std::size(bad)) + 2);
    ASSERT_EQ(log.Count(LogLevel::Error), static_cast<int>(std::size(bad)));
    EXPECT_EQ(log.Lines()[0].context, "bad.jsonl:2");
    // Entry 7 is the unknown key; errors are logged in line order, and the text names the
    // offender.
    EXPECT_NE(log.Lines()[7].text.find("Wubble"), std::string::npos);
}

TEST(InputScriptParse, MissingFileIsAnError) {
    InputScript script;
    LogCapture log;
    EXPECT_FALSE(script.LoadFile("/nonexistent/input.jsonl"));
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot open input script"), 1);
    EXPECT_TRUE(script.Finished());
}

TEST(InputScriptApply, EventsLandOnTheFrameWhoseStartReachesTheirTime) {
    Runner r;
    const auto file = std::filesystem::temp_directory_path() / "vl_input_script_test.jsonl";
    {
        std::ofstream out(file);
        out << R"({"t":0.15,"mouse":"down","x":640,"y":360})"
               "\n"
            << R"({"t":0.2,"mouse":"move","x":650,"y":360})"
               "\n"
            << R"({"t":0.35,"mouse":"up"})"
               "\n"
            << R"({"t":0.35,"wheel":1})"
               "\n"
            << R"({"t":0.35,"wheel":0.5})"
               "\n";
    }
    ASSERT_TRUE(r.script.LoadFile(file));
    std::filesystem::remove(file);
    std::vector<std::string> seen;
    // The frame at 0.2 is the first to reach both 0.15 and 0.2, so down and move land together;
    // 0.35 waits for 0.4, where the two wheel lines add up to 1.5.
    for (int i = 0; i < 6; ++i) {
        r.Frame();
        std::string f;
        if (r.state.GetMouseButtonDown(0)) f += "down ";
        if (r.state.GetMouseButton(0)) f += "held ";
        if (r.state.GetMouseButtonUp(0)) f += "up ";
        // to_string gives six decimals; the first three characters of "1.500000" are "1.5".
        if (r.state.MouseScrollDelta().y != 0.0f)
            f += "wheel" + std::to_string(r.state.MouseScrollDelta().y).substr(0, 3);
        seen.push_back(f);
    }
    // Frames start at 0, 0.1, 0.2, 0.3, 0.4, 0.5.
    EXPECT_EQ(seen, (std::vector<std::string>{"", "", "down held ", "held ", "up wheel1.5", ""}));
    EXPECT_EQ(r.state.MousePosition(), glm::vec2(650, 360));  // the up kept the position
    EXPECT_TRUE(r.script.Finished());
}

TEST(InputScriptApply, HugeWheelAndPositionNumbersAreClampedNotOverflowed) {
    Runner r;
    // 3.4e38 still fits in a float, whose largest value is about 3.4028e38; 1e300 does not and is
    // cut to that limit with its sign kept.
    r.script.LoadText(R"({"t":0,"wheel":1e10,"x":-1.8e19}
{"t":0.1,"wheel":3.4e38}
{"t":0.2,"wheel":1e300,"x":-1e300}
{"t":0.3,"mouse":"move","x":1e300,"y":-1e300})",
                      "huge.jsonl");
    ASSERT_TRUE(r.script.Errors().empty());
    r.Frame();
    EXPECT_EQ(r.state.MouseScrollDelta().y, 1e10f);
    EXPECT_EQ(r.state.MouseScrollDelta().x, -1.8e19f);
    r.Frame();
    r.Frame();
    EXPECT_EQ(r.state.MouseScrollDelta().y, std::numeric_limits<float>::max());
    EXPECT_EQ(r.state.MouseScrollDelta().x, -std::numeric_limits<float>::max());
    r.Frame();
    EXPECT_EQ(r.state.MousePosition().x, std::numeric_limits<float>::max());
}

TEST(InputScriptApply, ScriptedTapShowsBeganAndEndedOnSeparateFramesWithItsOwnId) {
    Runner r;
    r.script.LoadText(R"({"t":0.01,"touch":"began","id":2,"x":10,"y":20}
{"t":0.02,"touch":"moved","id":2,"x":12,"y":20}
{"t":0.03,"touch":"ended","id":2,"x":13,"y":21})",
                      "tap.jsonl");
    r.Frame();  // t = 0: nothing yet
    EXPECT_EQ(r.state.GetTouchCount(), 0);
    r.Frame();  // t = 0.1: all three lines are due
    ASSERT_EQ(r.state.GetTouchCount(), 1);
    EXPECT_TRUE(r.state.TouchSupported());
    // The script's own id 2 is reported, not the lowest free one that a finger fed directly would
    // get.
    EXPECT_EQ(r.state.GetTouch(0).fingerId, 2);
    EXPECT_EQ(r.state.GetTouch(0).phase, TouchPhase::Began);
    // Although all three lines were applied in the previous frame, Ended waits for this one, so
    // that Began can be seen. The move is never shown.
    r.Frame();
    EXPECT_EQ(r.state.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(r.state.GetTouch(0).position, glm::vec2(13, 21));
    r.Frame();
    EXPECT_EQ(r.state.GetTouchCount(), 0);
}

TEST(InputScriptApply, PadLinesBringAVirtualPadThatBecomesLastActiveAndDrivesActions) {
    Runner r;
    InputMap map;
    ASSERT_TRUE(map.LoadFile(VL_CONTENT_DIR "/input/bindings.json"));
    std::vector<ControllerInfo> heard;
    r.state.Controllers().Subscribe([&](const ControllerInfo& c) { heard.push_back(c); });
    r.script.LoadText(R"({"t":0.1,"key":"down","name":"W"}
{"t":0.3,"pad":"down","button":"a"}
{"t":0.3,"axis":"leftx","value":-0.6}
{"t":0.5,"pad":"up","button":"a"})",
                      "pad.jsonl");
    r.Frame();
    EXPECT_EQ(r.state.Controllers().Count(), 2u);  // no pad before a pad line
    r.Frame();
    map.Update(r.state, r.time);
    EXPECT_TRUE(heard.empty());  // the keyboard was already the last active controller
    EXPECT_FLOAT_EQ(map.GetAxis("Move Vertical"), 1.0f);
    r.Frame();
    // These are the frames at 0.2 and 0.3: nothing is due in the first, both pad lines in the
    // second.
    r.Frame();
    map.Update(r.state, r.time);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].kind, ControllerKind::Joystick);
    EXPECT_TRUE(heard[0].isVirtual);
    EXPECT_EQ(heard[0].id, r.script.VirtualPad());
    // A virtual pad has no SDL device behind it, so there is no handle to give.
    EXPECT_EQ(r.state.Controllers().LastActiveGameController(), nullptr);
    EXPECT_TRUE(map.GetButtonDown("Tap"));
    // (0.6 - 0.2) / (1 - 0.2) = 0.5 with the table's dead zone of 0.2, and the sign is kept.
    EXPECT_NEAR(map.GetAxis("Move Horizontal"), -0.5f, 1e-5);
    r.Frame();
    r.Frame();
    map.Update(r.state, r.time);
    EXPECT_TRUE(map.GetButtonUp("Tap"));
    EXPECT_EQ(r.state.Controllers().Count(), 3u);  // the same pad all along
}

}  // namespace
}  // namespace vl
