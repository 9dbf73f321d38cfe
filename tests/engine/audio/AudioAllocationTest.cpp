// Playing, steering and mixing voices must not allocate once the mixer is set up: heap
// allocations on this thread are counted while a CountAllocations lives.
#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "tests/engine/audio/AudioTestUtil.h"
#include "tests/testkit/AllocationCounter.h"

namespace vl {
namespace {

using test::CountAllocations;

TEST(AudioAllocation, CounterSeesAllocations) {
    CountAllocations count;
    auto p = std::make_unique<int>(3);
    EXPECT_EQ(count.Count(), 1);
}

TEST(AudioAllocation, SteadyStatePlayingAndMixingDoesNotAllocate) {
    AudioMixerSettings settings;
    settings.voiceCount = 32;
    AudioMixer mixer(settings);
    ASSERT_TRUE(mixer.LoadMixerFile(std::string(VL_CONTENT_DIR) + "/audio/mixer.json"));
    const auto tap = audiotest::Sine(600.0f, 0.05);
    const auto loop = audiotest::Sine(200.0f, 0.5);
    std::vector<float> out(2 * 512);
    const int interactions = mixer.FindGroup("Interactions");
    const int ambient = mixer.FindGroup("SpacialAmbient");

    auto frame = [&](int n) {
        PlayParams params;
        params.group = interactions;
        params.spatialBlend = 1.0f;
        params.position = {static_cast<float>(n % 40) - 20.0f, 3.0f, -10.0f};
        params.pitch = 0.95f + 0.01f * static_cast<float>(n % 10);
        const auto voice = mixer.Play(tap, params);
        PlayParams bed;
        bed.group = ambient;
        bed.loop = true;
        bed.priority = 200;
        const auto looping = mixer.Play(loop, bed);
        mixer.SetPosition(voice, {0.0f, 1.0f, -10.0f});
        mixer.SetVolume(looping, 0.5f);
        mixer.SetPitch(looping, 1.1f);
        mixer.SetFloat("interactionsCutOff", 10.0f + static_cast<float>(n % 600));
        mixer.SetListenerPosition({static_cast<float>(n % 5), 0.0f, -10.0f});
        (void)mixer.IsPlaying(voice);
        (void)mixer.PlayPosition(looping);
        if (n % 4 == 0) mixer.Stop(looping);
        mixer.Mix(out.data(), 512);
    };
    // Warm up: every voice slot used and stolen at least once, clip handles retired.
    for (int n = 0; n < 200; ++n) frame(n);

    CountAllocations count;
    for (int n = 0; n < 2000; ++n) frame(n);
    EXPECT_EQ(count.Count(), 0);
}

}  // namespace
}  // namespace vl
