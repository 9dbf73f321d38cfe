// Sources and listeners on scene objects, heard through the recording output.
#include <gtest/gtest.h>

#include "engine/audio/AudioComponents.h"
#include "tests/testkit/SceneFixture.h"

namespace vl::test {
namespace {

class AudioComponents : public SceneFixture {
  protected:
    // The mixer and the clip cache are static and outlive a test's world, so both are emptied
    // before use. The mixer file is loaded before any scene so that sources can find their output
    // groups by name, and the recording output logs each voice without a sound card.
    void SetUp() override {
        SceneFixture::SetUp();
        RegisterAudioTypes();
        world->SetContentRoot(VL_CONTENT_DIR);
        Audio::Reset();
        AudioClips::Clear();
        ASSERT_TRUE(
            Audio::Mixer().LoadMixerFile(std::string(VL_CONTENT_DIR) + "/audio/mixer.json"));
        Audio::Mixer().Open(AudioOutput::Recording);
    }
    // Voices, records and cached clips are dropped here so that the next test starts with none of
    // them.
    void TearDown() override {
        Audio::Reset();
        AudioClips::Clear();
        SceneFixture::TearDown();
    }
};

TEST_F(AudioComponents, SourcePlaysOnAwakeThroughItsGroupAndStopsWhenDisabled) {
    Load(R"({"objects":[
      {"name":"Ears","position":[0,0,-10],"components":[{"type":"AudioListener"}]},
      {"name":"Bird","position":[3,0,-10],"components":[{"type":"AudioSource",
        "clip":"audio/sounds/AmbientJungle.ogg","loop":true,"playOnAwake":true,"volume":0.5,
        "spatialBlend":1,"minDistance":1,"maxDistance":10,"outputGroup":"SpacialAmbient"}]},
      {"name":"Bad","components":[{"type":"AudioSource","clip":"audio/sounds/Missing.wav",
        "playOnAwake":true,"outputGroup":"NoSuchGroup"}]}]})");
    Step();
    const auto& rec = Audio::Mixer().Records();
    ASSERT_EQ(rec.size(), 1u);  // the missing clip is silent: nothing plays
    EXPECT_EQ(rec[0].ClipName(), "AmbientJungle");
    EXPECT_EQ(rec[0].group, Audio::Mixer().FindGroup("SpacialAmbient"));
    EXPECT_FLOAT_EQ(rec[0].volume, 0.5f);
    EXPECT_TRUE(rec[0].loop);
    // With a linear roll-off from 1 to 10, a distance of 3 leaves (10 - 3) / (10 - 1) = 0.78, so
    // the volume of 0.5 falls to about 0.39 before the group's gain.
    EXPECT_LT(rec[0].gain, 0.5f);  // 3 units away: rolled off
    EXPECT_GE(log->Count(LogLevel::Warning, "Missing.wav"), 1);
    auto* src = Get<AudioSource>("Bird");
    EXPECT_TRUE(src->isPlaying());
    Find("Bird")->SetActive(false);
    // No step runs in between: deactivating the object has to stop the voice at once.
    EXPECT_FALSE(src->isPlaying());
    // Unsafe clip paths never reach the file system.
    src->clipAsset = nullptr;
    EXPECT_EQ(AudioClips::Get("../../etc/passwd")->sampleCount, 0);
}

}  // namespace
}  // namespace vl::test
