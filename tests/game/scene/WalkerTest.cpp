// Walkers, swimmers, skiers and the popper on the shipped figure: end rules (also inside one
// long frame), pauses, bad paths and speeds, the walk animation and part order, chains of
// paths, steering by a selector and a tap, and the popper's keys.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/input/InputState.h"
#include "engine/render/RenderComponents.h"
#include "game/core/KeyInput.h"
#include "game/interaction/TriggerLinePathSelection.h"
#include "game/scene/CharacterPopper.h"
#include "game/scene/CharacterSkier.h"
#include "game/scene/CharacterSwimmer.h"
#include "game/scene/CharacterWalker.h"
#include "game/scene/LevelTools.h"
#include "tests/game/scene/CharacterScene.h"
#include "tests/game/scene/FigureJson.h"
#include "tests/game/scene/SceneLifeFixture.h"

namespace game::test {
namespace {

// Builds a scene as JSON text, starts it and drives it frame by frame. Path, Figure and Walker
// each return one object as text; a test joins them with commas inside an "objects" array and
// passes that to Start. Objects find each other by component id through {"ref":n}, so an id given
// to Path must match the `path` given to Walker. Step(frames, seconds) then advances the game
// time, with the frame length picked so that positions can be worked out by hand.
class Walkers : public SceneLife {
  protected:
    // The base fixture is set up before `world` is used here. The content roots must be in place
    // before a test calls Start, and the fixed seed makes the random draws (pause lengths, first
    // directions) the same on each run.
    void SetUp() override {
        SceneLife::SetUp();
        world->SetContentRoot(VL_CONTENT_DIR);
        vl::Graphics::SetContentRoot(VL_CONTENT_DIR);
        world->random.Seed(16);
    }
    // A horizontal or vertical line path object with id `id` from `lo` to `hi`.
    static std::string Path(int id, const std::string& name, vl::Vec2 lo, vl::Vec2 hi) {
        // std::to_string writes six decimals, so {0, 0.2f} becomes [0.000000,0.200000], which is
        // valid JSON.
        auto v = [](vl::Vec2 p) {
            return "[" + std::to_string(p.x) + "," + std::to_string(p.y) + "]";
        };
        // The id goes on the LinePath component, not on the object around it, so a {"ref":id}
        // leads straight to the path.
        return R"({"name":")" + name + R"(","components":[{"type":"LinePath","id":)" +
               std::to_string(id) + R"(,"lowerPoint":)" + v(lo) + R"(,"higherPoint":)" + v(hi) +
               "}]}";
    }
    // The shipped figure at (x, y) with one more component written out in `component`.
    static std::string Figure(int id, const std::string& name, float x, float y,
                              const std::string& component) {
        return FigureJson(id, name, x, y, component);
    }
    // A walker of `type` on the path with id `path`; `fields` spliced in.
    static std::string Walker(int id, const std::string& name, float x, float y, int path,
                              const std::string& fields,
                              const std::string& type = "CharacterWalker") {
        // `fields` must have no leading or trailing comma: the one that separates it from "path"
        // is added here, and left out when `fields` is empty.
        return Figure(id, name, x, y,
                      R"({"type":")" + type + R"(","path":{"ref":)" + std::to_string(path) + "}" +
                          (fields.empty() ? "" : "," + fields) + "}");
    }
    // Turns off the pauses at random moments, which would upset hand-computed positions. The
    // four-second pause on turning at an end still happens.
    static constexpr const char* kNoPause = R"("pauseAtRandom":false)";
    // Needs kRecorder in the same scene, since it refers to id 9. Recorder::Count("end") then
    // tells how often the event fired.
    static constexpr const char* kNoteEnd =
        R"("onWalkerAtEnd":[{"target":{"ref":9},"method":"Note","arg":"end"}])";
    static constexpr const char* kRecorder =
        R"({"name":"Rec","components":[{"type":"Recorder","id":9}]})";

