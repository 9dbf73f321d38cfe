// Animator, curve and character-animation triggers, and the bump sound of a curve, tapped
// through the interaction manager.
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "game/interaction/PlaySoundForAnimationCurve.h"
#include "game/interaction/TriggerAnimationCurve.h"
#include "game/interaction/TriggerAnimator.h"
#include "game/interaction/TriggerCharacterAnimation.h"
#include "tests/game/interaction/TapFixture.h"

namespace game::test {

namespace {
// Records what a curve trigger sends, and its ends.
struct CurveProbe {
    std::vector<float> sent;
    int forwardEnds = 0;
    int backwardEnds = 0;
    // The listeners hold this probe's address, so it must not be copied or moved, and must outlive
    // every step in which the curve may still send.
    explicit CurveProbe(TriggerAnimationCurve* c) {
        c->sendValue.AddListener([this](float v) { sent.push_back(v); });
        c->onForwardEnd.AddListener([this] { ++forwardEnds; });
        c->onBackwardEnd.AddListener([this] { ++backwardEnds; });
    }
};

// Fields come without a leading comma. With none given the trigger keeps its defaults, which the
// tests below treat as a play of one second, or 60 frames.
std::string Curve(const std::string& fields = "") {
    return R"({"type":"TriggerAnimationCurve")" + (fields.empty() ? "" : "," + fields) + "}";
}
}  // namespace

using AnimationTriggers = TapFixture;

TEST_F(AnimationTriggers, CurveOpensOnOneTapAndClosesOnTheNextRefusingTapsDuringAPlay) {
    Level(TapFixture::Box("Box", 0, 0, Curve()));
    auto* curve = Get<TriggerAnimationCurve>("Box");
    CurveProbe probe(curve);

    Tap(0, 0);
    EXPECT_TRUE(curve->isPlaying);
    EXPECT_TRUE(curve->played);
    EXPECT_EQ(Sounds("Tap"), 0) << "the tap reacted";
    // With the frames of the tap itself, about 21 of the 60 frames have passed here, so the value
    // should be near a third. The bounds are wide enough not to depend on the exact frame or
    // easing.
    Step(20);
    const float midway = curve->currentValue();
    EXPECT_GT(midway, 0.2f);
    EXPECT_LT(midway, 0.6f);
    EXPECT_FALSE(curve->TriggerQuickTap()) << "refused during a play";
    Tap(0, 0);
    EXPECT_EQ(Sounds("Tap"), 1) << "a refused tap gets the generic feedback";
    EXPECT_TRUE(curve->played) << "and does not turn the play round";

    // 20 frames, the 3 of the refused tap and these 60 add up to 83, well past the end of a
    // 60-frame play.
    Step(60);
    EXPECT_FALSE(curve->isPlaying);
    EXPECT_FLOAT_EQ(curve->currentValue(), 1);
    EXPECT_EQ(probe.forwardEnds, 1);
    ASSERT_GE(probe.sent.size(), 3u);
    for (size_t i = 1; i < probe.sent.size(); ++i) EXPECT_GE(probe.sent[i], probe.sent[i - 1]);
    EXPECT_FLOAT_EQ(probe.sent.back(), 1);

    // Clearing first makes front() the first value of the way back. It is read before any frame is
    // stepped, so the trigger has to send it from inside TriggerQuickTap.
    probe.sent.clear();
    EXPECT_TRUE(curve->TriggerQuickTap());
    EXPECT_FLOAT_EQ(curve->currentValue(), 0) << "a play starts from value 0, backward too";
    EXPECT_FLOAT_EQ(probe.sent.front(), 1) << "the backward curve starts open";
    Frame();
    EXPECT_GT(curve->currentValue(), 0.9f) << "then reads 1 - t";
    Step(70);
    EXPECT_FLOAT_EQ(curve->currentValue(), 0);
    EXPECT_FLOAT_EQ(probe.sent.back(), 0);
    EXPECT_EQ(probe.backwardEnds, 1);
    EXPECT_FALSE(curve->played);
}

TEST_F(AnimationTriggers, CurveLastsItsLengthAndDegenerateLengthsEndAtOnce) {
    struct Case {
        const char* fields;
        int frames;  // the play's length at 60 frames a second; 0: its first frame
    };
    // Lengths of zero or less, and a curve with no extent in time, must neither divide by zero nor
    // hang. The last case has keys up to time 4 but is still expected to last 60 frames.
    const Case cases[] = {
        {R"("animationLength":0.5)", 30},
        {R"("animationLength":0)", 0},
        {R"("animationLength":-2)", 0},
        {R"("curveForward":[[0,0]])", 0},  // every key at time 0
        {R"("overrideLength":false,"curveForward":{"easeInOut":[0,0,4,1]})", 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        Level(TapFixture::Box("Box", 0, 0, Curve(c.fields)));
        auto* curve = Get<TriggerAnimationCurve>("Box");
        CurveProbe probe(curve);
        EXPECT_TRUE(curve->TriggerQuickTap());
        // For 30 frames this steps 28 and finds the curve still playing, then 4 more, 32 in all,
        // and finds it ended. The degenerate cases skip this check and get 2 frames.
        if (c.frames > 2) {
            Step(c.frames - 2);
            EXPECT_TRUE(curve->isPlaying);
        }
        // The last value goes out on the frame after the one that reached the end.
        Step(c.frames > 2 ? 4 : 2);
        EXPECT_FALSE(curve->isPlaying);
        EXPECT_EQ(probe.forwardEnds, 1);
        for (float v : probe.sent) EXPECT_TRUE(std::isfinite(v));
        // Compared with the curve's own value at 1 rather than with 1, because a curve made of the
        // single key [0,0] never rises.
        EXPECT_FLOAT_EQ(probe.sent.back(), curve->curveForward.Evaluate(1));
    }
}

TEST_F(AnimationTriggers, AutoBackClosesByItselfAndATapInTheWaitClosesAtOnceInstead) {
    // Two boxes with the same settings run side by side: Box is left to close by itself, Gate is
    // tapped during its wait. The wait of 2 seconds is 120 frames and counts from the end of the
    // opening, not from the tap.
    Level(TapFixture::Box("Box", 0, 0, Curve(R"("autoAnimateBack":true,"autoAnimateTime":2)")) +
          TapFixture::Box("Gate", 4, 0, Curve(R"("autoAnimateBack":true,"autoAnimateTime":2)")));
    auto* box = Get<TriggerAnimationCurve>("Box");
    auto* gate = Get<TriggerAnimationCurve>("Gate");
    CurveProbe boxProbe(box);
    CurveProbe gateProbe(gate);
    Tap(0, 0);
    Tap(4, 0);
    Step(62);
    ASSERT_EQ(boxProbe.forwardEnds, 1);
    EXPECT_FLOAT_EQ(box->currentValue(), 1);

    // By now 68 frames have run and both are open. After 60 more, Gate is tapped at about frame
    // 130, while its wait would last until about frame 185.
    Step(60);
    Tap(4, 0);  // within the wait: closes now
    EXPECT_TRUE(gate->isPlaying);
    Step(60);
    EXPECT_EQ(gateProbe.backwardEnds, 1);
    EXPECT_EQ(boxProbe.backwardEnds, 0) << "still waiting";
    Step(70);
    EXPECT_EQ(boxProbe.backwardEnds, 1) << "closed by itself";
    EXPECT_FALSE(box->played);
    // Four more seconds leave room for a leftover automatic close to run to its end, which would
    // show as a second backward end.
    Step(240);
    EXPECT_EQ(gateProbe.backwardEnds, 1) << "the automatic way back was cancelled";
    EXPECT_FLOAT_EQ(gate->currentValue(), 0);
}

TEST_F(AnimationTriggers, ForwardOnlyCurveWaitsForReEnable) {
    Level(TapFixture::Box("Box", 0, 0, Curve(R"("interactForwardOnly":true)")));
    auto* curve = Get<TriggerAnimationCurve>("Box");
    CurveProbe probe(curve);
    Tap(0, 0);
    Step(70);
    EXPECT_FALSE(curve->TriggerQuickTap()) << "open, and taps only open";
    // ReEnable makes the next tap open the curve again instead of closing it, hence two forward
    // ends and no backward one.
    curve->ReEnable();
    EXPECT_TRUE(curve->TriggerQuickTap());
    Step(70);
    EXPECT_EQ(probe.forwardEnds, 2);
    EXPECT_EQ(probe.backwardEnds, 0);
}

TEST_F(AnimationTriggers, ValueChangeModeSendsTheChangeOfEachFrameAndRepeatsTheLast) {
    Level(TapFixture::Box("Box", 0, 0, Curve(R"("sendValueChange":true)")));
    auto* curve = Get<TriggerAnimationCurve>("Box");
    CurveProbe probe(curve);
    probe.sent.clear();  // the value sent before the first frame
    curve->TriggerQuickTap();
    EXPECT_TRUE(probe.sent.empty()) << "the first frame of a play sends nothing";
    Step(70);
    ASSERT_GE(probe.sent.size(), 3u);
    float sum = 0;
    // The last entry is left out because it repeats the one before; adding it would count that
    // change twice and push the sum over 1.
    for (size_t i = 0; i + 1 < probe.sent.size(); ++i) sum += probe.sent[i];
    EXPECT_NEAR(sum, 1, 1e-4f) << "the changes add up to the curve's rise";
    EXPECT_FLOAT_EQ(probe.sent.back(), probe.sent[probe.sent.size() - 2]);
}

TEST_F(AnimationTriggers, CurveSendsItsStartBeforeTheFirstFrameAndCanPlayOnAwake) {
    // Uses Load, not Level, because Level steps a frame before it returns and the probe would then
    // miss the first value. The curve starts at 0.25 so that this value can't be mistaken for a
    // default of 0.
    Load(R"({"objects":[{"name":"Box","components":[{"type":"TriggerAnimationCurve",
        "curveForward":{"linear":[0,0.25,1,1]},"playOnAwake":true}]}]})");
    auto* curve = Get<TriggerAnimationCurve>("Box");
    CurveProbe probe(curve);
    Step();
    ASSERT_FALSE(probe.sent.empty());
    EXPECT_FLOAT_EQ(probe.sent.front(), 0.25f);
    EXPECT_TRUE(curve->isPlaying);
}

