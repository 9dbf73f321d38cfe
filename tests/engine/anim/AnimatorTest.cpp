/*
 * Plays small JSON clips on scene figures and checks the pose, playback time, current state,
 * events and warnings that come out. The fixture writes the clip files, a test loads figures whose
 * states refer to them, and frames of a chosen length then move the animators on. Results are read
 * back from the Arm transform, from the probe beside the animator and from the log. Loading
 * already runs one frame of no length, so the event at time 0 has been heard before a test takes
 * its first step.
 */
#include <gtest/gtest.h>

#include "tests/engine/anim/AnimFixture.h"

namespace vl::test {
namespace {

// Three clips and three states serve most tests here; a test that needs odd events or broken
// tracks writes its own files before loading.
class Animators : public AnimFixture {
  protected:
    void SetUp() override {
        AnimFixture::SetUp();
        // A one-second loop that swings the arm, with events at its start and middle.
        WriteFile("anim/swing.json", R"({"length": 1, "loop": true, "tracks": [
          {"path": "Arm", "property": "rotation", "keys": [[0, 0], [0.5, 90], [1, 0]]}],
          "events": [{"time": 0, "method": "Say", "arg": "start"},
                     {"time": 0.5, "method": "Step", "arg": 0.5}]})");
        // Half a second, once, then the state's next.
        WriteFile("anim/wave.json", R"({"length": 0.5, "tracks": [
          {"path": "Arm", "property": "position", "keys": [[0, [0, 0]], [0.5, [0, 1]]]}],
          "events": [{"time": 0.5, "method": "Say", "arg": "waved"}]})");
        // The other two files give no name and go by their file name, while this one calls itself
        // WaveUp. Its heights run from 5 to 6 against 0 to 1 in wave.json, so the arm's y alone
        // tells which clip played.
        WriteFile("anim/waveup.json", R"({"name": "WaveUp", "length": 0.5, "tracks": [
          {"path": "Arm", "property": "position", "keys": [[0, [0, 5]], [0.5, [0, 6]]]}]})");
    }
    // Idle comes first and is the state a figure starts in. Idle and Walk share swing.json, so
    // three states use two clips. Walk leaves for Wave on the trigger "stop", and Wave hands over
    // to Idle when it ends.
    static std::string States() {
        return R"([{"name": "Idle", "clip": "anim/swing.json"},
                   {"name": "Wave", "clip": "anim/wave.json", "next": "Idle"},
                   {"name": "Walk", "clip": "anim/swing.json", "speedParameter": "walkSpeed",
                    "exitTrigger": "stop", "next": "Wave"}])";
    }
    Animator* Fig() { return Get<Animator>("Fig"); }
    AnimProbe* Probe() { return Get<AnimProbe>("Fig"); }
    // Folds the angle into the range around zero, so that a slight turn below 0 reads as -10 and
    // not 350, and EXPECT_NEAR against 0 works from both sides.
    float ArmDeg() {
        float z = Find("Fig/Arm")->transform()->localEulerAngles().z;
        return z > 180 ? z - 360 : z;
    }
};

