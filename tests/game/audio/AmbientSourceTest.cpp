// Ambient sources in a scene with the sound manager and the recording mixer: beds, random
// plays, fades and distance muting as the camera moves.
#include "engine/core/Log.h"
#include "game/audio/AmbientSource.h"
#include "game/audio/SoundManager.h"
#include "game/core/CameraStatics.h"
#include "tests/game/interaction/TapFixture.h"

namespace game::test {

class Ambient : public TapFixture {
  protected:
    void SetUp() override {
        TapFixture::SetUp();
        // The slot counter is static and would carry on from the previous test. The slots asserted
        // below start at 0, so it is set back before a level creates sources.
        AmbientSource::nextDistanceMuteCheckFrame = 0;
        CameraStatics::cameraPosition = {0, 0, -10};
        // Distance checks run while a camera controller exists, and these tests load none; the
        // flag stands in for it.
        CameraStatics::controllerExists = true;
    }
    void TearDown() override {
        // The world is taken down first, while the camera values its sources were using still
        // hold; then the statics are put back for tests elsewhere.
        TapFixture::TearDown();
        CameraStatics::cameraPosition = {0, 0, 0};
        CameraStatics::controllerExists = false;
    }
    // Builds one scene object with an AudioSource at volume 0.5 and its AmbientSource. The text
    // begins with a comma because it is appended to objects already in the list. Extra fields go
    // in as raw JSON without a leading comma, since one is added when they are not empty.
    static std::string Source(const char* name, float x, const std::string& fields,
                              const char* sound = R"({"name":"AmbientJungle","playAny":false})",
                              float maxDistance = 20) {
        return std::string(R"(,{"name":")") + name + R"(","position":[)" + std::to_string(x) +
               R"(,0,0],"components":[{"type":"AudioSource","outputGroup":"SpacialAmbient","volume":0.5,"maxDistance":)" +
               std::to_string(maxDistance) + R"(},{"type":"AmbientSource","sound":)" + sound +
               (fields.empty() ? "" : "," + fields) + "}]}";
    }
    static constexpr const char* kClips =
        R"("audio/sounds/Tap.wav","audio/sounds/Hallo.wav","audio/sounds/Hallo2.wav","audio/sounds/AmbientJungle.ogg")";
};

TEST_F(Ambient, SourcesTakeCheckSlotsInTurnAndABedStopsFarAwayAndRestartsNear) {
    Level(
        Source("A", 0, R"("maxTimeBetweenPlays":0)") +
            Source("B", 0, R"("maxTimeBetweenPlays":0)") +
            Source("C", 0, R"("maxTimeBetweenPlays":0)") +
            Source("Far", 30, R"("maxTimeBetweenPlays":0)") +
            Source("Everywhere", 300, R"("maxTimeBetweenPlays":0,"disregardDistanceMuting":true)"),
        kClips);
    EXPECT_EQ(Get<AmbientSource>("A")->distanceMuteCheckFrame, 0);
    EXPECT_EQ(Get<AmbientSource>("B")->distanceMuteCheckFrame, 1);
    EXPECT_EQ(Get<AmbientSource>("C")->distanceMuteCheckFrame, 2);
    // The fourth source wraps round to slot 0: there are three slots, so a frame examines about a
    // third of the sources.
    EXPECT_EQ(Get<AmbientSource>("Far")->distanceMuteCheckFrame, 0);
    EXPECT_EQ(Find("A")->transform()->position().z, -10) << "at the camera's depth";
    // Three frames bring each slot's turn once. Far is 30 away against a maximum of 20, so its
    // turn mutes it.
    Step(3);
    EXPECT_TRUE(Get<vl::AudioSource>("A")->isPlaying());
    EXPECT_FALSE(Get<vl::AudioSource>("Far")->isPlaying());
    EXPECT_TRUE(Get<AmbientSource>("Far")->distanceMuted);
    EXPECT_TRUE(Get<vl::AudioSource>("Everywhere")->isPlaying());
    for (const auto& e : SoundManager::ambientSources)
        EXPECT_NE(e.source, Get<AmbientSource>("Everywhere")) << "never registered";

    // From x = 25, Far is 5 away and A is 25 away, which swaps the two around the limit of 20.
    CameraStatics::cameraPosition = {25, 0, -10};
    Step(3);
    EXPECT_TRUE(Get<vl::AudioSource>("Far")->isPlaying()) << "restarted within three frames";
    EXPECT_FALSE(Get<vl::AudioSource>("A")->isPlaying()) << "25 units away: muted";
}

TEST_F(Ambient, RandomPlaysNeverRepeatAClipAndStartWithinTheirWindow) {
    Level(Source("Birds", 0, R"("maxTimeBetweenPlays":2)", R"({"name":"Hallo","playAny":true})"),
          kClips);
    // The longest allowed gap is 3.05 s, so 20 s leave room for six plays; asking for four is no
    // matter of luck.
    Step(1200, 1.0 / 60);  // 20 s
    std::vector<std::string> names;
    std::vector<double> times;
    for (const vl::PlayRecord& r : vl::Audio::Mixer().Records())
        if (r.ClipName().starts_with("Hallo")) {
            names.emplace_back(r.ClipName());
            times.push_back(r.time);
        }
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names.front(), "Hallo2") << "the first play is never the first clip";
    for (size_t i = 1; i < names.size(); ++i) {
        // The group has two clips, Hallo and Hallo2, so not repeating means strict alternation.
        EXPECT_NE(names[i], names[i - 1]);
        EXPECT_LE(times[i] - times[i - 1], 2 + 1.0 + 0.05);  // clip under a second + window
    }
}

TEST_F(Ambient, MissingClipWarnsOnceAndStaysSilent) {
    // Declared before Level so that messages logged while the scene loads are counted as well.
    vl::LogCapture log;
    Level(Source("Ghost", 0, R"("maxTimeBetweenPlays":0)",
                 R"({"name":"NoSuchBed","playAny":false})") +
              Source("Nameless", 0, R"("maxTimeBetweenPlays":0)", R"({"name":""})"),
          kClips);
    Step(30);
    EXPECT_EQ(log.Count(vl::LogLevel::Error, "doesn't have any audio clips"), 1);
    EXPECT_EQ(log.Count(vl::LogLevel::Error, "doesn't have a sound name: Nameless"), 1);
    // The component switches itself off after the error, which is why the 30 further frames below
    // add no lines.
    EXPECT_FALSE(Get<AmbientSource>("Ghost")->enabled());
    EXPECT_FALSE(Get<vl::AudioSource>("Ghost")->isPlaying());
    const int lines = static_cast<int>(log.Lines().size());
    Step(30);
    EXPECT_EQ(static_cast<int>(log.Lines().size()), lines) << "nothing more every frame";
}

TEST_F(Ambient, FadesReachTheirEndAndANewFadeTakesOver) {
    Level(Source("Bed", 0, R"("maxTimeBetweenPlays":0)"), kClips);
    auto* a = Get<AmbientSource>("Bed");
    auto* src = Get<vl::AudioSource>("Bed");
    a->FadeOutToZeroInTime(2);
    Step(60, 1.0 / 60);
    // Halfway through the two seconds, half of the authored 0.5 is left.
    EXPECT_NEAR(src->volume, 0.25f, 0.02f);
    a->FadeIn(1);
    Step(30, 1.0 / 60);
    // Had the fade-out gone on, the volume would be near 0.125 by now; a rise shows that the new
    // fade replaced it.
    EXPECT_GT(src->volume, 0.3f);
    // Together 70 frames, a little past the one second, so the end value is reached exactly and
    // not overshot.
    Step(40, 1.0 / 60);
    EXPECT_FLOAT_EQ(src->volume, 0.5f) << "back to the authored volume";
    Step(2);
    EXPECT_FALSE(a->isFadingVolume);
    a->FadeOutToZeroInTime(2);
    // 125 frames are about 2.08 s, enough to pass the end of the fade. The comparison with zero is
    // exact.
    Step(125, 1.0 / 60);
    EXPECT_EQ(src->volume, 0);
}

TEST_F(Ambient, RandomVolumeStaysWithinItsOffset) {
    Level(Source("Birds", 0, R"("maxTimeBetweenPlays":0.5,"randomizeVolume":true)",
                 R"({"name":"Tap","playAny":false})"),
          kClips);
    Step(1200, 1.0 / 60);
    int plays = 0;
    for (const vl::PlayRecord& r : vl::Audio::Mixer().Records())
        if (r.ClipName() == "Tap") {
            ++plays;
            // The authored 0.5 may move by 0.2 either way; the small margin is for float rounding.
            EXPECT_GE(r.volume, 0.3f - 1e-5f);
            EXPECT_LE(r.volume, 0.7f + 1e-5f);
        }
    // Guards the loop above, which would pass with no plays at all.
    EXPECT_GT(plays, 10);
}

}  // namespace game::test
