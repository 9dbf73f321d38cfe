// Pointer input through the engine: a scene, frames on a controlled clock, and touches and
// the mouse fed into the process-wide input state in the frame's input phase.
#include <functional>
#include <tuple>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderComponents.h"
#include "game/input/Inp.h"
#include "tests/game/input/InpFixture.h"

namespace game::test {

using vl::TouchPhase;
using vl::Vec2;

// Reads the first pointer's verdicts during the update pass, the way gameplay code does.
class PointerReader : public vl::Behaviour {
    VL_TYPE(PointerReader, vl::Behaviour)
  public:
    static void Reflect(vl::TypeBuilder<PointerReader>&) {}
    // Each verdict is copied while the frame is running, so a test reads from these fields what
    // gameplay saw in that update, not what a later query would answer.
    void Update() override {
        Inp* inp = Inp::ut();
        down = inp->firstDown();
        up = inp->firstUp();
        quickTap = inp->firstQuickTap();
        pastQuickTap = inp->firstIsPastQuickTap();
        position = inp->firstPosition();
    }
    bool down = false, up = false, quickTap = false, pastQuickTap = false;
    Vec2 position{0, 0};
};
VL_REGISTER_TYPE(PointerReader)

TEST_F(InpFixture, FirstUseCreatesItsOwnObjectAndAnswersWithThisFrame) {
    Load(R"({"objects":[{"name":"Level"}]})");
    // The finger lands in a frame that runs while no Inp object exists. The first call to ut()
    // below therefore has to take its sample from a frame that has already run.
    Frame([](vl::InputState& s) { Finger(s, TouchPhase::Began, 0, {300, 200}); });
    ASSERT_FALSE(Inp::instance);

    Inp* inp = Inp::ut();
    ASSERT_NE(inp, nullptr);
    EXPECT_EQ(inp->gameObject()->name(), "Inp.ut");
    EXPECT_TRUE(inp->any());
    EXPECT_TRUE(inp->firstDown());
    EXPECT_EQ(inp->firstPosition(), Vec2(300, 200));
    // A count of 1 shows that creating the object also sampled the current frame. With no sample
    // there would be no position to answer and firstDown would miss the press.
    EXPECT_EQ(inp->firstHistoryCount(), 1);
    EXPECT_EQ(Inp::ut(), inp);

    // The regular update takes over from the next frame: one sample per frame, no more.
    Frame([](vl::InputState& s) { Finger(s, TouchPhase::Moved, 0, {310, 200}); });
    EXPECT_EQ(inp->firstHistoryCount(), 2);
    EXPECT_EQ(inp->firstPosition(), Vec2(310, 200));

    // It outlives the scene, and a second one arriving with a scene removes itself.
    Load(R"({"objects":[{"name":"Other","components":[{"type":"Inp"}]}]})", "Other");
    Frame();
    EXPECT_EQ(Inp::instance.get(), inp);
    EXPECT_EQ(Get<Inp>("Other"), nullptr);
    // No event was fed in this last frame, yet the count goes from 2 to 3: a finger that merely
    // rests is still sampled once a frame, and the scene change neither dropped the history nor
    // added to it.
    EXPECT_EQ(inp->firstHistoryCount(), 3);
}

// Press, hold for `hold` seconds while travelling `travel` pixels, then release at once.
struct TapCase {
    const char* name;
    bool mouse;
    // Passed as the time step of the frame after the press, so the reader sees the pointer held
    // for this long.
    double hold;
    float travel;
    // The two expected verdicts are not opposites. At exactly 0.4 s or exactly 20 px both are
    // false, and the table has rows for that case.
    bool pastWhileHeld;
    bool quickTap;
};

// A quick tap must stay below both limits, 0.4 s and 20 px, while being past it takes more than
// one of them. So 0.39 s with 19 px is a tap, 21 px after 0.1 s is past, and a value right on a
// limit is neither.
TEST_F(InpFixture, QuickTapLimitsAreStrictOnBothSides) {
    const TapCase cases[] = {
        {"touch 0.39 s 19 px", false, 0.39, 19, false, true},
        {"touch 0.41 s", false, 0.41, 0, true, false},
        {"touch exactly 0.4 s", false, 0.4, 0, false, false},
        {"touch exactly 20 px", false, 0.1, 20, false, false},
        {"touch 21 px", false, 0.1, 21, true, false},
        {"mouse 0.39 s 19 px", true, 0.39, 19, false, true},
        {"mouse 0.41 s", true, 0.41, 0, true, false},
        {"mouse exactly 0.4 s", true, 0.4, 0, false, false},
        {"mouse exactly 20 px", true, 0.1, 20, false, false},
    };
    Load(R"({"objects":[{"name":"Reader","components":[{"type":"PointerReader"}]}]})");
    auto* reader = Get<PointerReader>("Reader");
    Frame();  // time 0
    Frame({}, 0.75);
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec2 start{400, 300};
        // Travel runs along x alone, so the distance equals the number in the table: 19 px moves
        // the pointer from (400, 300) to (419, 300).
        const Vec2 end = start + Vec2{c.travel, 0};
        Frame([&](vl::InputState& s) {
            if (c.mouse)
                s.FeedMouseButton(0, true, start);
            else
                Finger(s, TouchPhase::Began, 0, start);
        });
        EXPECT_TRUE(reader->down);
        EXPECT_FALSE(reader->pastQuickTap);
        // The move arrives in the frame that comes `hold` seconds after the press, so time and
        // distance reach their final values together and the verdict read after it covers both.
        Frame(
            [&](vl::InputState& s) {
                if (c.mouse)
                    s.FeedMouseMove(end);
                else
                    Finger(s, TouchPhase::Moved, 0, end);
            },
            c.hold);
        EXPECT_EQ(reader->pastQuickTap, c.pastWhileHeld);
        // A step of zero seconds releases the pointer without adding to the hold. The tap is thus
        // judged on the same time and distance as the verdict above; an ordinary frame would turn
        // 0.39 s into more than 0.4 s.
        Frame(
            [&](vl::InputState& s) {
                if (c.mouse)
                    s.FeedMouseButton(0, false, end);
                else
                    Finger(s, TouchPhase::Ended, 0, end);
            },
            0);
        EXPECT_TRUE(reader->up);
        EXPECT_EQ(reader->quickTap, c.quickTap);
        // An empty frame retires the released pointer before the next row presses again with the
        // same finger id or button. It also shows the idle answer: with nothing down, the pointer
        // counts as past a quick tap.
        Frame({}, 0.75);
        EXPECT_TRUE(reader->pastQuickTap) << "nothing is down";
        EXPECT_FALSE(Inp::ut()->any());
    }
}

