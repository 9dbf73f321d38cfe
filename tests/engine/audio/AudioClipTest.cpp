/*
 * Runs the game's sound files, tones made in code and deliberately broken files through the clip
 * loader, and checks the decoded result rather than the decoding. A loaded clip must come out at
 * the requested rate with matching frame count, length and level. A file that can't be decoded
 * must still give a usable silent clip and one warning, so callers need no null check. The last
 * test pins the decibel conversions that the mixer tests build on.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestUtil.h"

namespace vl {
namespace {

const std::string kSounds = std::string(VL_CONTENT_DIR) + "/audio/sounds/";

// The stream is a temporary, so it is flushed and closed at the end of its statement, before the
// path is handed to the loader. Binary mode keeps the bytes as given.
std::string WriteTempFile(const std::string& name, const std::string& bytes) {
    const auto path = std::filesystem::temp_directory_path() / ("vl_audio_" + name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

double ClipPeak(const AudioClip& clip) {
    double peak = 0.0;
    for (float s : clip.samples) peak = std::max(peak, static_cast<double>(std::abs(s)));
    return peak;
}

TEST(AudioClip, DecodesTheGamesWavAndOggAtTheOutputRate) {
    struct Case {
        const char* file;
        double seconds;  // as written by make_sounds.py
    };
    for (const Case& c : {Case{"Tap.wav", 0.09}, Case{"Click.wav", 0.035}, Case{"Pop.wav", 0.25},
                          Case{"AmbientJungle.ogg", 8.0}}) {
        SCOPED_TRACE(c.file);
        LogCapture log;
        const auto clip = LoadAudioClip(kSounds + c.file, 48000);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0) << log.Dump();
        EXPECT_EQ(clip->name, std::filesystem::path(c.file).stem().string());
        EXPECT_EQ(clip->channels, 1);
        EXPECT_EQ(clip->sampleRate, 48000);
        // The length may be off by 5 ms, which is 240 frames at 48 kHz: Tap.wav should give 0.09 x
        // 48000 = 4320 frames, give or take 240.
        EXPECT_NEAR(clip->length, c.seconds, 0.005);
        EXPECT_EQ(clip->samples.size(), static_cast<size_t>(clip->sampleCount));
        EXPECT_NEAR(static_cast<double>(clip->sampleCount), c.seconds * 48000, 0.005 * 48000);
        EXPECT_GT(ClipPeak(*clip), 0.1);  // real sound, not silence
        EXPECT_LE(ClipPeak(*clip), 1.01);
    }
}

TEST(AudioClip, EveryGeneratedSoundLoads) {
    for (const char* name : {"Error", "Hallo", "Hallo2", "Wow", "Yay"}) {
        SCOPED_TRACE(name);
        const auto clip = LoadAudioClip(kSounds + name + ".wav");
        EXPECT_GT(clip->length, 0.1);
        EXPECT_GT(ClipPeak(*clip), 0.1);
    }
}

TEST(AudioClip, ResamplesToTheRequestedRate) {
    const auto at48 = LoadAudioClip(kSounds + "Tap.wav", 48000);
    const auto at22 = LoadAudioClip(kSounds + "Tap.wav", 22050);
    EXPECT_EQ(at22->sampleRate, 22050);
    EXPECT_NEAR(at22->length, at48->length, 0.002);
    // For a clip of 0.09 s this expects about 1985 frames.
    EXPECT_NEAR(static_cast<double>(at22->sampleCount), at48->length * 22050, 50);

    // A 24 kHz tone made in code doubles its frame count at 48 kHz and keeps its level.
    const auto tone = audiotest::Sine(440.0f, 1.0, 0.5f, 24000);
    EXPECT_EQ(tone->sampleCount, 24000);
    std::vector<float> raw(tone->samples.begin(), tone->samples.end());
    const auto up = MakeAudioClip("Up", raw, 1, 24000, 48000);
    // The 64 frames of slack leave room for what the resampler adds or drops at the ends.
    EXPECT_NEAR(static_cast<double>(up->sampleCount), 48000, 64);
    EXPECT_NEAR(ClipPeak(*up), 0.5, 0.02);
}

TEST(AudioClip, MissingOrBrokenFilesGiveASilentClipAndAWarningNamingThePath) {
    std::string riffGarbage = "RIFF\x10\x00\x00\x00WAVEjunkjunkjunk";
    std::string oggGarbage = "OggS" + std::string(200, '\x7f');
    std::string notAudio = "hello, this is not a sound file at all";
    const std::vector<std::string> paths = {
        kSounds + "NoSuchSound.wav",
        WriteTempFile("broken.wav", riffGarbage),
        WriteTempFile("broken.ogg", oggGarbage),
        WriteTempFile("text.wav", notAudio),
        WriteTempFile("empty.ogg", ""),
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        LogCapture log;
        const auto clip = LoadAudioClip(path);
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(clip->IsSilent());
        EXPECT_EQ(clip->length, 0.0);
        EXPECT_TRUE(clip->samples.empty());
        // Counting only warnings that contain the path proves that the message names the file, and
        // that a failed load reports once.
        EXPECT_EQ(log.Count(LogLevel::Warning, path), 1) << log.Dump();
    }
}

TEST(AudioClip, DecibelConversion) {
    struct Case {
        float decibels;
        float gain;
    };
    // The curve is 10^(dB/20) down to a cliff at -80: -79.9 dB still gives 1.0116e-4, while -80,
    // anything lower and NaN give zero.
    for (const Case& c :
         {Case{0.0f, 1.0f}, Case{-6.0206f, 0.5f}, Case{-20.0f, 0.1f}, Case{6.0206f, 2.0f},
          Case{-79.9f, 1.0116e-4f}, Case{-80.0f, 0.0f}, Case{-144.0f, 0.0f}, Case{NAN, 0.0f}}) {
        SCOPED_TRACE(c.decibels);
        // The tolerance is 0.1% of the expected gain. For the zero cases only 1e-9 remains, so a
        // tiny leftover gain fails.
        EXPECT_NEAR(DecibelsToGain(c.decibels), c.gain, c.gain * 1e-3f + 1e-9f);
    }
    EXPECT_FLOAT_EQ(GainToDecibels(1.0f), 0.0f);
    EXPECT_NEAR(GainToDecibels(0.5f), -6.0206f, 1e-3f);
    // Zero and negative gains have no logarithm and map to the floor of -144, which lies below the
    // -80 cliff and so converts back to zero.
    EXPECT_FLOAT_EQ(GainToDecibels(0.0f), -144.0f);
    EXPECT_FLOAT_EQ(GainToDecibels(-1.0f), -144.0f);
    EXPECT_NEAR(DecibelsToGain(GainToDecibels(0.3f)), 0.3f, 1e-5f);
}

}  // namespace
}  // namespace vl