// An event fires when a frame's span of playback reaches its time. A single 3.5 s frame reaches
// the middle at 0.5, 1.5, 2.5 and 3.5, hence four steps, and the starts at 1, 2 and 3 join the one
// heard at time 0.
TEST_F(Animators, EventsFireOncePerPassEvenAcrossLongFrames) {
    struct Case {
        const char* what;
        std::vector<double> frames;
        int starts;  // "Say:start" heard
        int steps;   // "Step:0.50" heard
    } cases[] = {
        {"one frame at zero length", {0.0}, 1, 0},
        {"quarter steps through two passes",
         {0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25},
         3,
         2},
        {"one frame of three and a half passes", {3.5}, 4, 4},
        {"frame ending exactly on the event", {0.5}, 1, 1},
        {"many tiny frames", std::vector<double>(120, 1.0 / 60.0), 3, 2},
        // Tenths do not add up exactly: events on the boundaries must still come once.
        {"tenths over ten passes", std::vector<double>(100, 0.1), 11, 10},
        // Beyond 64 passes in one frame only the last 64 fire.
        {"a frame of a hundred passes", {100.0}, 1 + 64, 63},
    };
    // Each case loads a new figure, so its counts begin at zero. The frame inside LoadObjects
    // fires the first start, which a further frame of no length must not repeat. In the
    // hundred-second case that start is the 1; the 64 passes include the one just beginning at
    // 100, whose middle is not reached, hence 63 steps.
    for (const Case& c : cases) {
        LoadObjects(Figure("Fig", 0, States()));
        for (double dt : c.frames) Step(1, dt);
        EXPECT_EQ(Probe()->Count("Say:start"), c.starts) << c.what;
        EXPECT_EQ(Probe()->Count("Step:0.50"), c.steps) << c.what;
        // The arm's probe is on another object: events go to the animator's own object.
        EXPECT_TRUE(Get<AnimProbe>("Fig/Arm")->heard.empty()) << c.what;
    }
}

// With a negative speed the events are met in reverse order: going from 0.75 to 0.25 crosses the
// middle, and going on to -0.25 crosses the start.
TEST_F(Animators, PlayingBackwardsFiresEventsOnTheWayBack) {
    LoadObjects(Figure("Fig", 0, States()));
    Step(1, 0.75);
    EXPECT_EQ(Probe()->heard, (std::vector<std::string>{"Say:start", "Step:0.50"}));
    Fig()->speed = -1;
    Step(1, 0.5);  // back to 0.25 over the middle
    Step(1, 0.5);  // back past the start
    EXPECT_EQ(Probe()->heard,
              (std::vector<std::string>{"Say:start", "Step:0.50", "Step:0.50", "Say:start"}));
    // The reported time runs on below zero, while the pose wraps into the loop: -0.25 is shown as
    // 0.75, halfway from 90 back to 0.
    EXPECT_NEAR(Fig()->normalizedTime(), -0.25f, 1e-5f);
    EXPECT_NEAR(ArmDeg(), 45, 1e-3f);  // 0.75 into the loop
}