TEST_F(InpFixture, EndedTouchStaysReadableForItsLastFrameOnly) {
    Load(R"({"objects":[]})");
    Inp* inp = nullptr;
    Frame([](vl::InputState& s) { Finger(s, TouchPhase::Began, 0, {100, 100}); });
    inp = Inp::ut();
    Frame([](vl::InputState& s) { Finger(s, TouchPhase::Moved, 0, {120, 100}); });
    Frame([](vl::InputState& s) { Finger(s, TouchPhase::Ended, 0, {130, 100}); });
    EXPECT_TRUE(inp->any());
    EXPECT_TRUE(inp->firstUp());
    // The finger lifted at 130, but the release frame adds no sample, so the position stays at the
    // 120 of the frame before.
    EXPECT_EQ(inp->Position(0), Vec2(120, 100)) << "the last sample while down";
    // The duration does run on into the release frame: pressed in the first frame, released two
    // frames of 1/60 s later.
    EXPECT_EQ(inp->firstDownDuration(), static_cast<float>(2.0 / 60.0));
    // The next update drops both the press and the history, after which the queries for the first
    // pointer fall back to zero instead of keeping their last values.
    Frame();
    EXPECT_FALSE(inp->any());
    EXPECT_FALSE(inp->HasHistory(0));
    EXPECT_FALSE(inp->HasPress(0));
    EXPECT_EQ(inp->firstDownDuration(), 0.0f);
    EXPECT_EQ(inp->firstHistoryCount(), 0);
}