TEST_F(AnimationTriggers, AnimatorTriggerPlaysOnceOrAgainAfterItsStateHasRun) {
    const std::string animator =
        R"({"type":"Animator","id":%ID%,"defaultState":"Rest","states":[
           {"name":"Rest","clip":"anim/demo/idle.json"},{"name":"Jump","clip":"anim/demo/jump.json"}]})";
    // Each Animator needs its own id, since the trigger beside it finds it by "ref". The 4 is the
    // length of "%ID%", so the placeholder and this number must change together.
    auto withId = [&](int id) {
        std::string s = animator;
        s.replace(s.find("%ID%"), 4, std::to_string(id));
        return s;
    };
    Level(TapFixture::Box("Once", 0, 0,
                          withId(11) + R"(,{"type":"TriggerAnimator","animator":{"ref":11},
                              "animationStateToPlay":"Jump"})") +
          TapFixture::Box("Again", 4, 0,
                          withId(12) + R"(,{"type":"TriggerAnimator","animator":{"ref":12},
                              "animationStateToPlay":"Jump","playOnce":false,
                              "disableAnimatorOnStop":true})") +
          TapFixture::Box("Empty", -4, 0, R"({"type":"TriggerAnimator"})"));
    auto* once = Get<TriggerAnimator>("Once");
    auto* again = Get<TriggerAnimator>("Again");
    Tap(0, 0);
    EXPECT_TRUE(Get<vl::Animator>("Once")->IsInState("Jump"));
    EXPECT_FLOAT_EQ(once->currentValue(), 1);
    Tap(4, 0);
    EXPECT_NEAR(again->animationLength, 1.1f, 1e-4f);
    EXPECT_FALSE(again->TriggerQuickTap()) << "refused while it plays";
    // The Jump state lasts 1.1 seconds, or 66 frames, so 70 frames take it past its end.
    Step(70);
    EXPECT_FALSE(again->isPlaying);
    EXPECT_FLOAT_EQ(again->currentValue(), 0);
    EXPECT_FALSE(Find("Again")->activeSelf()) << "hidden when its state is over";
    // Called directly, because the box that a tap would hit is hidden along with its object.
    EXPECT_TRUE(again->TriggerQuickTap());
    EXPECT_TRUE(Find("Again")->activeSelf()) << "shown again to play";
    EXPECT_TRUE(once->isPlaying) << "a play-once trigger plays for ever";
    EXPECT_FALSE(once->TriggerQuickTap());
    // Taken as a baseline, so the check holds whatever the earlier taps played. The generic sound
    // marks a tap that nothing took, so an unchanged count shows that this one was accepted.
    const int taps = Sounds("Tap");
    Tap(-4, 0);
    EXPECT_EQ(Sounds("Tap"), taps) << "without an animator it answers true and does nothing";
}