TEST_F(Animators, PlaysNormalisedTimesAndHandsOverToTheNextState) {
    LoadObjects(Figure("Fig", 0, States()));
    Animator* a = Fig();
    // A quarter of the one-second loop lies halfway between the keys 0 and 90, so the arm stands
    // at 45.
    Step(1, 0.25);
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_NEAR(a->normalizedTime(), 0.25f, 1e-5f);
    EXPECT_NEAR(ArmDeg(), 45, 1e-3f);
    EXPECT_FLOAT_EQ(a->currentStateLength(), 1);
    Step(1, 1.0);
    EXPECT_NEAR(a->normalizedTime(), 1.25f, 1e-5f);  // passes count on

    a->Play("Idle");  // already playing: goes on
    Step(1, 0);
    EXPECT_NEAR(a->normalizedTime(), 1.25f, 1e-5f);
    // An explicit start time makes Play jump even within the state that is already playing. The
    // frame of no length then applies the pose without moving time on.
    a->Play("Idle", -1, 0.5f);
    Step(1, 0);
    EXPECT_NEAR(ArmDeg(), 90, 1e-3f);

    a->Play("Wave", 0, 0);
    Step(1, 0.25);
    EXPECT_EQ(a->currentStateName(), "Wave");
    EXPECT_NEAR(Find("Fig/Arm")->transform()->localPosition().y, 0.5f, 1e-5f);
    // The wave has run 0.25 s of its 0.5 s, so this frame ends at 0.6. The event at the very end
    // must still fire, and the 0.1 s left over is spent in Idle, where 0.1 / 0.5 × 90 gives 18
    // degrees.
    Step(1, 0.35);  // 0.1 s past the end of the wave
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_NEAR(a->normalizedTime(), 0.1f, 1e-4f);
    EXPECT_EQ(Probe()->Count("Say:waved"), 1);
    EXPECT_NEAR(ArmDeg(), 18, 1e-2f);

    // An unknown state or layer costs one warning and leaves the current state playing.
    a->Play("Nope");
    a->Play("Idle", 2);
    EXPECT_EQ(log->Count(LogLevel::Warning, "no state named Nope"), 1);
    EXPECT_EQ(log->Count(LogLevel::Warning, "no layer 2"), 1);
    EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(Animators, ParametersScaleSpeedAndTriggersMoveOn) {
    LoadObjects(Figure("Fig", 0, States(),
                       R"(, "parameters": [{"name": "mood", "type": "Int", "value": 3}])"));
    Animator* a = Fig();
    // The authored parameter is there from loading; reading one that does not exist gives a
    // default, and setting one that was not declared creates it.
    EXPECT_EQ(a->GetInteger("mood"), 3);
    EXPECT_FLOAT_EQ(a->GetFloat("walkSpeed"), 1);  // a speed parameter nobody set plays at 1
    EXPECT_FALSE(a->GetBool("unknown"));
    a->SetBool("happy", true);
    EXPECT_TRUE(a->GetBool("happy"));
    a->Play("Walk");
    a->SetFloat("walkSpeed", 2);
    a->speed = 0.5f;
    Step(1, 0.2);
    EXPECT_NEAR(a->normalizedTime(), 0.2f, 1e-5f);  // 0.2 s × 0.5 × 2
    // The trigger is Walk's exit trigger, so the next frame moves on to Wave long before the clip
    // has ended, and using it clears it.
    a->SetTrigger("stop");
    Step(1, 0.1);
    EXPECT_EQ(a->currentStateName(), "Wave");
    EXPECT_FALSE(a->GetBool("stop"));  // consumed
}

TEST_F(Animators, OverrideReplacesOneClipAndCanBeUndone) {
    LoadObjects(Figure("Fig", 0, States()));
    Animator* a = Fig();
    ASSERT_EQ(a->clips().size(), 2u);
    // The override is looked up by the clip's name, not by the state "Wave". From then on FindClip
    // knows the replacement by its own name and no longer finds the original.
    EXPECT_TRUE(a->OverrideClip("wave", std::string_view("anim/waveup.json")));
    EXPECT_NE(a->FindClip("WaveUp"), nullptr);
    EXPECT_EQ(a->FindClip("wave"), nullptr);
    a->Play("Wave", -1, 0);
    Step(1, 0.25);
    EXPECT_NEAR(Find("Fig/Arm")->transform()->localPosition().y, 5.5f, 1e-5f);
    EXPECT_NEAR(ArmDeg(), 0, 1e-3f);  // the idle clip is untouched
    // A null clip removes the override. It is still addressed by the original name, although
    // FindClip could not find that name a moment ago.
    EXPECT_TRUE(a->OverrideClip("wave", std::shared_ptr<const AnimationClip>()));
    // The state keeps its place at 0.25 s, so y falls from 5.5 to 0.5 in a frame of no length.
    Step(1, 0.0);
    EXPECT_NEAR(Find("Fig/Arm")->transform()->localPosition().y, 0.5f, 1e-5f);
    EXPECT_FALSE(a->OverrideClip("nothing", std::string_view("anim/waveup.json")));
    // Authored overrides apply from the start.
    LoadObjects(
        Figure("Fig", 0, States(),
               R"(, "overrides": [{"original": "wave", "replacement": "anim/waveup.json"}])"));
    Fig()->Play("Wave", -1, 0);
    Step(1, 0);
    EXPECT_NEAR(Find("Fig/Arm")->transform()->localPosition().y, 5, 1e-5f);
}

TEST_F(Animators, CullingStopsWorkOffScreenJudgedByTheMainCamera) {
    const std::string cull = R"(, "cullingMode": "CullCompletely")";
    // The camera shows 5 units up and down from its centre, so figures at x = 100 are far out of
    // view. "Always" stands there too but sets no culling mode, which shows that position alone
    // does not stop an animator.
    LoadObjects(Camera(0) + "," + Figure("Near", 0, States(), cull) + "," +
                Figure("Far", 100, States(), cull) + "," + Figure("Always", 100, States()));
    Step(1, 0.25);
    auto* nearA = Get<Animator>("Near");
    auto* farA = Get<Animator>("Far");
    auto* always = Get<Animator>("Always");
    EXPECT_FALSE(nearA->culled());
    EXPECT_TRUE(farA->culled());
    EXPECT_NEAR(nearA->normalizedTime(), 0.25f, 1e-5f);
    EXPECT_EQ(farA->normalizedTime(), 0);
    EXPECT_NEAR(always->normalizedTime(), 0.25f, 1e-5f);
    EXPECT_TRUE(Get<AnimProbe>("Far")->heard.empty());  // no events either
    // The camera comes over: the far one wakes up where it stopped.
    Find("Cam")->transform()->SetPosition({100, 0, -10});
    // One frame is enough after a camera move. The far animator goes from 0 to 0.25, not to 0.5:
    // time spent off screen is not made up.
    Step(1, 0.25);
    EXPECT_FALSE(farA->culled());
    EXPECT_NEAR(farA->normalizedTime(), 0.25f, 1e-5f);
    EXPECT_TRUE(nearA->culled());
    // The object walks into view while the camera stays: seen within four frames.
    Find("Near")->transform()->SetPosition({99, 0, 0});
    Step(4, 0.25);
    EXPECT_FALSE(nearA->culled());
}

TEST_F(Animators, CopiesAnimateTheirOwnParts) {
    LoadObjects(Figure("Fig", 0, States()));
    Step(1, 0.25);
    GameObject* copy = world->Instantiate(Find("Fig"));
    auto* a = copy->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->currentStateName(), "Idle");
    a->Play("Idle", -1, 0.5f);
    Step(1, 0);
    EXPECT_NEAR(ArmDeg(), 45, 1e-3f);  // the original goes on at a quarter
    float z = copy->transform()->Find("Arm")->localEulerAngles().z;
    EXPECT_NEAR(z, 90, 1e-3f);
    // The copy is registered with the system in its own right.
    EXPECT_EQ(AnimationSystem::AnimatorCount(), 2u);
}