TEST_F(InpFixture, DeltasStartAtZeroAndSamplesNeedThreeSamples) {
    Load(R"({"objects":[]})");
    Frame([](vl::InputState& s) { Finger(s, TouchPhase::Began, 0, {100, 50}); });
    Inp* inp = Inp::ut();
    EXPECT_EQ(inp->DeltaPosition(0), Vec2(0, 0));
    EXPECT_EQ(inp->firstDeltaPosition(), Vec2(0, 0));
    // One sample gives no step to measure, so the delta and the averaged delta are both zero in
    // the frame of the press.
    EXPECT_EQ(inp->DeltaPositionSample(0, 3), Vec2(0, 0));

    const float xs[] = {110, 130, 160, 200};
    // The averaged delta covers up to three steps and divides by the number it used. Samples 100,
    // 110, 130 give (130 - 100) / 2 = 15, adding 160 gives (160 - 100) / 3 = 20, and adding 200
    // gives (200 - 110) / 3 = 30. The first row is zero because two samples are too few.
    const Vec2 expectedSample[] = {{0, 0}, {15, 0}, {20, 0}, {30, 0}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const float x = xs[i];
        Frame([x](vl::InputState& s) { Finger(s, TouchPhase::Moved, 0, {x, 50}); });
        // Before the first move the finger was at 100, where it went down; after that the previous
        // entry of the table is the previous position.
        const float before = i == 0 ? 100 : xs[i - 1];
        EXPECT_EQ(inp->firstDeltaPosition(), Vec2(x - before, 0));
        EXPECT_EQ(inp->firstPreviousPosition(), Vec2(before, 50));
        EXPECT_EQ(inp->DeltaPositionSample(0, 3), expectedSample[i]);
    }
    EXPECT_EQ(inp->DeltaPositionSample(5, 3), Vec2(0, 0)) << "an id without history";
}

TEST_F(InpFixture, MousePressRestartsTheHistoryAtTwoSamples) {
    Load(R"({"objects":[]})");
    Frame([](vl::InputState& s) { s.FeedMouseMove({10, 10}); });
    Inp* inp = Inp::ut();
    for (float x : {20.0f, 30.0f, 40.0f})
        Frame([x](vl::InputState& s) { s.FeedMouseMove({x, 10}); });
    EXPECT_EQ(inp->firstHistoryCount(), 0) << "nothing is down while hovering";
    // The loop's three hover frames add one sample each, so the mouse's history already held two
    // when they began. The history is kept under the mouse's own id although no first pointer is
    // down.
    EXPECT_EQ(inp->HistoryCount(Inp::mouseId), 5);

    Frame([](vl::InputState& s) { s.FeedMouseButton(0, true, {50, 10}); });
    EXPECT_TRUE(inp->firstDown());
    // The press throws away the older hover samples and keeps two: the last hover at 40 and the
    // press at 50. That leaves a previous position to take a delta from in the very first frame of
    // the press.
    EXPECT_EQ(inp->firstHistoryCount(), 2);
    EXPECT_EQ(inp->firstPreviousPosition(), Vec2(40, 10));
    // Asking further back stops at the hover just before the press.
    EXPECT_EQ(inp->PreviousPosition(Inp::mouseId, 10), Vec2(40, 10));

    // Released: the start record goes with the next update, the hover history stays.
    Frame([](vl::InputState& s) { s.FeedMouseButton(0, false, {50, 10}); });
    EXPECT_TRUE(inp->firstUp());
    Frame([](vl::InputState& s) { s.FeedMouseMove({60, 10}); });
    EXPECT_FALSE(inp->any());
    // Two samples from the press, one from the release frame and one from the hover at 60.
    // Releasing the button does not restart the history as pressing it does.
    EXPECT_EQ(inp->HistoryCount(Inp::mouseId), 4);
    EXPECT_EQ(inp->Position(Inp::mouseId), Vec2(60, 10));
}