namespace {
// A placed character figure (its Character component is {"ref": id, "in": 4}), its arms of
// the given drawing, playing `animation`.
std::string Figure(int id, const char* name, float x, const char* animation, const char* arm) {
    // The overrides address parts by their ids inside the template: 4 is the Character, 13 and 14
    // are the two arm sprites. If the template is renumbered, these and the "in" of Ref must
    // follow.
    return std::string(R"(,{"template":"templates/Character.json","id":)") + std::to_string(id) +
           R"(,"name":")" + name + R"(","position":[)" + std::to_string(x) +
           R"(,0,0],"overrides":[{"target":4,"fields":{"hasCustomAnimation":true,
           "customAnimationName":")" +
           animation + R"("}},
           {"target":13,"fields":{"sprite":")" +
           arm + R"("}},
           {"target":14,"fields":{"sprite":")" +
           arm + R"("}}]})";
}
std::string Ref(int id) {
    return R"({"ref":)" + std::to_string(id) + R"(,"in":4})";
}
// This is a bare path because Figure adds the quotes. kUp carries its own, as it is pasted
// directly into a JSON array.
constexpr const char* kDown = "art/characters/figure-parts.svg#armDown_01";
constexpr const char* kUp = R"("art/characters/figure-parts.svg#armUp_02")";
}  // namespace