    // Also used for walkers of a derived type, such as CharacterWalkerMultipath, which Get finds
    // under the base type.
    CharacterWalker* W(const std::string& name) { return Get<CharacterWalker>(name); }
    float X(const std::string& name) { return Pos(name).x; }
    bool InState(const std::string& name, const char* state) {
        return Get<vl::Animator>(name)->IsInState(state);
    }
};

TEST_F(Walkers, BackAndForthTurnsOnTheFrameItReachesTheEndEvenALongOneAndPausesFourSeconds) {
    Start("{\"objects\":[" + Path(1, "P", {0, 0}, {2, 0}) + "," + kRecorder + "," +
          Walker(100, "W", 1, 0, 1, std::string(kNoPause) + ",\"speed\":1," + kNoteEnd) + "]}");
    CharacterWalker* w = W("W");
    EXPECT_TRUE(InState("W", "WalkRight"));
    EXPECT_FLOAT_EQ(Get<vl::Animator>("W")->GetFloat("speedLeftRight"), 1);
    EXPECT_FLOAT_EQ(Get<vl::Animator>("W")->GetFloat("walkSpeed"), 4);
    Step(1, 10.0);                  // ten seconds in one frame: far beyond the end
    EXPECT_FLOAT_EQ(X("W"), 1.0f);  // not moved on the frame the end is reached
    EXPECT_EQ(w->speed, -1.0f);
    EXPECT_FALSE(w->walking);
    EXPECT_TRUE(w->isPausing());
    EXPECT_TRUE(InState("W", "Idle"));
    EXPECT_EQ(Recorder::Count("end"), 1);
    Step(1, 3.9);
    EXPECT_FALSE(w->walking);
    Step(1, 0.2);
    Step(1, 0.25);
    EXPECT_TRUE(w->walking);
    EXPECT_TRUE(InState("W", "WalkLeft"));
    EXPECT_LT(X("W"), 1.0f);
    EXPECT_EQ(Recorder::Count("end"), 1);
}

// From 1.9 a quarter step would reach 2.15, so the first frame turns the walker and sets
// walkedBack without firing the event. Only the second end, back at 0, counts as the end of the
// walk.
TEST_F(Walkers, BackAndForthOnceTurnsSilentlyThenStopsAtTheNextEndWithTheEvent) {
    Start("{\"objects\":[" + Path(1, "P", {0, 0}, {2, 0}) + "," + kRecorder + "," +
          Walker(100, "W", 1.9f, 0, 1,
                 std::string(kNoPause) + R"(,"speed":1,"walkBackAndForthOnce":true,)" + kNoteEnd) +
          "]}");
    CharacterWalker* w = W("W");
    Step(1, 0.25);
    EXPECT_TRUE(w->walkedBack);
    EXPECT_EQ(Recorder::Count("end"), 0);
    Step(1, 4.0);
    Step(1, 0.25);  // from here on a walk back to 0 at a quarter a frame
    // The walk back goes from 1.9 down to 0.15 in quarters, and the step after that would pass 0.
    // Twelve rounds are more than enough, and the cap keeps a walker that fails to stop from
    // hanging the test.
    for (int i = 0; i < 12 && w->walking; ++i) Step(1, 0.25);
    EXPECT_FALSE(w->walking);
    EXPECT_FALSE(w->isPausing());
    EXPECT_EQ(Recorder::Count("end"), 1);
    EXPECT_GT(X("W"), -0.01f);
    // Stopped for good: no pause brings it back.
    Step(1, 5.0);
    // More than five seconds have now passed since the stop, longer than the four-second pause at
    // a turn, so a pause left running would have shown itself.
    Step(1, 0.25);
    EXPECT_FALSE(w->walking);
    w->ResetWalkedBack();
    w->StartWalking();
    EXPECT_TRUE(InState("W", "WalkRight"));  // turned at the stop, as at every end
}

// A teleport shifts the walker by the path's length from where it stood and drops that frame's own
// step: 1.9 - 2 = -0.1 and 0.1 + 2 = 2.1. It can therefore land a little outside the path, on the
// side from which it walks back in. Without teleport or turning it stays at 1.9 and stops.
TEST_F(Walkers, TeleportOrStopAtTheEnd) {
    struct Case {
        float x, speed;
        const char* fields;
        float xAfter;
        bool walking;
    } cases[] = {
        {1.9f, 1, R"("walkBackAndForth":false,"teleportBack":true)", -0.1f, true},
        {0.1f, -1, R"("walkBackAndForth":false,"teleportBack":true)", 2.1f, true},
        {1.9f, 1, R"("walkBackAndForth":false)", 1.9f, false},
    };
    for (const Case& c : cases) {
        // The notes are static and shared by the three cases, so without this the count of 1 below
        // would fail from the second case on.
        Recorder::notes.clear();
        Start("{\"objects\":[" + Path(1, "P", {0, 0}, {2, 0}) + "," + kRecorder + "," +
              Walker(100, "W", c.x, 0, 1,
                     std::string(kNoPause) + ",\"speed\":" + std::to_string(c.speed) + "," +
                         c.fields + "," + kNoteEnd) +
              "]}");
        Step(1, 0.25);
        EXPECT_NEAR(X("W"), c.xAfter, 1e-5f) << c.fields << " " << c.speed;
        EXPECT_EQ(W("W")->walking, c.walking) << c.fields;
        EXPECT_FALSE(W("W")->isPausing());
        EXPECT_EQ(Recorder::Count("end"), 1);
        EXPECT_EQ(InState("W", "Idle"), !c.walking);
    }
}

// Equal minimum and maximum turn the random wait into a fixed 0.25 s, so the pause falls due on
// the same frame whose step would lead to 2.15, past the end. The pause wins: no event, no turn,
// no movement.
TEST_F(Walkers, APauseDueOnTheEndFrameComesFirst) {
    Start("{\"objects\":[" + Path(1, "P", {0, 0}, {2, 0}) + "," + kRecorder + "," +
          Walker(100, "W", 1.9f, 0, 1,
                 R"("speed":1,"minTimeUntilPause":0.25,"maxTimeUntilPause":0.25,)"
                 R"("randomDirectionAfterPause":false,)" +
                     std::string(kNoteEnd)) +
          "]}");
    CharacterWalker* w = W("W");
    EXPECT_FLOAT_EQ(w->timeUntilPause, 0.25f);
    Step(1, 0.25);
    EXPECT_TRUE(w->isPausing());
    EXPECT_EQ(Recorder::Count("end"), 0);
    EXPECT_FLOAT_EQ(X("W"), 1.9f);
    // Four seconds are enough to end this pause. The frame that ends it does not move the walker,
    // which is why 0.1 s more takes it from 1.9 to exactly the end.
    Step(1, 4.0);
    EXPECT_TRUE(w->walking);
    EXPECT_FLOAT_EQ(w->timeUntilPause, 0.25f);  // drawn again after the pause
    // The new wait of 0.25 s still has 0.15 s to run here, so this time the end is handled.
    // Reaching the end point counts, without going past it. The direction is still to the right
    // because randomDirectionAfterPause is off.
    Step(1, 0.1);                               // reaches 2.0, the end
    EXPECT_EQ(Recorder::Count("end"), 1);
    EXPECT_EQ(w->speed, -1.0f);
}

TEST_F(Walkers, ZeroLengthZeroSpeedOrNonFiniteStandStillWithOneWarning) {
    Start("{\"objects\":[" + Path(1, "P", {0, 0}, {2, 0}) + "," + Path(2, "Z", {1, 1}, {1, 1}) +
          "," + Walker(100, "OnPoint", 1, 1, 2, std::string(kNoPause) + ",\"speed\":1") + "," +
          Walker(200, "Still", 1, 0, 1, std::string(kNoPause) + ",\"speed\":0") + "," +
          Walker(300, "NaN", 1, 0, 1, kNoPause) + "," + Walker(400, "Inf", 1, 0, 1, kNoPause) +
          "," + Figure(500, "NoPath", 0, 0, R"({"type":"CharacterWalker"})") + "]}");
    // JSON has no way to write NaN or infinity, so these speeds are set once the scene runs.
    // UpdateAnimation is then called by hand to pass the bad speeds on to the animator, whose
    // walkSpeed must stay finite.
    W("NaN")->speed = std::numeric_limits<float>::quiet_NaN();
    W("Inf")->speed = std::numeric_limits<float>::infinity();
    W("NaN")->UpdateAnimation();
    W("Inf")->UpdateAnimation();
    Step(30, 0.5);
    for (const char* name : {"OnPoint", "Still", "NaN", "Inf"}) {
        const vl::Vec3 p = Pos(name);
        EXPECT_TRUE(vl::IsFinite(p)) << name;
        EXPECT_FLOAT_EQ(p.x, 1.0f) << name;
        EXPECT_TRUE(InState(name, "Idle")) << name;
        EXPECT_TRUE(std::isfinite(Get<vl::Animator>(name)->GetFloat("walkSpeed"))) << name;
        EXPECT_FALSE(W(name)->isPausing()) << name;
        for (vl::SpriteRenderer* s : Get<Character>(name)->Parts())
            EXPECT_TRUE(vl::IsFinite(s->transform()->position())) << name;
    }
    // Thirty frames give one warning per walker, not one per frame. The last kind is counted twice
    // because both the NaN and the Inf walker report it.
    EXPECT_EQ(log->Count(vl::LogLevel::Warning,
                         "CharacterWalker: its path has no length, so it stands still"),
              1);
    EXPECT_EQ(
        log->Count(vl::LogLevel::Warning, "CharacterWalker: its speed is 0, so it stands still"),
        1);
    EXPECT_EQ(log->Count(vl::LogLevel::Warning,
                         "CharacterWalker: non-finite speed or position; it stands still"),
              2);
    EXPECT_EQ(log->Count(vl::LogLevel::Error, "This Walker has no path!"), 1);
    EXPECT_FALSE(W("NoPath")->enabled());
    // Given a sound speed again, it walks.
    W("Still")->speed = 1;
    // Standing still on bad data is not final: with a usable speed, StartWalking sets the walker
    // going, and one frame takes it from 1 to 1.25.
    W("Still")->StartWalking();
    Step(1, 0.25);
    EXPECT_FLOAT_EQ(X("Still"), 1.25f);
}

TEST_F(Walkers, VerticalWalkersPutArmsAndHeadBehindTheBodyGoingUpAndInFrontGoingDown) {
    Start("{\"objects\":[" + Path(1, "V", {0, 0}, {0, 4}) + "," + Path(2, "H", {0, 0}, {4, 0}) +
          "," + Walker(100, "Up", 0, 1, 1, std::string(kNoPause) + ",\"speed\":1") + "," +
          Walker(200, "Side", 1, 0, 2, std::string(kNoPause) + ",\"speed\":1") + "]}");
    Step(1, 0.25);
    vl::Animator* a = Get<vl::Animator>("Up");
    EXPECT_TRUE(a->IsInState("WalkUp"));
    EXPECT_FLOAT_EQ(a->GetFloat("speedUpDown"), 1);
    // Copies the sorting orders out in the order of Parts(), so one comparison covers the six
    // parts. A higher number is drawn in front.
    auto orders = [&](const std::string& name) {
        std::array<int, 6> o{};
        auto p = Get<Character>(name)->Parts();  // head, body, arm L, arm R, leg L, leg R
        for (size_t i = 0; i < 6; ++i) o[i] = p[i]->sortingOrder;
        return o;
    };
    // Going up, head and arms (1) lie behind the body (2). Going down they move to 3, in front of
    // it, while the legs keep 1 and 0.
    EXPECT_EQ(orders("Up"), (std::array<int, 6>{1, 2, 1, 1, 1, 0}));
    EXPECT_EQ(orders("Side"), (std::array<int, 6>{4, 2, 3, 3, 0, 1}));  // the fixed inner order
    // The group itself still sorts by height, after the walk moved it.
    Character* up = Get<Character>("Up");
    // The order of the whole figure comes from the lowest point of its left leg, separately from
    // the order of the parts within it.
    EXPECT_EQ(up->sortGroup->sortingOrder, LevelTools::HeightOrder(up->legL->bounds().min.y));
    // InvertSpeed switches the animation at once, without a Step in between, as StopWalking does
    // further down.
    W("Up")->InvertSpeed();
    EXPECT_TRUE(a->IsInState("WalkDown"));
    EXPECT_FLOAT_EQ(a->GetFloat("speedUpDown"), -1);
    Step(1, 0.25);
    EXPECT_EQ(orders("Up"), (std::array<int, 6>{3, 2, 3, 3, 1, 0}));
    W("Up")->StopWalking();
    EXPECT_TRUE(a->IsInState("Idle"));
    EXPECT_FLOAT_EQ(a->GetFloat("speedUpDown"), 0);
    EXPECT_FLOAT_EQ(a->GetFloat("speedLeftRight"), 0);
}

// First case, a quarter a frame: 1.9, 1.65, 1.4, 1.15, and the fourth step would pass 1, so that
// frame only changes the path to B. Four more steps reach 0.15; the next would pass 0, so the
// walker jumps by the chain's length of 2 to 2.15 and is on A again. Second case: 1.1 - 0.25 is
// below 1 at once, so it moves by the one path's length to 2.1.
TEST_F(Walkers, MultipathTakesTheNextPathAndJumpsBackAfterTheLast) {
    // A chain walked from higher to lower points: A runs 2 -> 1, B runs 1 -> 0.
    struct Case {
        const char* list;
        float x;
        int framesToFirstSwitch;
        float xAfterLast;
    } cases[] = {
        {R"([{"ref":1},{"ref":2}])", 1.9f, 4, 2.15f},
        {R"([{"ref":1}])", 1.1f, 1, 2.1f},  // one path: it stays, the walker moves by its length
    };
    for (const Case& c : cases) {
        Start("{\"objects\":[" + Path(1, "A", {1, 0}, {2, 0}) + "," + Path(2, "B", {0, 0}, {1, 0}) +
              R"(,{"name":"M","components":[{"type":"MultiLinePath","id":3,"linePaths":)" + c.list +
              "}]}," +
              Walker(100, "W", c.x, 0, 1,
                     std::string(kNoPause) + R"(,"speed":-1,"multiLinePath":{"ref":3},)" + kNoteEnd,
                     "CharacterWalkerMultipath") +
              "," + kRecorder + "]}");
        CharacterWalker* w = W("W");
        auto* a = Get<LinePath>("A");
        auto* b = Get<LinePath>("B");
        // True just for the list that names path 2. The single-path case has no switch to B to
        // check.
        const bool chain = std::string(c.list).find("2") != std::string::npos;
        Step(c.framesToFirstSwitch, 0.25);
        if (chain) {
            EXPECT_EQ(w->path.get(), b);
            EXPECT_NEAR(X("W"), 1.15f, 1e-5f);  // not moved on the switching frame
            Step(5, 0.25);
        }
        EXPECT_EQ(w->path.get(), a);
        EXPECT_NEAR(X("W"), c.xAfterLast, 1e-5f);
        EXPECT_TRUE(w->walking);
        EXPECT_EQ(w->speed, -1.0f);
        Step(1, 0.25);
        EXPECT_NEAR(X("W"), c.xAfterLast - 0.25f, 1e-5f);
        EXPECT_EQ(Recorder::Count("end"), 0);  // a chain has no end
    }
}

// S1 and S2 hand the walker to each other: T1 serves a walker waiting at S1 and sends it up U
// towards S2, T2 serves one waiting at S2 and sends it along R with S1 next. A tap returns true if
// it moved a waiting walker on, and false if nobody waited.
TEST_F(Walkers, SelectorHoldsTheWalkerAtTheJunctionAndATapSendsItOn) {
    // L runs to the junction at (2, 0); U goes up from it, R on to the right.
    const std::string sel = R"("linePathsInOrder":[{"ref":1}],)"
                            R"("onWait":[{"target":{"ref":9},"method":"Note","arg":"wait"}])";
    Start("{\"objects\":[" + Path(1, "L", {0, 0}, {2, 0}) + "," + Path(2, "U", {2, 0}, {2, 2}) +
          "," + Path(3, "R", {2, 0}, {4, 0}) + "," + kRecorder +
          R"(,{"name":"S1","components":[{"type":"LinePathSelector","id":4,)" + sel + "}]}" +
          R"(,{"name":"S2","components":[{"type":"LinePathSelector","id":5,)" + sel + "}]}" +
          R"(,{"name":"T1","components":[{"type":"TriggerLinePathSelection",)"
          R"("currentSelector":{"ref":4},"nextSelector":{"ref":5},"nextPath":{"ref":2}}]})"
          R"(,{"name":"T2","components":[{"type":"TriggerLinePathSelection",)"
          R"("currentSelector":{"ref":5},"nextSelector":{"ref":4},"nextPath":{"ref":3}}]},)" +
          Walker(100, "W", 1.5f, 0, 1,
                 std::string(kNoPause) + R"(,"speed":1,"currentSelector":{"ref":4},)" + kNoteEnd,
                 "CharacterWalkerRedirectable") +
          "]}");
    auto* w = Get<CharacterWalkerRedirectable>("W");
    // A tap on the second junction while nobody waits there is only queued.
    EXPECT_FALSE(Get<TriggerLinePathSelection>("T2")->TriggerQuickTap());
    Step(2, 0.25);  // 1.75, then the end
    EXPECT_FALSE(w->walking);
    EXPECT_EQ(Recorder::Count("wait"), 1);
    EXPECT_EQ(Recorder::Count("end"), 1);
    EXPECT_EQ(Get<LinePathSelector>("S1")->waitingWalker(), w);
    // It waits: the turn of a back-and-forth walk does not carry it off.
    Step(3, 2.0);
    EXPECT_FALSE(w->walking);
    EXPECT_NEAR(X("W"), 1.75f, 1e-5f);

    // The tap takes effect inside the call: path, next selector, speed and animation have changed
    // before another frame runs.
    EXPECT_TRUE(Get<TriggerLinePathSelection>("T1")->TriggerQuickTap());
    EXPECT_EQ(w->path.get(), Get<LinePath>("U"));
    EXPECT_EQ(w->currentSelector.get(), Get<LinePathSelector>("S2"));
    EXPECT_GT(w->speed, 0);  // away from the junction, up U
    EXPECT_TRUE(w->walking);
    EXPECT_TRUE(Get<vl::Animator>("W")->IsInState("WalkUp"));
    EXPECT_FALSE(Get<TriggerLinePathSelection>("T1")->TriggerQuickTap());  // nobody waits now
    Step(1, 0.25);
    EXPECT_NEAR(Pos("W").y, 0.25f, 1e-5f);
    // At the top of U it waits at S2; the queued choice sends it on down R next frame.
    for (int i = 0; i < 10 && w->path.get() != Get<LinePath>("R"); ++i) Step(1, 0.25);
    EXPECT_EQ(w->path.get(), Get<LinePath>("R"));
    EXPECT_TRUE(w->walking);
    EXPECT_EQ(Recorder::Count("wait"), 2);
}

TEST_F(Walkers, SwimmerShowsOnlyHeadAndArmsAndFloatsAtEachEnd) {
    Start("{\"objects\":[" + Path(1, "P", {0, 0}, {0, 0.2f}) + "," +
          Figure(100, "S", 0, 0.1f, R"({"type":"CharacterSwimmer","path":{"ref":1},"speed":1})") +
          "]}");
    auto* s = Get<CharacterSwimmer>("S");
    Character* c = Get<Character>("S");
    EXPECT_FALSE(c->body->enabled());
    EXPECT_FALSE(c->legL->enabled());
    EXPECT_FALSE(c->legR->enabled());
    EXPECT_TRUE(c->head->enabled());
    EXPECT_TRUE(c->armL->enabled());
    // The first direction may be up or down; only the size of the speed is fixed.
    EXPECT_EQ(std::abs(s->speed), 1.0f);
    EXPECT_TRUE(InState("S", s->speed > 0 ? "SwimUp" : "SwimDown"));
    // Several ends: each pause lasts 0.5 to 3.5 s of game time, in Idle, without moving.
    int pauses = 0;
    int pausedFrames = 0;
    float y = Pos("S").y;
    // Four pauses of at most 3.5 s are 280 frames of 0.05 s, and crossing the 0.2 long path takes
    // a few frames each time, so 800 is a generous limit.
    for (int i = 0; i < 800 && pauses < 4; ++i) {
        const bool wasPaused = s->pause;
        Step(1, 0.05);
        if (s->pause) {
            EXPECT_TRUE(InState("S", "Idle"));
            // `y` is the height after the previous frame, so this also holds on the frame where a
            // pause begins: reaching an end does not move the swimmer.
            EXPECT_FLOAT_EQ(Pos("S").y, y);
            ++pausedFrames;
        } else if (wasPaused) {
            // Counting whole frames can miss the true length by about one of them, hence the
            // margin of 0.05 s on either side of 0.5 and 3.5.
            const float seconds = static_cast<float>(pausedFrames) * 0.05f;
            EXPECT_GE(seconds, 0.45f);
            EXPECT_LE(seconds, 3.55f);
            EXPECT_TRUE(InState("S", s->speed > 0 ? "SwimUp" : "SwimDown"));
            pausedFrames = 0;
            ++pauses;
        }
        y = Pos("S").y;
        EXPECT_GT(y, -0.1f);
        EXPECT_LT(y, 0.3f);
    }
    EXPECT_EQ(pauses, 4);
}

TEST_F(Walkers, SkierTurnsItsGearAndMirrorsTheHeadByHeading) {
    // CharacterJson gives ids to the figure's parts as well, counted on from its own: the figure
    // with id 10 holds the Character under 13. The second figure starts at 50 to keep clear of
    // these and of the gear at 31 to 33.
    Start(R"({"objects":[)" +
          CharacterJson(10, "K", 0, 0, "",
                        R"({"type":"CharacterSkier","character":{"ref":13},)"
                        R"("skis":[{"ref":31},{"ref":32}],"snowTrail":{"ref":33}})") +
          R"(,{"id":31,"name":"SkiL","position":[-0.1,0,0]})"
          R"(,{"id":32,"name":"SkiR","position":[0.1,0,0]})"
          R"(,{"id":33,"name":"Trail"},)" +
          CharacterJson(50, "Bare", 3, 0, "", R"({"type":"CharacterSkier"})") + "]}");
    EXPECT_FALSE(Get<CharacterSkier>("Bare")->enabled());
    EXPECT_EQ(log->Count(vl::LogLevel::Info,
                         "This character is missing references to its skis or snowboard!"),
              1);
    auto* k = Get<CharacterSkier>("K");
    vl::Transform* t = Find("K")->transform();
    // The heading is the angle of the last move in degrees, counter-clockwise from +x and negative
    // below it: (0,-1) gives -90 and (-1,1) gives 135. A frame without movement has no angle, so
    // the last heading stays.
    struct Case {
        vl::Vec2 move;
        float heading;
        bool mirrored;
    } cases[] = {
        {{1, 0}, 0, true},    {{0, 1}, 90, true},    {{-1, 0}, 180, false},
        {{0, -1}, -90, true}, {{-1, 1}, 135, false}, {{0, 0}, 135, false},  // standing keeps it
    };
    vl::Vec3 at{5, 5, 0};  // the first move comes from the origin
    t->SetPosition(at);
    Step(1, 0.1);
    for (const Case& c : cases) {
        // Moves add up, because the skier reads its heading from the change of position between
        // frames and not from a speed.
        at += vl::Vec3{c.move.x, c.move.y, 0};
        t->SetPosition(at);
        Step(1, 0.1);
        EXPECT_EQ(k->lastDirection, c.heading) << c.move.x << "," << c.move.y;
        EXPECT_EQ(Get<Character>("K")->head->flipX, c.mirrored) << c.heading;
    }
    // Skis across the heading (+90), the trail between their tips turned by +45.
    EXPECT_NEAR(Find("SkiL")->transform()->eulerAngles().z, 225, 1e-3);
    EXPECT_NEAR(Find("SkiR")->transform()->eulerAngles().z, 225, 1e-3);
    EXPECT_NEAR(Find("Trail")->transform()->eulerAngles().z, 180, 1e-3);
    const vl::Vec3 trail = Find("Trail")->transform()->position();
    // The tip lies 0.15 along the ski's own y axis. TransformPoint takes it to world space, so the
    // ski's turn is included.
    const vl::Vec3 tipL = Find("SkiL")->transform()->TransformPoint({0, 0.15f, 0});
    const vl::Vec3 tipR = Find("SkiR")->transform()->TransformPoint({0, 0.15f, 0});
    EXPECT_NEAR(trail.x, (tipL.x + tipR.x) / 2, 1e-5f);
    EXPECT_NEAR(trail.y, (tipL.y + tipR.y) / 2, 1e-5f);
    // The wild animation may turn the skis; they are set back every frame.
    Get<Character>("K")->customAnimationName = "SkiingUncontrollably";
    // The skier does not move in this frame, so the 225 must come from the heading it kept.
    Find("SkiL")->transform()->SetEulerAngles({0, 0, 10});
    Step(1, 0.1);
    EXPECT_NEAR(Find("SkiL")->transform()->eulerAngles().z, 225, 1e-3);
}

TEST_F(Walkers, PopperHidesEveryoneAndPopsThemBackOnTheKeypad) {
    vl::InputState input;
    // The key source is shared beyond this test, and `input` lives on this function's stack, so it
    // has to be taken out again at the end.
    KeyInput::SetSource(&input);
    // Presses a key, runs one frame with it down and then feeds the release, so that the next call
    // counts as a new press.
    auto press = [&](SDL_Keycode key) {
        input.BeginFrame();
        input.FeedKey(key, true);
        input.EndEventPump();
        Step();
        input.BeginFrame();
        input.FeedKey(key, false);
        input.EndEventPump();
    };
    std::string objs;
    // Steps of 100 leave each figure room for the ids of its parts.
    for (int i = 0; i < 6; ++i)
        objs += Figure(100 * (i + 1), "C" + std::to_string(i), static_cast<float>(i), 0, "") + ",";
    Start("{\"objects\":[" + objs +
          R"({"name":"Popper","components":[{"type":"CharacterPopper"}]}]})");
    auto* p = Get<CharacterPopper>("Popper");
    auto active = [&] {
        int n = 0;
        for (int i = 0; i < 6; ++i) n += Find("C" + std::to_string(i))->activeSelf() ? 1 : 0;
        return n;
    };
    // The popper hid the six figures when the scene started, before a key was pressed.
    EXPECT_EQ(p->hidden.size(), 6u);
    EXPECT_EQ(active(), 0);
    press(SDLK_KP_1);
    EXPECT_EQ(active(), 1);
    EXPECT_EQ(p->shown.size(), 1u);
    // The routine pops its first figure on the frame of the press, which makes 2, and another on
    // the frame after, which makes 3.
    press(SDLK_KP_2);  // one a frame from here on
    EXPECT_EQ(active(), 2);
    Step();
    EXPECT_EQ(active(), 3);
    press(SDLK_KP_0);  // hides all, and stops the one-a-frame routine
    EXPECT_EQ(active(), 0);
    EXPECT_EQ(p->hidden.size(), 6u);
    // Had the routine survived the hiding, these three frames would have brought figures back.
    Step(3);
    EXPECT_EQ(active(), 0);
    press(SDLK_KP_3);  // four a frame
    EXPECT_EQ(active(), 4);
    // With two figures left, a frame that could show four shows just those two and leaves `hidden`
    // empty.
    Step();
    EXPECT_EQ(active(), 6);
    EXPECT_TRUE(p->hidden.empty());
    KeyInput::SetSource(nullptr);
}

}  // namespace
}  // namespace game::test