TEST_F(InpFixture, PreviousPositionBeyondTheRingIsClamped) {
    Load(R"({"objects":[]})");
    Frame([](vl::InputState& s) { Finger(s, TouchPhase::Began, 0, {0, 0}); });
    Inp* inp = Inp::ut();
    // Each sample's x equals its number, so a position read back tells directly how old the sample
    // is.
    for (int i = 1; i < 5; ++i)
        Frame([i](vl::InputState& s) { Finger(s, TouchPhase::Moved, 0, {float(i), 0}); });
    // Five samples: the oldest valid one.
    EXPECT_EQ(inp->PreviousPosition(0, 40), Vec2(0, 0));
    // Counted here, when exactly one request has gone too far back. More of them follow below.
    EXPECT_EQ(log->Count(vl::LogLevel::Error,
                         "You can't go back further than or as far away as "
                         "the touch history!"),
              1);
    for (int i = 5; i < 40; ++i)
        Frame([i](vl::InputState& s) { Finger(s, TouchPhase::Moved, 0, {float(i), 0}); });
    // Forty samples through a ring of thirty: the newest is 39, 29 back is 10.
    EXPECT_EQ(inp->firstHistoryCount(), 30);
    EXPECT_EQ(inp->PreviousPosition(0, 40), Vec2(10, 0));
    // 29 steps back is the furthest a ring of thirty can answer, and it gives the same sample as
    // the clamped request for 40.
    EXPECT_EQ(inp->PreviousPosition(0, 29), Vec2(10, 0));
    EXPECT_EQ(inp->PreviousPosition(0, 3), Vec2(36, 0));
    // The newest three steps run from 36 to 39, so the average is (39 - 36) / 3 = 1.
    EXPECT_EQ(inp->DeltaPositionSample(0, 3), Vec2(1, 0));
}

TEST_F(InpFixture, PauseDropsEveryFinger) {
    vl::Screen::SetTouchSupported(true);
    Load(R"({"objects":[]})");
    Frame([](vl::InputState& s) { Finger(s, TouchPhase::Began, 0, {100, 100}); });
    Inp* inp = Inp::ut();
    Frame();
    ASSERT_TRUE(inp->any());

    // The checks follow with no frame in between: pausing itself must clear the pointers, because
    // no update can be counted on while the game is away.
    world->SetApplicationPaused(true);
    EXPECT_FALSE(inp->any());
    EXPECT_TRUE(inp->PointerCount() == 0);
    // While the game is away the platform ends the finger.
    Frame([](vl::InputState& s) { s.CancelAllTouches(); });
    // The finger was cancelled before the game resumes, so the first frame back has nothing left
    // to pick up again.
    world->SetApplicationPaused(false);
    Frame();
    EXPECT_FALSE(inp->any());

    // A new finger after the pause must start a press of its own, which shows that the pause left
    // nothing behind that blocks input.
    Frame([](vl::InputState& s) { Finger(s, TouchPhase::Began, 1, {200, 100}); });
    EXPECT_TRUE(inp->any());
    EXPECT_TRUE(inp->firstDown());
}

TEST_F(InpFixture, TouchSuppressesTheMouse) {
    Load(R"({"objects":[]})");
    Frame([](vl::InputState& s) { s.FeedMouseMove({10, 10}); });
    Inp* inp = Inp::ut();
    // Taken before the finger lands, as the mark that the mouse's history must not move past while
    // touch is active.
    const int mouseSamples = inp->HistoryCount(Inp::mouseId);

    // Both presses arrive in the same frame, so the choice between them cannot come from which was
    // seen first in an earlier frame.
    Frame([](vl::InputState& s) {
        Finger(s, TouchPhase::Began, 0, {500, 400});
        s.FeedMouseButton(0, true, {20, 20});
    });
    EXPECT_TRUE(inp->firstDown());
    EXPECT_EQ(inp->firstPosition(), Vec2(500, 400));
    EXPECT_EQ(inp->HistoryCount(Inp::mouseId), mouseSamples) << "mouse not sampled";
    EXPECT_FALSE(inp->HasPress(Inp::mouseId)) << "the press is not the mouse's";

    // Once the finger is gone the mouse is the pointer again.
    Frame([](vl::InputState& s) { Finger(s, TouchPhase::Ended, 0, {500, 400}); });
    // This has to be a frame of its own: an ended touch is still readable in the frame it lifts,
    // and the mouse takes over in the one after.
    Frame([](vl::InputState& s) { s.FeedMouseMove({30, 30}); });
    EXPECT_EQ(inp->firstPosition(), Vec2(30, 30));
}