class CharacterAnimationTrigger : public TapFixture {
  protected:
    Character* Dancer(const char* name) { return Get<Character>(name); }
    std::string State(const char* name) { return Dancer(name)->currentAnimation.stateName; }
    std::string ArmL(const char* name) { return Dancer(name)->armL->sprite.str(); }
};

TEST_F(CharacterAnimationTrigger, SequenceStepsThroughItsAnimationsSwapsArmsAndComesBack) {
    Level(Figure(100, "Ann", -2, "Idle", kDown) +
          TapFixture::Box("Stage", 0, 3,
                          R"({"type":"TriggerCharacterAnimation","animationsAreASequence":true,
                "characters":[)" +
                              Ref(100) +
                              R"(],"animations":[{"animationName":"Dance","replacementArms":[)" +
                              kUp + R"(]},{"animationName":"Sit"}]})"));
    auto* trigger = Get<TriggerCharacterAnimation>("Stage");
    int swaps = 0;
    trigger->onAnimationSwap.AddListener([&] { ++swaps; });
    Tap(0, 3);
    EXPECT_EQ(State("Ann"), "Dance");
    EXPECT_TRUE(Dancer("Ann")->animator->IsInState("Dance"));
    // The value is the share of the sequence reached: the first of two animations gives 0.5, the
    // second 1, and the return to rest 0, with currentState back at -1.
    EXPECT_FLOAT_EQ(trigger->currentValue(), 0.5f);
    EXPECT_EQ(Dancer("Ann")->currentArmCurve, Character::ArmCurve::Up);
    EXPECT_EQ(ArmL("Ann"), "art/characters/figure-parts.svg#armUp_02");
    EXPECT_EQ(Dancer("Ann")->animator->cullingMode, vl::AnimatorCullingMode::AlwaysAnimate);
    // Starts after the first tap, so only warnings from the step to Sit and later are counted.
    vl::LogCapture log;
    Tap(0, 3);
    EXPECT_EQ(State("Ann"), "Sit");
    EXPECT_EQ(ArmL("Ann"), "art/characters/figure-parts.svg#armUp_02")
        << "Sit bends the arms down but brings no drawings: the arms stay, and the author is told";
    EXPECT_EQ(log.Count(vl::LogLevel::Warning, "No replacement arms for Sit"), 1);
    EXPECT_FLOAT_EQ(trigger->currentValue(), 1);
    Tap(0, 3);
    EXPECT_EQ(State("Ann"), "Idle");
    EXPECT_FLOAT_EQ(trigger->currentValue(), 0);
    EXPECT_EQ(trigger->currentState, -1);
    // The arms that come back are those from before the first replacement. Recording them again at
    // the second step would have kept the raised ones.
    EXPECT_EQ(ArmL("Ann"), kDown) << "the recorded arms are back";
    EXPECT_EQ(Dancer("Ann")->armR->sprite.str(), kDown);
    EXPECT_EQ(Dancer("Ann")->currentArmCurve, Character::ArmCurve::Down);
    EXPECT_EQ(Dancer("Ann")->animator->cullingMode, vl::AnimatorCullingMode::CullCompletely);
    // One swap for each tap, the return to the own animation included.
    EXPECT_EQ(swaps, 3);
    EXPECT_EQ(Sounds("Tap"), 0);
}

