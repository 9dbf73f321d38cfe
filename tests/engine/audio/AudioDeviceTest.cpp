// Plays through real SDL devices: the "disk" driver, which writes the mixed output to a
// file we read back, and the "dummy" driver the test run uses, to drive the mixer from the
// game thread while SDL's audio thread mixes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestUtil.h"

namespace vl {
namespace {

using audiotest::Rms;
using audiotest::Sine;

// Sets environment variables for the life of the object, then puts the old values back.
class ScopedEnv {
  public:
    void Set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old != nullptr, old ? old : ""});
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->had) {
                setenv(it->name, it->value.c_str(), 1);
            } else {
                unsetenv(it->name);
            }
        }
    }

  private:
    struct Saved {
        const char* name;
        bool had;
        std::string value;
    };
    std::vector<Saved> saved_;
};

bool WaitFor(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

struct DiskOutput {
    std::vector<float> samples;  // interleaved stereo as the device received it
    bool opened = false;
};

// Opens the disk driver, lets `setup` start sounds, plays until they are over and a little
// more, and answers what the device wrote.
DiskOutput PlayThroughDisk(const std::string& name,
                           const std::function<VoiceHandle(AudioMixer&)>& setup) {
    const auto path = (std::filesystem::temp_directory_path() /
                       ("vl_disk_" + name + "-" + std::to_string(::getpid()) + ".raw"))
                          .string();
    std::filesystem::remove(path);
    ScopedEnv env;
    env.Set("SDL_AUDIODRIVER", "disk");
    env.Set("SDL_DISKAUDIOFILE", path);
    DiskOutput result;
    {
        AudioMixerSettings settings;
        settings.deviceBufferFrames = 512;
        AudioMixer mixer(settings);
        if (!mixer.LoadMixerFile(std::string(VL_CONTENT_DIR) + "/audio/mixer.json")) return {};
        if (mixer.Open(AudioOutput::Device) != AudioOutput::Device) return {};
        result.opened = true;
        const auto voice = setup(mixer);
        EXPECT_TRUE(WaitFor([&] { return !mixer.IsPlaying(voice); }, 5.0));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        mixer.Close();
    }
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    const auto end = in.tellg();
    if (end <= 0) return result;
    const auto bytes = static_cast<size_t>(end);
    in.seekg(0);
    result.samples.resize(bytes / sizeof(float));
    in.read(reinterpret_cast<char*>(result.samples.data()),
            static_cast<std::streamsize>(result.samples.size() * sizeof(float)));
    std::filesystem::remove(path);
    return result;
}

TEST(AudioDiskOutput, WrittenOutputIsAudibleSilencedAndPanned) {
    const auto tone = Sine(440.0f, 0.2, 0.5f);
    const double toneRms = 0.5 / std::sqrt(2.0);

    // An interface sound is heard at full level in both channels.
    const auto plain = PlayThroughDisk("plain", [&](AudioMixer& mixer) {
        PlayParams params;
        params.group = mixer.FindGroup("Interface");
        return mixer.Play(tone, params);
    });
    if (!plain.opened) GTEST_SKIP() << "SDL's disk audio driver is not available";
    ASSERT_GE(plain.samples.size(), 2u * 9600);
    EXPECT_NEAR(Rms(plain.samples, 0), Rms(plain.samples, 1), 1e-6);
    // The sound fills some of the file; its loudest stretch is the tone itself.
    double loudest = 0.0;
    for (size_t at = 0; at + 2400 <= plain.samples.size() / 2; at += 1200) {
        loudest = std::max(loudest, Rms(plain.samples, 0, at, at + 2400));
    }
    EXPECT_NEAR(loudest, toneRms, 0.02);

    // The same sound in a group turned down to -80 dB writes nothing but zeros.
    const auto muted = PlayThroughDisk("muted", [&](AudioMixer& mixer) {
        mixer.SetFloat("staticAmbientVolume", -80.0f);
        PlayParams params;
        params.group = mixer.FindGroup("StaticAmbient");
        return mixer.Play(tone, params);
    });
    ASSERT_GE(muted.samples.size(), 2u * 9600);
    EXPECT_EQ(audiotest::Peak(muted.samples), 0.0);

    // A positional sound to the right of the listener is louder on the right.
    const auto right = PlayThroughDisk("right", [&](AudioMixer& mixer) {
        mixer.SetListenerPosition({0, 0, -10});
        PlayParams params;
        params.group = mixer.FindGroup("Interactions");
        params.spatialBlend = 1.0f;
        params.minDistance = 20;
        params.maxDistance = 500;
        params.position = {60, 20, -10};
        return mixer.Play(tone, params);
    });
    ASSERT_GE(right.samples.size(), 2u * 9600);
    const double leftRms = Rms(right.samples, 0), rightRms = Rms(right.samples, 1);
    EXPECT_GT(rightRms, 0.01);
    EXPECT_GT(rightRms, 2.0 * leftRms);
}

TEST(AudioDevice, GameThreadDrivesVoicesWhileTheAudioThreadMixes) {
    // The dummy driver: a real SDL audio thread pulling the mix, with no sound card.
    ScopedEnv env;
    env.Set("SDL_AUDIODRIVER", "dummy");
    AudioMixerSettings settings;
    settings.voiceCount = 16;
    settings.commandCapacity = 64;  // small, so the full-queue path is taken too
    AudioMixer mixer(settings);
    if (mixer.Open(AudioOutput::Device) != AudioOutput::Device) {
        GTEST_SKIP() << "no SDL audio driver could be opened";
    }
    const auto blip = Sine(1000.0f, 0.02);
    std::vector<VoiceHandle> voices;
    for (int i = 0; i < 400; ++i) {
        PlayParams params;
        params.pitch = 0.5f + static_cast<float>(i % 7) * 0.25f;
        params.spatialBlend = static_cast<float>(i % 2);
        params.position = {static_cast<float>(i % 11) - 5.0f, 0, 0};
        // Every fifth sound's clip is owned by the mixer alone: it must outlive its voice
        // in the audio thread even when the voice is stolen (ASan watches this).
        const auto voice =
            mixer.Play(i % 5 == 0 ? Sine(300.0f + static_cast<float>(i), 0.02) : blip, params);
        ASSERT_TRUE(voice);
        mixer.SetVolume(voice, 0.5f);
        if (i % 3 == 0) mixer.Stop(voice);
        voices.push_back(voice);
        mixer.SetFloat("unknown", 1.0f);
    }
    EXPECT_LE(mixer.PlayingVoiceCount(), 16);
    // Everything ends by itself, and stopped voices stay stopped.
    EXPECT_TRUE(WaitFor([&] { return mixer.PlayingVoiceCount() == 0; }, 5.0));
    for (size_t i = 0; i < voices.size(); i += 3) EXPECT_FALSE(mixer.IsPlaying(voices[i]));
    const auto last = mixer.Play(blip, {});
    EXPECT_TRUE(mixer.IsPlaying(last));
    EXPECT_TRUE(WaitFor([&] { return !mixer.IsPlaying(last); }, 5.0));
}

}  // namespace
}  // namespace vl