TEST_F(Animators, ResetAndSampleWithoutPlaying) {
    LoadObjects(Figure("Fig", 0, States()));
    Animator* a = Fig();
    // Sampling poses the parts at once, with no frame needed, and leaves the current state as it
    // was.
    EXPECT_TRUE(a->SampleClip("swing", 0.5f));
    EXPECT_NEAR(ArmDeg(), 90, 1e-3f);
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_FALSE(a->SampleClip("none", 0));
    // The reset also works at once: state, time and the arm's first key are all in place before
    // another frame runs.
    a->ResetToState("Wave");
    EXPECT_EQ(a->currentStateName(), "Wave");
    EXPECT_EQ(a->normalizedTime(), 0);
    EXPECT_EQ(Find("Fig/Arm")->transform()->localPosition().y, 0);
    a->SetEnabled(false);
    Step(3, 0.25);
    EXPECT_EQ(a->normalizedTime(), 0);  // a disabled animator stands still
    a->SetEnabled(true);
    // A quarter second of the half-second wave is 0.5 in normalised time; the three frames spent
    // disabled add nothing.
    Step(1, 0.25);
    EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-5f);
}

// Callbacks run in the middle of the animator's own update, so it must notice after each one that
// its object is destroyed or that it is switched off, and drop the events still due.
TEST_F(Animators, EventCallbacksMayDestroyOrDisableTheAnimator) {
    WriteFile("anim/doom.json", R"({"length": 1, "loop": true, "tracks": [],
      "events": [{"time": 0.2, "method": "Kill"}, {"time": 0.3, "method": "Say", "arg": "late"},
                 {"time": 0.4, "method": "Nobody"}]})");
    WriteFile("anim/nap.json", R"({"length": 1, "loop": true,
      "events": [{"time": 0.2, "method": "Off"}, {"time": 0.3, "method": "Say", "arg": "late"},
                 {"time": 0.4, "method": "Nobody"}]})");
    LoadObjects(Figure("Doomed", 0, R"([{"name": "S", "clip": "anim/doom.json"}])") + "," +
                Figure("Napper", 0, R"([{"name": "S", "clip": "anim/nap.json"}])") + "," +
                Figure("Deaf", 0, R"([{"name": "S", "clip": "anim/nap.json"}])"));
    // The deaf one has no receivers for Off/Say: only warnings, once per event.
    Find("Deaf")->GetComponent<AnimProbe>()->SetEnabled(true);
    // With its own probe gone this figure has no receiver. The probe on its Arm does not count, as
    // events go to the animator's own object.
    auto* deafProbe = Get<AnimProbe>("Deaf");
    world->Destroy(deafProbe);
    // Five seconds hold five passes, so each event of the deaf figure comes due several times and
    // must still warn just once.
    Step(1, 5.0);
    EXPECT_EQ(Find("Doomed"), nullptr);
    auto* napper = Get<Animator>("Napper");
    EXPECT_FALSE(napper->enabled());
    EXPECT_EQ(Get<AnimProbe>("Napper")->Count("Say:late"), 0);
    // This one warning is the deaf figure's: the other two stop at 0.2 and never reach the event
    // at 0.4.
    EXPECT_EQ(log->Count(LogLevel::Warning, "animation event Nobody"), 1) << log->Dump();
    EXPECT_EQ(log->Count(LogLevel::Warning, "animation event Off"), 1) << log->Dump();
    Step(10, 0.5);
    EXPECT_EQ(log->Count(LogLevel::Warning, "animation event Off"), 1);
}

