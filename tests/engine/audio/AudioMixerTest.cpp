/*
 * Drives the mixer from the calling thread and checks the samples it produces. Most tests start a
 * voice on a constant-valued clip, so that an output sample is directly the product of voice
 * volume, group gain, roll-off and pan, and then pull blocks with MixFrames; time passes for the
 * voices only as frames are pulled. The output is interleaved stereo, so frame n sits at 2n for
 * the left ear and 2n + 1 for the right. Gain changes ramp over a block, which is why many checks
 * mix one block and throw it away first. The recording tests instead move time with SetGameTime.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestUtil.h"

namespace vl {
namespace {

using audiotest::Constant;
using audiotest::MixFrames;
using audiotest::Peak;
using audiotest::Rms;
using audiotest::Sine;

const std::string kMixerAsset = std::string(VL_CONTENT_DIR) + "/audio/mixer.json";

// A mixer as the game sets it up, pumped by hand.
struct GameMixer : ::testing::Test {
    // Built with default settings and not opened by the fixture's tests, so no audio thread
    // competes with the mixing done here.
    AudioMixer mixer;
    void SetUp() override { ASSERT_TRUE(mixer.LoadMixerFile(kMixerAsset)); }
    int Group(const char* name) { return mixer.FindGroup(name); }
};

TEST_F(GameMixer, AssetHasTheGroupsAndParametersTheGameDrives) {
    ASSERT_EQ(mixer.GroupCount(), 5);
    EXPECT_EQ(mixer.GroupName(0), "Master");
    EXPECT_EQ(mixer.GroupParent(0), -1);
    for (const char* name : {"Interactions", "Interface", "SpacialAmbient", "StaticAmbient"}) {
        SCOPED_TRACE(name);
        const int g = Group(name);
        // Index 0 is the root and -1 means not found, so a value above 0 rules out both.
        ASSERT_GT(g, 0);
        EXPECT_EQ(mixer.GroupName(g), name);
        EXPECT_EQ(mixer.GroupParent(g), 0);
    }
    EXPECT_EQ(Group("interface"), Group("Interface"));     // case ignored
    EXPECT_EQ(Group("Ambient"), Group("SpacialAmbient"));  // first containing the text
    EXPECT_EQ(Group("Nope"), -1);

    for (const char* name :
         {"masterVolume", "interactionsCutOff", "interactionsVolume", "spacialAmbientCutOff",
          "spacialAmbientVolume", "staticAmbientVolume"}) {
        SCOPED_TRACE(name);
        float value = 123.0f;
        EXPECT_TRUE(mixer.GetFloat(name, value));
        EXPECT_TRUE(mixer.SetFloat(name, -3.5f));
        EXPECT_TRUE(mixer.GetFloat(name, value));
        EXPECT_FLOAT_EQ(value, -3.5f);
    }
    float value = 7.0f;
    EXPECT_FALSE(mixer.GetFloat("MasterVolume", value));  // parameter names are exact
    EXPECT_FALSE(mixer.SetFloat("noSuchParameter", 1.0f));
    // A failed lookup leaves the caller's variable as it was, so a default put there beforehand
    // survives.
    EXPECT_FLOAT_EQ(value, 7.0f);
}

TEST_F(GameMixer, EffectiveGainIsMasterTimesGroupInOutput) {
    const auto clip = Constant(0.5f, 4800);
    struct Case {
        float master, group, expected;
    };
    // Decibels add where gains multiply: 6.0206 - 12.0412 = -6.0206 dB, a gain of 0.5. The cut to
    // zero applies to each stage by itself, so -80 on either the master or the group silences the
    // result, while -79 still lets 10^(-79/20) = 1.122e-4 through.
    for (const Case& c :
         {Case{0, 0, 1.0f}, Case{-6.0206f, 0, 0.5f}, Case{-6.0206f, -6.0206f, 0.25f},
          Case{6.0206f, -12.0412f, 0.5f}, Case{-80, 0, 0.0f}, Case{0, -80, 0.0f},
          Case{-144, 0, 0.0f}, Case{-79, 0, 1.122e-4f}}) {
        SCOPED_TRACE(testing::Message() << c.master << " dB x " << c.group << " dB");
        mixer.SetFloat("masterVolume", c.master);
        mixer.SetFloat("staticAmbientVolume", c.group);
        // GroupGain answers the new target at once, before anything is mixed. For the silent cases
        // the tolerance is zero too, so the gain must be exactly zero.
        EXPECT_NEAR(mixer.GroupGain(Group("StaticAmbient")), c.expected, c.expected * 1e-3f);
        EXPECT_NEAR(mixer.GroupGain(0), DecibelsToGain(c.master), 1e-6f);
        MixFrames(mixer, 256);  // let the gain ramp reach its target
        PlayParams params;
        params.group = Group("StaticAmbient");
        const auto voice = mixer.Play(clip, params);
        const auto out = MixFrames(mixer, 1024);
        mixer.Stop(voice);
        // Samples 200 and 201 are the left and right ear of frame 100. The voice isn't positional,
        // so both carry the clip's 0.5 times the group gain.
        EXPECT_NEAR(out[200], 0.5f * c.expected, 1e-4f);
        EXPECT_NEAR(out[201], 0.5f * c.expected, 1e-4f);
        if (c.expected == 0.0f) {
            EXPECT_EQ(Peak(out), 0.0) << "silence means exactly zero";
        }
    }
}

TEST_F(GameMixer, GroupVolumeChangesRampInsteadOfJumping) {
    PlayParams params;
    params.group = Group("StaticAmbient");
    params.loop = true;
    mixer.SetFloat("staticAmbientVolume", 0.0f);
    mixer.Play(Constant(1.0f, 4800), params);
    // Settles the group at full gain, so that the ramp below starts from 1.
    MixFrames(mixer, 512);
    mixer.SetFloat("staticAmbientVolume", -80.0f);
    const auto out = MixFrames(mixer, 512);
    // The first block falls gradually from 1 to 0; afterwards it is silent.
    EXPECT_GT(out[2 * 10], 0.9f);
    // The ramp spans a block of 256 frames: at frame 128 half of it is done, and neighbouring
    // frames differ by about 1/256 = 0.004. A jump would fail the next check.
    EXPECT_NEAR(out[2 * 128], 0.5f, 0.01f);
    EXPECT_LT(std::abs(out[2 * 128] - out[2 * 127]), 0.01f);
    // Frame 300 lies in the second block, where the ramp is over and the gain is exactly zero.
    EXPECT_EQ(out[2 * 300], 0.0f);
}

// Energy of a steady tone after the filter has settled.
double FilteredRms(AudioMixer& mixer, int group, float frequency) {
    PlayParams params;
    params.group = group;
    // The tone lasts 0.5 s and only 0.25 s of it is mixed, so it can't end inside the measured
    // stretch.
    const auto voice = mixer.Play(Sine(frequency, 0.5), params);
    const auto out = MixFrames(mixer, 12000);
    mixer.Stop(voice);
    MixFrames(mixer, 4800);  // let the filter ring out before the next tone
    // The first 4800 frames, 0.1 s, are skipped because they hold the filter's response to the
    // tone's start. The remaining 7200 frames cover whole or half periods of the tones used here,
    // so the RMS isn't skewed by a cut cycle.
    return Rms(out, 0, 4800, 12000);
}

TEST(AudioMixerFilter, LowPassReducesHighFrequencyEnergy) {
    AudioMixer mixer;
    ASSERT_TRUE(mixer.LoadMixerJson(R"({
        "parameters": [{"name": "cut", "default": 500}],
        "groups": [{"name": "Master"},
                   {"name": "Muffled", "parent": "Master",
                    "filter": {"type": "lowpass", "cutOff": "cut"}}]})",
                                    "test"));
    const int muffled = mixer.FindGroup("Muffled");
    // The RMS of a sine is its amplitude over the square root of 2: 0.5 gives 0.354, the level of
    // a tone that passes unchanged.
    const double sineRms = 0.5 / std::sqrt(2.0);
    EXPECT_NEAR(FilteredRms(mixer, 0, 8000.0f), sineRms, 0.01);  // unfiltered reference
    EXPECT_NEAR(FilteredRms(mixer, muffled, 100.0f), sineRms, 0.02);
    // 8000 Hz is four octaves above the 500 Hz cut-off. A slope of 6 dB per octave would take away
    // only 24 dB and fail, so this also holds the filter to a steeper slope.
    EXPECT_LT(FilteredRms(mixer, muffled, 8000.0f), sineRms * 0.01);  // -40 dB or more
    EXPECT_NEAR(FilteredRms(mixer, muffled, 500.0f), sineRms / std::sqrt(2.0), 0.02);  // -3 dB

    // Raising the cut-off opens the filter again.
    mixer.SetFloat("cut", 20000.0f);
    // Mixes 0.2 s so that the new cut-off has taken effect before the level is measured.
    MixFrames(mixer, 9600);
    EXPECT_NEAR(FilteredRms(mixer, muffled, 8000.0f), sineRms, 0.02);
}

TEST_F(GameMixer, CutOffParametersThinTheSoundWhenZoomedOut) {
    // Zoomed in the interactions filter sits at 10 Hz and lets a low tone through; zoomed
    // out it rises to 600 Hz and takes most of it away.
    const int interactions = Group("Interactions");
    const double sineRms = 0.5 / std::sqrt(2.0);
    mixer.SetFloat("interactionsCutOff", 10.0f);
    EXPECT_NEAR(FilteredRms(mixer, interactions, 150.0f), sineRms, 0.01);
    mixer.SetFloat("interactionsCutOff", 600.0f);
    MixFrames(mixer, 9600);
    // 150 Hz is two octaves below 600 Hz and must lose at least 20 dB, more than the 12 dB that a
    // slope of 6 dB per octave would give.
    EXPECT_LT(FilteredRms(mixer, interactions, 150.0f), sineRms * 0.1);
    // A high tone keeps its level, which shows that the loss above comes from the filter and not
    // from the group's volume.
    EXPECT_NEAR(FilteredRms(mixer, interactions, 6000.0f), sineRms, 0.02);
}

TEST_F(GameMixer, SpatialVoicesPanByRelativeX) {
    mixer.SetListenerPosition({10.0f, 5.0f, -10.0f});
    PlayParams params;
    params.spatialBlend = 1.0f;
    // The pan reaches its end at the minimum distance, so offsets of 0.5 fall between centre and
    // side and offsets of 8 are fully to one side. The large maximum keeps the roll-off close to
    // 1, so the differences between the ears come from the pan.
    params.minDistance = 1.0f;
    params.maxDistance = 1000.0f;
    for (float x : {-8.0f, -0.5f, 0.0f, 0.5f, 8.0f}) {
        SCOPED_TRACE(x);
        params.position = {10.0f + x, 5.0f, -10.0f};
        const auto voice = mixer.Play(Constant(0.5f, 4800), params);
        // The listener sits at x = 10, and only the offset from it may count. Panning by the
        // absolute position would put all five voices on the right.
        const auto out = MixFrames(mixer, 512);
        mixer.Stop(voice);
        const float left = out[100], right = out[101];
        if (x > 0) {
            EXPECT_GT(right, left * 1.05f);
        } else if (x < 0) {
            EXPECT_GT(left, right * 1.05f);
        } else {
            EXPECT_FLOAT_EQ(left, right);
        }
        // Constant power: the sum of squares doesn't move with the pan.
        const float att = AudioMixer::RollOff(std::abs(x), 1.0f, 1000.0f);
        // The two pan gains squared add up to 2, so with a clip of 0.5 the sum is 2 x 0.25 x
        // roll-off squared. At an offset of 0.5 the roll-off is 1 and the sum 0.5; at 8 it is 992
        // / 999 = 0.993.
        EXPECT_NEAR(left * left + right * right, 2.0f * 0.25f * att * att, 1e-3f);
    }
    // Far to the right (beyond the minimum distance) is fully right.
    params.position = {30.0f, 5.0f, -10.0f};
    const auto voice = mixer.Play(Constant(0.5f, 4800), params);
    const auto out = MixFrames(mixer, 512);
    mixer.Stop(voice);
    EXPECT_NEAR(out[100], 0.0f, 1e-6f);
    // At an offset of 20 the roll-off is 980 / 999 = 0.98, so the right ear gets 0.5 x 1.414 x
    // 0.98 = 0.69, louder than the clip itself.
    EXPECT_GT(out[101], 0.5f);

    float l = 0, r = 0;
    AudioMixer::PanGains(0.0f, l, r);
    // The centre is scaled to 1 in each ear rather than 0.707, so a centred positional voice is as
    // loud as one without a position. The price is a gain of 1.414 at the far sides.
    EXPECT_FLOAT_EQ(l, 1.0f);
    EXPECT_FLOAT_EQ(r, 1.0f);
    AudioMixer::PanGains(1.0f, l, r);
    EXPECT_NEAR(l, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(r, std::sqrt(2.0f));
}

TEST_F(GameMixer, LinearRollOffBetweenMinAndMaxDistance) {
    struct Case {
        float distance, expected;
    };
    // The interaction settings of world sounds: full to 20, silent at 500.
    const Case cases[] = {{0, 1},       {19.9f, 1}, {20, 1}, {260, 0.5f},
                          {380, 0.25f}, {500, 0},   {900, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // Between the limits the gain is (max - distance) / (max - min): at 260 that is 240 / 480
        // = 0.5, at 380 it is 120 / 480 = 0.25. Outside them it is held at 1 or 0.
        EXPECT_NEAR(AudioMixer::RollOff(c.distance, 20, 500), c.expected, 1e-5f);
        // Straight above the listener: no pan, so both ears hear 0.5 x roll-off.
        PlayParams params;
        params.spatialBlend = 1.0f;
        params.minDistance = 20;
        params.maxDistance = 500;
        params.position = {0.0f, c.distance, 0.0f};
        const auto voice = mixer.Play(Constant(0.5f, 4800), params);
        const auto out = MixFrames(mixer, 256);
        mixer.Stop(voice);
        EXPECT_NEAR(out[50], 0.5f * c.expected, 1e-4f);
        EXPECT_NEAR(out[51], 0.5f * c.expected, 1e-4f);
    }
    // A half-positional sound keeps half of its level however far it is.
    PlayParams half;
    // The blend mixes the plain level with the rolled-off one. At distance 50 the roll-off is 0,
    // so the gain is 0.5 x 1 + 0.5 x 0 = 0.5 and the clip's 0.5 comes out as 0.25.
    half.spatialBlend = 0.5f;
    half.minDistance = 3;
    half.maxDistance = 10;
    half.position = {0.0f, 50.0f, 0.0f};
    mixer.Play(Constant(0.5f, 4800), half);
    const auto out = MixFrames(mixer, 256);
    EXPECT_NEAR(out[50], 0.25f, 1e-4f);
}

TEST_F(GameMixer, MovingAVoiceOrTheListenerChangesItsLevel) {
    PlayParams params;
    params.spatialBlend = 1.0f;
    params.minDistance = 3;
    params.maxDistance = 10;
    params.loop = true;
    params.position = {0, 20, 0};
    const auto voice = mixer.Play(Constant(0.5f, 4800), params);
    // At distance 20 the voice is past its maximum of 10 and gives exact silence, yet it keeps
    // playing, so moving it closer below makes it heard.
    EXPECT_EQ(Peak(MixFrames(mixer, 512)), 0.0);
    mixer.SetPosition(voice, {0, 6.5f, 0});
    // This block carries the ramp from the old level to the new one. The next one is steady: at
    // 6.5 the roll-off is (10 - 6.5) / 7 = 0.5, which gives 0.25.
    MixFrames(mixer, 256);
    EXPECT_NEAR(MixFrames(mixer, 256)[10], 0.25f, 1e-4f);
    mixer.SetListenerPosition({0, 6.5f, 0});
    MixFrames(mixer, 256);
    // The listener now stands on the voice, so the distance is 0 and the clip is heard at its full
    // 0.5.
    EXPECT_NEAR(MixFrames(mixer, 256)[10], 0.5f, 1e-4f);
    mixer.SetVolume(voice, 0.2f);
    MixFrames(mixer, 256);
    // The volume multiplies the clip value: 0.2 x 0.5 = 0.1.
    EXPECT_NEAR(MixFrames(mixer, 256)[10], 0.1f, 1e-4f);
}

TEST_F(GameMixer, NonFinitePositionsAreRefusedAndTheVoiceKeepsItsLevel) {
    PlayParams params;
    params.spatialBlend = 1.0f;
    params.minDistance = 3;
    params.maxDistance = 10;
    params.loop = true;
    params.position = {0, 6.5f, 0};
    const auto voice = mixer.Play(Constant(0.5f, 4800), params);
    MixFrames(mixer, 256);
    ASSERT_NEAR(MixFrames(mixer, 256)[10], 0.25f, 1e-4f);
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    for (const glm::vec3 bad :
         {glm::vec3(nan, 0, 0), glm::vec3(0, inf, 0), glm::vec3(0, 0, -inf)}) {
        // One bad component is enough to refuse the whole vector. Taken over, a NaN or infinite
        // distance would run through roll-off and pan into the output, and later blocks ramp from
        // the gain it left behind.
        mixer.SetPosition(voice, bad);
        mixer.SetListenerPosition(bad);
        MixFrames(mixer, 256);
        const auto out = MixFrames(mixer, 256);
        EXPECT_NEAR(out[10], 0.25f, 1e-4f) << bad.x << "," << bad.y << "," << bad.z;
        EXPECT_NEAR(out[11], 0.25f, 1e-4f);
    }
    // The listener was not moved in this test, so it must still be at its starting point, with no
    // component of the bad vectors taken over.
    EXPECT_EQ(mixer.ListenerPosition(), glm::vec3(0.0f));
}

TEST(AudioMixerSleep, SilenceWithoutVoicesAndTheFilterTailAndNextVoiceAreKept) {
    const char* asset = R"({
        "parameters": [{"name": "cut", "default": 300}],
        "groups": [{"name": "Master"},
                   {"name": "Muffled", "parent": "Master",
                    "filter": {"type": "lowpass", "cutOff": "cut"}}]})";
    AudioMixer mixer;
    ASSERT_TRUE(mixer.LoadMixerJson(asset, "test"));
    const auto idle = MixFrames(mixer, 1024);  // nothing ever played
    EXPECT_EQ(Peak(idle), 0.0);

    // A voice through the filter stops: the filter's ring-out is still heard after it, then
    // the output settles to exact silence.
    PlayParams params;
    params.group = mixer.FindGroup("Muffled");
    const auto clip = Constant(0.5f, 256);
    mixer.Play(clip, params);
    // The clip is 256 frames long and ends with this block. What the next block holds comes from
    // the filter's memory alone.
    MixFrames(mixer, 256);
    const auto tail = MixFrames(mixer, 64);
    EXPECT_GT(std::abs(tail[0]), 1e-3f);
    MixFrames(mixer, 48000);
    // A recursive filter only decays towards zero, so demanding exactly zero after a second means
    // that the leftovers are dropped and not merely inaudible.
    EXPECT_EQ(Peak(MixFrames(mixer, 1024)), 0.0);

    // After a long sleep a new voice sounds exactly as in a mixer that never slept, at the
    // cut-off set while it slept.
    mixer.SetFloat("cut", 2000.0f);
    MixFrames(mixer, 4800);
    // The reference gets the same cut-off before anything is mixed. If the sleeping mixer had kept
    // old filter state, or were still gliding from 300 Hz to 2000 Hz, its first samples would
    // differ.
    AudioMixer fresh;
    ASSERT_TRUE(fresh.LoadMixerJson(asset, "test"));
    fresh.SetFloat("cut", 2000.0f);
    const auto tone = Sine(1000.0f, 0.1);
    mixer.Play(tone, params);
    fresh.Play(tone, params);
    const auto a = MixFrames(mixer, 2048);
    const auto b = MixFrames(fresh, 2048);
    // The step is odd, so the samples compared alternate between the left and the right ear.
    for (size_t i = 0; i < a.size(); i += 97) ASSERT_FLOAT_EQ(a[i], b[i]) << i;
}

TEST_F(GameMixer, OneShotsOverlapAndVolumeIsClamped) {
    const auto clip = Constant(0.25f, 4800);
    PlayParams params;
    const auto a = mixer.Play(clip, params);
    const auto b = mixer.Play(clip, params);
    EXPECT_NE(a, b);
    // The same clip started twice gives two independent voices that add up: 0.25 + 0.25 = 0.5.
    EXPECT_NEAR(MixFrames(mixer, 256)[20], 0.5f, 1e-5f);
    mixer.StopAll();
    params.volume = 3.0f;
    mixer.Play(clip, params);
    // A volume of 3 is held to 1, giving 0.25 instead of 0.75. The -1 below is held to 0 and
    // doesn't play the clip inverted.
    EXPECT_NEAR(MixFrames(mixer, 256)[20], 0.25f, 1e-5f);
    mixer.StopAll();
    params.volume = -1.0f;
    mixer.Play(clip, params);
    EXPECT_EQ(Peak(MixFrames(mixer, 256)), 0.0);
}

TEST_F(GameMixer, PitchChangesPlayingLength) {
    const auto clip = Constant(0.5f, 4800);
    struct Case {
        float pitch;
        int frames;  // frames until the voice ends
        bool warns;
    };
    // A clip of 4800 frames lasts 4800 / pitch output frames: 2400 at pitch 2, 9600 at 0.5. Zero,
    // negative and NaN pitches can't give an end, so the voice plays at pitch 1 with one warning
    // that names the clip.
    for (const Case& c : {Case{1.0f, 4800, false}, Case{2.0f, 2400, false}, Case{0.5f, 9600, false},
                          Case{0.0f, 4800, true}, Case{-2.0f, 4800, true}, Case{NAN, 4800, true}}) {
        SCOPED_TRACE(c.pitch);
        LogCapture log;
        PlayParams params;
        params.pitch = c.pitch;
        const auto voice = mixer.Play(clip, params);
        EXPECT_EQ(log.Count(LogLevel::Warning, "Constant"), c.warns ? 1 : 0) << log.Dump();
        // 12000 frames outlast the slowest case of 9600, so each voice has ended by the check
        // below.
        const auto out = MixFrames(mixer, 12000);
        EXPECT_FALSE(mixer.IsPlaying(voice));
        // The end is pinned to a few frames: two before it there is still sound, one after it
        // there is none. The margin allows for interpolation at the clip's last sample.
        EXPECT_NE(out[2 * static_cast<size_t>(c.frames - 2)], 0.0f);
        EXPECT_EQ(out[2 * static_cast<size_t>(c.frames + 1)], 0.0f);
    }
    // Changing the pitch while playing also changes where it ends.
    const auto voice = mixer.Play(clip, {});
    MixFrames(mixer, 2400);
    EXPECT_EQ(mixer.PlayPosition(voice), 2400);
    // Half of the clip, 2400 frames, is left. At double speed it lasts 1200 more, so frame 1198
    // still sounds and frame 1201 is silent.
    mixer.SetPitch(voice, 2.0f);
    const auto out = MixFrames(mixer, 2400);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_NE(out[2 * 1198], 0.0f);
    EXPECT_EQ(out[2 * 1201], 0.0f);
}

TEST_F(GameMixer, LoopingVoicesWrapAndStartWhereAsked) {
    std::vector<float> ramp(1000);
    // Each sample is its own index over 1000, so an output value tells which clip frame was
    // played.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 1000.0f;
    const auto clip = MakeAudioClip("Ramp", ramp, 1, 48000, 48000);
    PlayParams params;
    params.loop = true;
    params.startSample = 2250;  // wraps into the clip: 250
    const auto voice = mixer.Play(clip, params);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    EXPECT_EQ(mixer.PlayPosition(voice), 250);
    const auto out = MixFrames(mixer, 2500);
    EXPECT_NEAR(out[0], 0.25f, 1e-6f);
    EXPECT_NEAR(out[2 * 750], 0.0f, 1e-6f);  // wrapped
    EXPECT_TRUE(mixer.IsPlaying(voice));
    // 250 + 2500 = 2750 frames, less two full passes through the clip, is 750. The position is
    // reported within the clip and not as a running total.
    EXPECT_EQ(mixer.PlayPosition(voice), (250 + 2500) % 1000);
    mixer.SetPlayPosition(voice, 100);
    EXPECT_NEAR(MixFrames(mixer, 1)[0], 0.1f, 1e-6f);
    mixer.Stop(voice);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    // Stopping cuts the voice at once: the very next block has no fade-out left in it.
    EXPECT_EQ(Peak(MixFrames(mixer, 256)), 0.0);
}

TEST(AudioMixerVoices, FullPoolStealsTheLeastImportantOldestVoice) {
    AudioMixerSettings settings;
    settings.voiceCount = 3;
    AudioMixer mixer(settings);
    // One second long, so no voice ends by itself while the stealing is checked and each one that
    // disappears was stolen or stopped.
    const auto clip = Constant(0.1f, 48000);
    // A lower number means a more important voice: 0 is the last to be taken and 200 the first.
    auto play = [&](int priority) {
        PlayParams params;
        params.priority = priority;
        return mixer.Play(clip, params);
    };
    const auto important = play(0);
    const auto older = play(128);
    const auto newer = play(128);
    MixFrames(mixer, 64);
    EXPECT_EQ(mixer.PlayingVoiceCount(), 3);

    // Same priority as the least important ones: the oldest of them goes.
    const auto fourth = play(128);
    ASSERT_TRUE(fourth);
    EXPECT_FALSE(mixer.IsPlaying(older));
    EXPECT_TRUE(mixer.IsPlaying(important));
    EXPECT_TRUE(mixer.IsPlaying(newer));
    EXPECT_TRUE(mixer.IsPlaying(fourth));
    // The new voice reuses the stolen one's slot, so the index alone can't tell them apart. The
    // handles must differ in their other part for the old one to count as stale.
    EXPECT_EQ(fourth.index, older.index);

    // The stale handle of the stolen voice is harmless.
    mixer.Stop(older);
    mixer.SetVolume(older, 0.0f);
    mixer.SetPitch(older, 3.0f);
    // A stale handle answers 0 and not the position of the voice that now owns the slot.
    EXPECT_EQ(mixer.PlayPosition(older), 0);
    MixFrames(mixer, 64);
    EXPECT_TRUE(mixer.IsPlaying(fourth));
    // Had the stale stop or volume call reached the slot, only two voices would be heard and the
    // sum would be 0.2.
    EXPECT_NEAR(MixFrames(mixer, 64)[10], 0.3f, 1e-5f);  // three voices of 0.1

    // Nothing is less important than a newcomer of priority 200: it doesn't play.
    EXPECT_FALSE(play(200));
    // The refused newcomer got an empty handle, and no running voice was given up for it.
    EXPECT_EQ(mixer.PlayingVoiceCount(), 3);
    // A more important newcomer takes a 128 voice, never the priority-0 one.
    EXPECT_TRUE(play(10));
    EXPECT_TRUE(mixer.IsPlaying(important));
    // Both remaining 128 voices were candidates, and this one had started before the fourth, so it
    // goes.
    EXPECT_FALSE(mixer.IsPlaying(newer));

    // A finished voice frees its slot without stealing.
    mixer.StopAll();
    const auto shortOne = mixer.Play(Constant(0.1f, 100), {});
    MixFrames(mixer, 200);
    EXPECT_FALSE(mixer.IsPlaying(shortOne));
    EXPECT_EQ(mixer.PlayingVoiceCount(), 0);
    const auto again = mixer.Play(clip, {});
    EXPECT_TRUE(mixer.IsPlaying(again));
    // The finished voice's handle must not come back to life when a later voice is started, even
    // if that one lands in the same slot.
    EXPECT_FALSE(mixer.IsPlaying(shortOne));
}

TEST(AudioMixerVoices, SilentClipsAndBadGroupsDontBreakPlay) {
    AudioMixer mixer;
    EXPECT_FALSE(mixer.Play(nullptr, {}));
    // A clip without samples has nothing to play, so no slot is used and the handle converts to
    // false, just as for a null clip.
    EXPECT_FALSE(mixer.Play(MakeAudioClip("Empty", {}, 1, 48000), {}));
    EXPECT_FALSE(mixer.IsPlaying(VoiceHandle{}));
    // An index far beyond the pool must be turned away before it is used to look up a slot, in
    // queries and in Stop alike.
    EXPECT_FALSE(mixer.IsPlaying(VoiceHandle{9999, 1}));
    mixer.Stop(VoiceHandle{9999, 1});

    LogCapture log;
    PlayParams params;
    // Without a mixer file group 7 doesn't exist. The voice is sent to the root with a warning
    // instead of being dropped, so a wrong group costs the routing and not the sound.
    params.group = 7;
    const auto voice = mixer.Play(Constant(0.5f, 480, "Lost"), params);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    EXPECT_EQ(log.Count(LogLevel::Warning, "group 7"), 1) << log.Dump();
    EXPECT_NEAR(MixFrames(mixer, 64)[0], 0.5f, 1e-6f);  // plays in the root group
}

TEST(AudioMixerAsset, BrokenAssetsFallBackWithAWarning) {
    // There are two kinds of outcome. A file that can't be read as a mixer is rejected, and one
    // root group is left; a readable file with bad links or references is repaired, keeps its
    // groups and still counts as loaded.
    struct Case {
        const char* json;
        bool ok;
        int groups;
        const char* warning;
    };
    const Case cases[] = {
        {"{not json", false, 1, "malformed"},
        {R"({"groups": []})", false, 1, "malformed"},
        {R"({"groups": [{"name": "Master"}, {"name": "A", "parent": "Nobody"}]})", true, 2,
         "unknown parent"},
        {R"({"groups": [{"name": "Master", "volume": "missing"}]})", true, 1,
         "undeclared parameter"},
        {R"({"groups": [{"name": "A", "parent": "B"}, {"name": "B", "parent": "A"}]})", true, 2,
         "no root"},
        {R"({"groups": [{"name": "Master"}, {"name": "A", "parent": "B"},
                        {"name": "B", "parent": "A"}]})",
         true, 3, "its own ancestor"},
        {R"({"groups": [{"name": "Master"},
                        {"name": "A", "parent": "Master", "filter": {"type": "band", "cutOff": 3}}]})",
         true, 2, "unknown filter type"},
        // Wrong types and numbers beyond a float name the key.
        {R"({"groups": [{"name": 5}]})", false, 1, "\"name\" is not text"},
        {R"({"groups": {"name": "Master"}})", false, 1, "\"groups\" is not a list"},
        {R"({"parameters": [{"name": "v", "default": 1e40}], "groups": [{"name": "Master"}]})",
         false, 1, "\"default\" is not a float number"},
        {R"({"groups": [{"name": "Master", "volume": [1]}]})", false, 1,
         "neither a number nor a name"},
        {R"({"groups": [{"name": "Master", "parent": 3}]})", false, 1, "\"parent\" is not text"},
        // A group hanging below a loop: the loop is cut, and every group reaches the root.
        {R"({"groups": [{"name": "Master"}, {"name": "C", "parent": "A"},
                        {"name": "A", "parent": "B"}, {"name": "B", "parent": "A"}]})",
         true, 4, "its own ancestor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        LogCapture log;
        AudioMixer mixer;
        EXPECT_EQ(mixer.LoadMixerJson(c.json, "fixture.json"), c.ok);
        EXPECT_EQ(mixer.GroupCount(), c.groups);
        EXPECT_EQ(mixer.GroupParent(0), -1);
        // Group 0 is the one root, so every later group must have been given a parent, including
        // those whose parent was unknown or part of a loop.
        for (int g = 1; g < mixer.GroupCount(); ++g) EXPECT_GE(mixer.GroupParent(g), 0);
        EXPECT_GE(log.Count(LogLevel::Warning, c.warning), 1) << log.Dump();
        // Whatever was loaded mixes.
        mixer.Play(Constant(0.5f, 480), {});
        // Started without a group, the voice plays through the root. Its full 0.5 shows that a
        // missing or bad volume setting counts as 0 dB.
        EXPECT_NEAR(MixFrames(mixer, 64)[0], 0.5f, 1e-6f);
    }
    LogCapture log;
    AudioMixer mixer;
    EXPECT_FALSE(mixer.LoadMixerFile("/no/such/mixer.json"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "/no/such/mixer.json"), 1);
    // Even when the file can't be opened, the mixer has its root group and can be used.
    EXPECT_EQ(mixer.GroupName(0), "Master");
}

TEST(AudioMixerAsset, ParameterNotANumberIsRefused) {
    AudioMixer mixer;
    ASSERT_TRUE(mixer.LoadMixerFile(kMixerAsset));
    LogCapture log;
    // The result only says that the parameter exists. The NaN itself is not stored: the value
    // reads back as 0 dB and the warning names the parameter.
    EXPECT_TRUE(mixer.SetFloat("masterVolume", NAN));
    float value = 1.0f;
    mixer.GetFloat("masterVolume", value);
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "masterVolume"), 1);
}

TEST(AudioMixerRecording, RecordsWhatPlayedAndAdvancesWithGameTime) {
    AudioMixer mixer;
    ASSERT_TRUE(mixer.LoadMixerFile(kMixerAsset));
    // In this mode play positions follow the game clock, so the test needs no MixFrames call.
    ASSERT_EQ(mixer.Open(AudioOutput::Recording), AudioOutput::Recording);
    mixer.SetFloat("interactionsVolume", -6.0206f);
    mixer.SetListenerPosition({0, 0, -10});
    // The clock is set before Play because the record takes its time stamp from it.
    mixer.SetGameTime(2.0);
    PlayParams params;
    params.group = mixer.FindGroup("Interactions");
    params.pitch = 1.05f;
    params.spatialBlend = 1.0f;
    params.position = {260, 0, -10};
    params.minDistance = 20;
    params.maxDistance = 500;
    params.volume = 0.8f;
    const auto tap = Constant(0.5f, 4800, "Tap");  // 0.1 s
    const auto voice = mixer.Play(tap, params);
    mixer.SetGameTime(2.05);
    mixer.Play(Constant(0.5f, 4800, "Click"), {});

    ASSERT_EQ(mixer.Records().size(), 2u);
    const auto& r = mixer.Records()[0];
    EXPECT_EQ(r.ClipName(), "Tap");
    EXPECT_DOUBLE_EQ(r.time, 2.0);
    EXPECT_EQ(r.group, params.group);
    EXPECT_FLOAT_EQ(r.volume, 0.8f);
    // The distance is 260, halfway between 20 and 500, so the roll-off is 0.5; with the group at
    // -6.0206 dB this makes 0.8 x 0.5 x 0.5 = 0.2. The record holds the gain as it was when the
    // voice started.
    EXPECT_NEAR(r.gain, 0.8f * 0.5f * 0.5f, 1e-4f);  // volume x group x roll-off
    EXPECT_FLOAT_EQ(r.pitch, 1.05f);
    EXPECT_EQ(r.position, params.position);
    EXPECT_EQ(mixer.Records()[1].ClipName(), "Click");
    EXPECT_DOUBLE_EQ(mixer.Records()[1].time, 2.05);

    EXPECT_TRUE(mixer.IsPlaying(voice));
    // 0.05 s at pitch 1.05 is 0.05 x 48000 x 1.05 = 2520 clip frames, a little over half of the
    // 4800.
    EXPECT_GT(mixer.PlayPosition(voice), 2000);
    mixer.SetGameTime(2.2);  // 0.2 s in: the 0.1 s clip at pitch 1.05 is over
    EXPECT_FALSE(mixer.IsPlaying(voice));
    mixer.ClearRecords();
    EXPECT_TRUE(mixer.Records().empty());
}

TEST(AudioMixerDevice, UnavailableDeviceFallsBackToRecordingWithOneInfoLine) {
    const char* previous = SDL_getenv("SDL_AUDIODRIVER");
    // The value is copied because the pointer from SDL_getenv may no longer hold the old text once
    // the variable is set. Later the pointer serves only to tell whether the variable existed.
    const std::string saved = previous ? previous : "";
    SDL_setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    LogCapture log;
    {
        // The mixer lives in its own block, so it is gone before the driver variable is put back
        // for the tests that follow.
        AudioMixer mixer;
        // Open answers the output actually in use, which is how a caller learns that the device
        // was not available.
        EXPECT_EQ(mixer.Open(AudioOutput::Device), AudioOutput::Recording);
        EXPECT_EQ(log.Count(LogLevel::Info, "recording"), 1) << log.Dump();
        // The fallback may log this one line and nothing else: a machine without sound is a normal
        // case and gives no warning.
        EXPECT_EQ(log.Lines().size(), 1u);
        mixer.Play(Constant(0.5f, 480, "Honk"), {});
        ASSERT_EQ(mixer.Records().size(), 1u);
        EXPECT_EQ(mixer.Records()[0].ClipName(), "Honk");
    }
    if (previous) {
        SDL_setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
}

}  // namespace
}  // namespace vl