TEST_F(CharacterAnimationTrigger, WithoutLoopItStopsAtTheEnd) {
    for (const char* order : {"true", "false"}) {
        SCOPED_TRACE(order);
        Level(Figure(100, "Ann", -2, "Idle", kDown) +
              TapFixture::Box(
                  "Stage", 0, 3,
                  R"({"type":"TriggerCharacterAnimation","loop":false,
                "animationsAreASequence":)" +
                      std::string(order) + R"(,"characters":[)" + Ref(100) +
                      R"(],"animations":[{"animationName":"Sit"},{"animationName":"LookLeft"}]})"));
        auto* trigger = Get<TriggerCharacterAnimation>("Stage");
        // A sequence takes one tap for each of its two animations before it is used up. At random,
        // a single replacement is already the end.
        const int steps = std::string(order) == "true" ? 2 : 1;
        for (int i = 0; i < steps; ++i) EXPECT_TRUE(trigger->TriggerQuickTap());
        EXPECT_FALSE(trigger->TriggerQuickTap());
        EXPECT_NE(State("Ann"), "Idle");
    }
}

TEST_F(CharacterAnimationTrigger, AtRandomEachCharacterMayGetAnotherReplacementAndAllComeBack) {
    Level(Figure(100, "Ann", -2, "Idle", kDown) + Figure(110, "Bob", 2, "LookLeft", kDown) +
          TapFixture::Box(
              "Stage", 0, 3,
              R"({"type":"TriggerCharacterAnimation","characters":[)" + Ref(100) + "," + Ref(110) +
                  R"(],"animations":[{"animationName":"Sit"},{"animationName":"LieDown"}]})"));
    auto* trigger = Get<TriggerCharacterAnimation>("Stage");
    bool differed = false;
    // Each round replaces with one tap and restores with the next. If the draws are even and
    // independent, both figures match in all 12 rounds only once in 4096 runs. Ann and Bob start
    // in different animations, so a mixed-up restore would show.
    for (int round = 0; round < 12; ++round) {
        Tap(0, 3);
        EXPECT_FLOAT_EQ(trigger->currentValue(), 1);
        EXPECT_EQ(trigger->currentState, 0);
        for (const char* n : {"Ann", "Bob"})
            EXPECT_TRUE(State(n) == "Sit" || State(n) == "LieDown");
        differed = differed || State("Ann") != State("Bob");
        Tap(0, 3);
        EXPECT_EQ(trigger->currentState, -1);
        EXPECT_EQ(State("Ann"), "Idle");
        EXPECT_EQ(State("Bob"), "LookLeft");
    }
    EXPECT_TRUE(differed) << "the replacement is drawn per character";
}

TEST_F(CharacterAnimationTrigger, ACharacterAlreadyInTheReplacementIsLeftAlone) {
    Level(Figure(100, "Ann", -2, "Idle", kDown) + Figure(110, "Bob", 2, "Sit", kDown) +
          TapFixture::Box("Stage", 0, 3,
                          R"({"type":"TriggerCharacterAnimation","animationsAreASequence":true,
                "characters":[)" +
                              Ref(100) + "," + Ref(110) +
                              R"(],"animations":[{"animationName":"Sit"}]})"));
    // Playing an animation deals a new speed; a speed no play deals shows Bob was not touched.
    vl::Animator* bob = Dancer("Bob")->animator.get();
    bob->speed = 0.5f;
    Tap(0, 3);
    EXPECT_EQ(State("Ann"), "Sit");
    EXPECT_FLOAT_EQ(bob->speed, 0.5f) << "not played again";
    // A replaced figure is set to AlwaysAnimate, as the sequence test shows, so the unchanged mode
    // is a second sign that Bob was passed over.
    EXPECT_EQ(bob->cullingMode, vl::AnimatorCullingMode::CullCompletely);
    Tap(0, 3);
    EXPECT_EQ(State("Ann"), "Idle");
    EXPECT_EQ(State("Bob"), "Sit") << "still its own: not restored either";
    EXPECT_FLOAT_EQ(bob->speed, 0.5f);
}

