// Sound triggers pressed and tapped through the interaction manager, heard by the recording
// mixer.
#include "game/audio/AmbientSource.h"
#include "game/interaction/TriggerSound.h"
#include "tests/game/interaction/TapFixture.h"

namespace game::test {

using SoundTriggers = TapFixture;

namespace {
// Passed as the second argument of Level. It lists the sounds these triggers name, plus Tap, which
// is the generic feedback the tests count.
const std::string kClips =
    R"("audio/sounds/Tap.wav","audio/sounds/Pop.wav","audio/sounds/Click.wav","audio/sounds/Wow.wav","audio/sounds/AmbientJungle.ogg")";
}

TEST_F(SoundTriggers, QuickTapPlaysDownThenTapAndALongPressDownThenUp) {
    Level(Box("Bell", 0, 0,
              R"({"type":"TriggerSound","soundOnQuickTap":{"name":"Pop","playAny":false},
                  "soundOnDown":{"name":"Click","playAny":false},"soundOnUp":{"name":"Wow","playAny":false}})"),
          kClips);
    // A short press plays the down sound, and its release counts as a quick tap, so Pop is heard
    // in place of Wow.
    Tap(0, 0);
    EXPECT_EQ(Sounds("Click"), 1);
    EXPECT_EQ(Sounds("Pop"), 1);
    EXPECT_EQ(Sounds("Wow"), 0);
    EXPECT_EQ(Sounds("Tap"), 0) << "a sound is a reaction";
    const vl::Vec2 p = Screen(0, 0);
    Down(p);
    // Held for a full second, the press is too long for a quick tap. Click goes from 1 to 2 and
    // Wow from 0 to 1, while Pop stays at 1.
    Hold(p, 1.0);
    Up(p);
    EXPECT_EQ(Sounds("Click"), 2);
    EXPECT_EQ(Sounds("Wow"), 1);
    EXPECT_EQ(Sounds("Pop"), 1) << "a long press is no quick tap";

    // An inactive trigger neither clicks nor counts as a reaction, so the manager falls back to
    // its own sound.
    Get<TriggerSound>("Bell")->SetActive(false);
    Tap(0, 0);
    EXPECT_EQ(Sounds("Click"), 2);
    EXPECT_EQ(Sounds("Tap"), 1) << "inactive: the generic feedback";
}

TEST_F(SoundTriggers, RatchetClicksAtEvenStepsAndAtBothEnds) {
    Level(
        Box("Crank", 0, 0,
            R"({"type":"TriggerSoundAtIntervals","soundOnInterval":{"name":"Click","playAny":false}})"),
        kClips);
    auto* r = Get<TriggerSoundAtIntervals>("Crank");
    // Sweeps the value in hundredths with a step after each, so that the clicks come from crossing
    // intervals gradually and not from one jump.
    for (int i = 0; i <= 100; ++i) {
        r->SetCurrentValue(static_cast<float>(i) / 100);
        Step();
    }
    EXPECT_EQ(Sounds("Click"), 5) << "four steps past 0.2 and the end at 1";
    EXPECT_FLOAT_EQ(r->currentValue(), 1);
    for (int i = 100; i >= 0; --i) {
        r->SetCurrentValue(static_cast<float>(i) / 100);
        Step();
    }
    // The way down adds five more clicks, as many as the way up, so the ratchet sounds the same in
    // both directions.
    EXPECT_EQ(Sounds("Click"), 10);
    EXPECT_FLOAT_EQ(r->currentValue(), 0);
}

TEST_F(SoundTriggers, ValueGatedSoundReadsTheStoredValueInItsRange) {
    Level(Box("Horn", 0, 0,
              R"({"type":"TriggerSoundBasedOnValue","valueBehaviour":{"ref":9},
                  "soundOnQuickTap":{"name":"Pop","playAny":false}})") +
              R"(,{"id":9,"name":"Rotor","components":[{"type":"ValueBehaviour"}]})",
          kClips);
    auto* v = Get<ValueBehaviour>("Rotor");
    auto* t = Get<TriggerSoundBasedOnValue>("Horn");
    // The lower bound is inclusive: 0.69 is refused and 0.7 accepted. The trigger reads the value
    // stored in Rotor, a separate object linked by id 9.
    v->SetCurrentValue(0.69f);
    EXPECT_FALSE(t->TriggerQuickTap());
    v->SetCurrentValue(0.7f);
    EXPECT_TRUE(t->TriggerQuickTap());
    Step();
    EXPECT_EQ(Sounds("Pop"), 1);
    vl::LogCapture log;
    // With the reference cleared, the tap must be refused and logged instead of failing. The
    // capture is created first so that it sees the message.
    t->valueBehaviour = {};
    EXPECT_FALSE(t->TriggerQuickTap());
    EXPECT_TRUE(log.Contains("No ValueBehaviour was entered here."));
}

TEST_F(SoundTriggers, HoldLoopFadesInWhileHeldAndOutOnRelease) {
    Level(Box("Pump", 0, 0, R"({"type":"TriggerSoundWhileHolding","ambientToEnable":{"ref":12}})") +
              R"(,{"id":12,"name":"Loop","components":[
                 {"type":"AudioSource","outputGroup":"SpacialAmbient","volume":0.8,"maxDistance":50},
                 {"type":"AmbientSource","maxTimeBetweenPlays":0,"sound":{"name":"AmbientJungle","playAny":false}}]})",
          kClips);
    auto* a = Get<AmbientSource>("Loop");
    EXPECT_FALSE(a->enabled()) << "off until pressed";
    const vl::Vec2 p = Screen(0, 0);
    Down(p);
    EXPECT_TRUE(a->enabled());
    // 15 frames are 0.25 s, just past the 0.2 s fade. The target is the authored volume of 0.8,
    // not full volume.
    for (int i = 0; i < 15; ++i) Hold(p, 1.0 / 60);
    auto* src = Get<vl::AudioSource>("Loop");
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->volume, 0.8f, 1e-4f) << "faded in within 0.2 s";
    // Releasing starts the fade down, which has to end at exactly 0, not merely close to it.
    Up(p);
    for (int i = 0; i < 15; ++i) Step();
    EXPECT_EQ(src->volume, 0) << "faded out within 0.2 s";
    // Holding the pump counts as a reaction, so no generic feedback is added at the release.
    EXPECT_EQ(Sounds("Tap"), 0);
}

}  // namespace game::test