// Each broken piece gives one warning and is passed over, while the sound Arm track in the same
// clip plays on: halfway from 0 to 10 is 5 degrees.
TEST_F(Animators, MissingPartsAndClipsWarnWithoutStopping) {
    WriteFile("anim/ghost.json", R"({"length": 1, "loop": true, "tracks": [
      {"path": "Tail", "property": "rotation", "keys": [[0, 0], [1, 10]]},
      {"path": "Leg", "property": "alpha", "keys": [[0, 0]]},
      {"path": "Arm", "property": "rotation", "keys": [[0, 0], [1, 10]]}]})");
    LoadObjects(Figure("Fig", 0, R"([{"name": "Ghost", "clip": "anim/ghost.json"},
                                     {"name": "Lost", "clip": "anim/lost.json"},
                                     {"name": "Empty"}])",
                       R"(, "defaultState": "Ghost")"));
    Step(1, 0.5);
    EXPECT_NEAR(ArmDeg(), 5, 1e-3f);
    EXPECT_EQ(log->Count(LogLevel::Warning, "moves nothing on Tail"), 1) << log->Dump();
    EXPECT_EQ(log->Count(LogLevel::Warning, "no sprite renderer"), 1) << log->Dump();
    EXPECT_EQ(log->Count(LogLevel::Warning, "anim/lost.json"), 1) << log->Dump();
    EXPECT_EQ(log->Count(LogLevel::Warning, "state Empty has no clip"), 1) << log->Dump();
    // A state whose clip could not be loaded can still be entered, and its length reads 0.
    Fig()->Play("Lost");
    Step(2, 0.5);  // a state without a clip holds still
    EXPECT_EQ(Fig()->currentStateName(), "Lost");
    EXPECT_EQ(Fig()->currentStateLength(), 0);
}

}  // namespace
}  // namespace vl::test