TEST_F(CharacterAnimationTrigger, UnfilledTriggerWarnsAndSwitchesItselfOff) {
    // Either an empty list or a single entry without a name is enough: in the second case the
    // valid Sit entry beside it does not keep the trigger on.
    for (const char* animations : {R"([])", R"([{"animationName":"Sit"},{}])"}) {
        SCOPED_TRACE(animations);
        // Must exist before Level, because the warning is logged while the level loads and runs
        // its first frame.
        vl::LogCapture log;
        Level(Figure(100, "Ann", -2, "Idle", kDown) +
              TapFixture::Box("Stage", 0, 3,
                              R"({"type":"TriggerCharacterAnimation","characters":[)" + Ref(100) +
                                  R"(],"animations":)" + animations + "}"));
        EXPECT_EQ(log.Count(vl::LogLevel::Warning,
                            "This character animation trigger hasn't been filled in properly."),
                  1);
        EXPECT_FALSE(Get<TriggerCharacterAnimation>("Stage")->enabled());
        Tap(0, 3);
        EXPECT_EQ(State("Ann"), "Idle");
        EXPECT_EQ(Sounds("Tap"), 1) << "nothing reacted";
        // The mixer is reset only between tests, so without this the second round would count the
        // first round's tap as well.
        vl::Audio::Mixer().ClearRecords();
    }
}

TEST_F(AnimationTriggers, CurveBumpPlaysAtTheLowKeysOncePerCallAndWarnsWithoutACurve) {
    vl::LogCapture log;
    // The two components point at each other: the curve sends its values to ValueChanged on 62,
    // and the sound component reads the curve's keys through 61.
    Level(TapFixture::Box("Ball", 0, 0, R"({"type":"TriggerAnimationCurve","id":61,
              "curveForward":{"keys":[[0,0],[0.25,1],[0.5,0.05],[0.75,1],[1,0]]},
              "sendValue":[{"target":{"ref":62},"method":"ValueChanged"}]},
             {"type":"PlaySoundForAnimationCurve","id":62,"curve":{"ref":61},
              "sound":{"name":"Pop","playAny":false}})") +
          TapFixture::Box("Lone", 4, 0, R"({"type":"PlaySoundForAnimationCurve"})"));
    auto* bump = Get<PlaySoundForAnimationCurve>("Ball");
    // Of the five keys, those with the low values 0, 0.05 and 0 are kept, by their times; the
    // peaks at 0.25 and 0.75 are not. The list is still full although Level has run a frame.
    EXPECT_EQ(bump->soundTriggers, (std::vector<float>{0, 0.5f, 1}));
    Tap(0, 0);
    EXPECT_EQ(Sounds("Pop"), 1) << "the low point at the start";
    // Roughly frame 22 of 60, or 0.37, lies between the low points at 0 and 0.5, so nothing new
    // may sound. The next 20 frames reach about 0.7 and pass the second one.
    Step(20);
    EXPECT_EQ(Sounds("Pop"), 1);
    Step(20);
    EXPECT_EQ(Sounds("Pop"), 2) << "past the middle";
    Step(30);
    EXPECT_EQ(Sounds("Pop"), 3) << "at the end";
    EXPECT_TRUE(bump->soundTriggers.empty());
    // Each sound uses up its entry, so this second play finds an empty list and stays silent until
    // ResetSoundTriggers fills it with the three times again.
    Tap(0, 0);
    Step(70);
    EXPECT_EQ(Sounds("Pop"), 3) << "not refilled until reset";
    bump->ResetSoundTriggers();
    EXPECT_EQ(bump->soundTriggers.size(), 3u);

    EXPECT_EQ(log.Count(vl::LogLevel::Warning,
                        "this curve is missing reference to trigger animation curve"),
              1);
    EXPECT_FALSE(Get<PlaySoundForAnimationCurve>("Lone")->enabled());
}

}  // namespace game::test