TEST_F(InpFixture, OverWidgetAnswersFollowTheActivePointer) {
    // The widget types have to be registered before a scene that names them is loaded.
    UseInterface();
    // A 200-pixel square in the middle of the 1280 x 720 screen: x 540..740, y 260..460.
    Load(R"({"objects":[{"name":"Level"}]})");
    Frame([](vl::InputState& s) { s.FeedMouseMove({640, 360}); });
    Inp* inp = Inp::ut();
    Frame();
    EXPECT_FALSE(inp->isOverUI()) << "without an event system nothing is over a widget";

    Load(R"({"objects":[{"name":"ES","components":[{"type":"EventSystem"}]},
        {"name":"Canvas","components":[{"type":"Canvas"},{"type":"RectTransform"}],
         "children":[{"name":"Panel","components":[
            {"type":"RectTransform","sizeDelta":[200,200]},{"type":"Image"}]}]}]})",
         "Interface");
    // The interface is synced in the render phase, so one frame brings the new widgets in and a
    // second samples the pointer against them.
    Frame();
    Frame();
    EXPECT_TRUE(inp->isOverUI());
    EXPECT_TRUE(inp->IsOverUI(7)) << "with only the mouse, any id answers the mouse's flag";
    // A press takes its answer from a raycast at the press position.
    Frame([](vl::InputState& s) { s.FeedMouseButton(0, true, {100, 100}); });
    // The hover in the frame before was over the square at (640, 360). An answer left over from it
    // would be true; (100, 100) lies outside, so the answer must belong to the press.
    EXPECT_FALSE(inp->isOverUI());
    Frame([](vl::InputState& s) { s.FeedMouseButton(0, false, {100, 100}); });

    Frame([](vl::InputState& s) {
        Finger(s, TouchPhase::Began, 0, {100, 360});
        Finger(s, TouchPhase::Began, 1, {650, 350});
    });
    EXPECT_TRUE(inp->isOverUI()) << "any finger over a widget";
    // The first finger at x 100 is left of the square, which starts at 540; the second at (650,
    // 350) is inside. Each id gets its own answer, while isOverUI is true if one of them is over a
    // widget.
    EXPECT_FALSE(inp->IsOverUI(0));
    EXPECT_TRUE(inp->IsOverUI(1));
    EXPECT_FALSE(inp->IsOverUI(7)) << "touch active: an unknown finger is over nothing";
}

TEST_F(InpFixture, TelevisionBoxAlwaysPointsAtTheScreenCentre) {
    vl::ScopedPlatformOverride tv(vl::PlatformFamily::TvOS);
    Load(R"({"objects":[]})");
    Frame([](vl::InputState& s) { s.FeedMouseButton(0, true, {10, 10}); });
    Inp* inp = Inp::ut();
    // Half of 1280 x 720. The mouse press at (10, 10) moves the pointer no more than it presses
    // it.
    EXPECT_EQ(inp->firstPosition(), Vec2(640, 360));
    EXPECT_FALSE(inp->firstDown()) << "only the remote's click presses there";
}

TEST_F(InpFixture, ToWorldGoesThroughTheMainCameraAndWarnsWhenItIsTurned) {
    vl::Graphics::RegisterTypes();
    Load(R"({"objects":[{"name":"Main Camera","tag":"MainCamera","position":[3,2,-10],
              "components":[{"type":"Camera","orthographicSize":5}]}]})");
    Frame();
    Inp* inp = Inp::ut();
    // 720 pixels span 10 units: the centre is the camera, and y grows upwards.
    const vl::Vec3 centre = inp->To2DWorld({640, 360}, 7);
    EXPECT_NEAR(centre.x, 3, 1e-4);
    EXPECT_NEAR(centre.y, 2, 1e-4);
    EXPECT_EQ(centre.z, 7);
    // At 720 / 10 = 72 pixels per unit this point is one unit right of the centre and one up,
    // which takes (3, 2) to (4, 3). Screen y grows downwards, hence the minus. The z given as
    // argument comes back unchanged.
    const vl::Vec3 corner = inp->To2DWorld({640 + 72, 360 - 72}, 0);
    EXPECT_NEAR(corner.x, 4, 1e-4);
    EXPECT_NEAR(corner.y, 3, 1e-4);
    EXPECT_EQ(log->Count(vl::LogLevel::Error, "To2DWorld"), 0);

    // A turn of 30 degrees about the y axis breaks the condition that a screen position maps
    // straight onto the plane. The call still returns, but it logs the error.
    Find("Main Camera")->transform()->SetEulerAngles({0, 30, 0});
    inp->To2DWorld({640, 360}, 0);
    EXPECT_EQ(log->Count(vl::LogLevel::Error,
                         "To use To2DWorld(), the camera needs to be orthographic & non-rotated "
                         "on x- and y-axis!"),
              1);
}

TEST_F(InpFixture, APlatformWithoutTouchOrMouseIsReported) {
    // Has to come before the first frame and before the object is made, so that Inp finds no
    // pointing device from the start.
    vl::Input::State().SetMousePresent(false);
    Load(R"({"objects":[]})");
    Frame();
    Inp* inp = Inp::ut();
    EXPECT_EQ(log->Count(vl::LogLevel::Error, "This platform is not supported by Inp.ut."), 1);
    // With no pointer to follow, the first position falls back to the screen centre. Asking for an
    // unknown id by number answers (0, 0) instead, as shown below.
    EXPECT_EQ(inp->firstPosition(), Vec2(640, 360));
    EXPECT_FALSE(inp->any());
    // A position asked for a pointer nobody has seen warns and answers the origin.
    EXPECT_EQ(inp->Position(3), Vec2(0, 0));
    EXPECT_EQ(log->Count(vl::LogLevel::Warning, "Inp.ut"), 1);
}

}  // namespace game::test

namespace game::test {
namespace {

// The remote's click starts the press while the frame is sampled, not when a reader asks:
// the press's start is the same whoever asks, and asking changes nothing.
TEST_F(InpFixture, TelevisionClickStampsThePressWhenSampledNotWhenAsked) {
    vl::ScopedPlatformOverride tv(vl::PlatformFamily::TvOS);
    // The click is fed as a pad button and reaches Inp through these bindings, so the test cannot
    // go on without them.
    ASSERT_TRUE(
        vl::Input::Actions().LoadFile(std::string(VL_CONTENT_DIR) + "/input/bindings.json"));
    const vl::ControllerId pad = vl::Input::State().Controllers().AttachVirtualPad("remote");
    Load(R"({"objects":[]})");
    Frame([](vl::InputState& s) { s.FeedTouch(vl::TouchPhase::Began, 1, 0, {300, 300}); });
    Inp* inp = Inp::ut();
    Frame({}, 1.0);  // the finger rests on the touch area for a second
    // Until a click comes, the duration runs from the moment the finger touched the pad.
    EXPECT_NEAR(inp->firstDownDuration(), 1.0f, 1e-4f);
    // The click moves the start of the press to this frame. Without that the duration would read
    // 1.5 s, one second of resting plus the half second of this step.
    Frame([&](vl::InputState& s) { s.FeedPadButton(pad, SDL_CONTROLLER_BUTTON_A, true); }, 0.5);
    EXPECT_NEAR(inp->firstDownDuration(), 0.0f, 1e-4f) << "stamped before anyone asked";
    EXPECT_TRUE(inp->firstDown());
    // Asked twice on purpose: the first answer must not use up the press or stamp it anew.
    EXPECT_TRUE(inp->firstDown());
    EXPECT_NEAR(inp->firstDownDuration(), 0.0f, 1e-4f);
    Frame([&](vl::InputState& s) { s.FeedPadButton(pad, SDL_CONTROLLER_BUTTON_A, false); }, 0.25);
    EXPECT_FALSE(inp->firstDown());
    // Measured from the click a quarter of a second ago, not from the touch, which began 1.75 s
    // ago.
    EXPECT_NEAR(inp->firstDownDuration(), 0.25f, 1e-4f);
}

// Fingers come and go in waves with ids never seen before: the fixed pointer records must be
// freed as fingers lift and taken again by new ones, each with a ring of its own.
TEST_F(InpFixture, PointerRecordsAreReusedAcrossWavesOfFingers) {
    vl::Screen::SetTouchSupported(true);
    Load(R"({"objects":[]})");
    Frame();
    Inp* inp = Inp::ut();
    constexpr int kFingers = vl::InputState::kMaxTouches;
    for (int wave = 0; wave < 4; ++wave) {
        SCOPED_TRACE(wave);
        // Gives each wave its own range of ids, 100 and up, then 200 and up, so no record can be
        // found again by an id from an earlier wave.
        const int base = 100 * (wave + 1);
        // Taken anew for each wave and compared at its end: the count must come back to this
        // value, or records are piling up.
        const int idle = inp->PointerCount();  // the hovering mouse, if any
        // Every finger down, one a frame, then all moving for longer than the ring holds.
        for (int f = 0; f < kFingers; ++f)
            Frame([=](vl::InputState& s) {
                Finger(s, TouchPhase::Began, base + f, {float(f), float(wave)});
            });
        EXPECT_EQ(inp->PointerCount(), idle + kFingers);
        // Runs five steps longer than the ring is long, so that every ring has wrapped and the
        // oldest samples are overwritten.
        for (int step = 1; step <= Inp::historySize + 5; ++step)
            Frame([=](vl::InputState& s) {
                for (int f = 0; f < kFingers; ++f)
                    Finger(s, TouchPhase::Moved, base + f, {float(f), float(step)});
            });
        for (int f = 0; f < kFingers; ++f) {
            ASSERT_TRUE(inp->HasHistory(base + f));
            EXPECT_EQ(inp->HistoryCount(base + f), Inp::historySize);
            EXPECT_EQ(inp->Position(base + f), Vec2(f, Inp::historySize + 5));
            // The last y is historySize + 5, and going back historySize - 1 steps leaves 6. The x
            // is the finger's own number, so a sample from another finger's ring would show.
            EXPECT_EQ(inp->PreviousPosition(base + f, Inp::historySize - 1), Vec2(f, 6));
        }
        // The odd fingers lift first, the even ones a frame later.
        Frame([=](vl::InputState& s) {
            for (int f = 1; f < kFingers; f += 2)
                Finger(s, TouchPhase::Ended, base + f, {float(f), 0});
        });
        EXPECT_TRUE(inp->HasHistory(base + 1)) << "readable for the rest of its last frame";
        // Lifting the even fingers also serves as the next update for the odd ones, whose records
        // go in this frame while the even ones remain readable.
        Frame([=](vl::InputState& s) {
            for (int f = 0; f < kFingers; f += 2)
                Finger(s, TouchPhase::Ended, base + f, {float(f), 0});
        });
        EXPECT_FALSE(inp->HasHistory(base + 1));
        EXPECT_TRUE(inp->HasHistory(base));
        Frame();
        EXPECT_FALSE(inp->HasHistory(base));
        EXPECT_FALSE(inp->any());
        EXPECT_EQ(inp->PointerCount(), idle);
    }
    // The log covers all four waves, so a single finger that found no free record in any of them
    // would fail the test.
    EXPECT_EQ(log->Count(vl::LogLevel::Warning, "no room"), 0);
}

// Reading the pointer state, however often and in whatever order, leaves it as it was.
TEST_F(InpFixture, QueriesLeaveThePointerRecordsAlone) {
    Load(R"({"objects":[]})");
    Frame([](vl::InputState& s) { Finger(s, TouchPhase::Began, 3, {100, 100}); });
    Inp* inp = Inp::ut();
    Frame([](vl::InputState& s) { Finger(s, TouchPhase::Moved, 3, {104, 100}); });
    // The snapshot below dereferences this result, so the test must stop here if the record is
    // missing.
    ASSERT_NE(inp->Find(3), nullptr);
    // Looks the record up afresh on each call and copies its fields into a tuple, so the earlier
    // snapshot can be compared with the state after the queries.
    auto snapshot = [inp] {
        const Inp::Pointer& p = *inp->Find(3);
        return std::make_tuple(p.head, p.count, p.overUi, p.pressed, p.start.time, p.start.position,
                               p.history);
    };
    const auto before = snapshot();
    const int pointers = inp->PointerCount();
    for (int i = 0; i < 3; ++i) {
        (void)inp->firstDown();
        (void)inp->firstUp();
        (void)inp->firstQuickTap();
        (void)inp->firstIsPastQuickTap();
        (void)inp->firstPosition();
        (void)inp->firstDeltaPosition();
        (void)inp->firstDownDuration();
        (void)inp->isOverUI();
        (void)inp->PreviousPosition(3, 12);
        (void)inp->DeltaPositionSample(3, 4);
        (void)inp->Position(7);  // a pointer it has never seen
        (void)Inp::ut();
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(inp->PointerCount(), pointers);
    // Asking for the position of an unseen pointer must not make a record for it.
    EXPECT_EQ(inp->Find(7), nullptr);
    EXPECT_EQ(inp->firstHistoryCount(), 2);
}

}  // namespace
}  // namespace game::test
