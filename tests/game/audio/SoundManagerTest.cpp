// The sound manager on the engine's mixer: clip registry, per-frame names, world and
// interface sounds, volume, zoom parameters, mixer groups and ambient muting.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioComponents.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Vibration.h"
#include "game/audio/SoundManager.h"
#include "game/core/CameraStatics.h"
#include "game/core/SaveGame.h"
#include "game/device/MobileVibrate.h"
#include "game/interaction/Findable.h"
#include "game/save/GamePrefs.h"
#include "game/ui/ScreenFade.h"
#include "tests/testkit/SceneFixture.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// An ambient source stand-in: counts its checks and remembers the last mute.
class FakeAmbient : public vl::Behaviour, public AmbientMuteSlot {
    VL_TYPE(FakeAmbient, vl::Behaviour)
  public:
    int checks = 0;
    bool muted = false;
    // The place the manager measures from the camera.
    glm::vec3 MutePosition() const override { return transform()->position(); }
    // Counts each call, including those that repeat the current state, so checks tells how often
    // the manager came by and not how often the mute changed.
    void SetDistanceMute(bool mute) override {
        ++checks;
        muted = mute;
    }
    // Gives the manager a component to watch, so that an entry whose owner was destroyed can be
    // dropped without calling into it.
    vl::Component* MuteOwner() override { return this; }
};
// The comma operator calls StaticType for its effect and then yields true. It runs during static
// initialisation, before any test loads a scene that names FakeAmbient as a component type.
const bool kRegistered = (FakeAmbient::StaticType(), true);

// Gives each test a recording mixer, a content folder of its own and a private preference store.
// The manager's list and multiplier, the camera values and the mixer are static, so they are reset
// here and not left to the world.
class SoundManagerTest : public vl::test::SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        vl::Audio::Reset();
        // In recording mode plays are kept as records, which the tests read through Records().
        vl::Audio::Mixer().Open(vl::AudioOutput::Recording);
        vl::AudioClips::Clear();
        // Clips under names of the test's choosing, all made from the shipped tap.
        const fs::path root = TempDir();
        fs::create_directories(root / "audio/sounds");
        fs::copy_file(VL_CONTENT_DIR "/audio/mixer.json", root / "audio/mixer.json");
        // The three Honk files differ in digits and in the case of the first letter, to exercise
        // grouping. Only is left out of LoadSounds and serves the test about resources leaving.
        for (const char* n : {"Honk", "Honk1", "honk2", "Tap", "Error", "Hallo", "Only"})
            fs::copy_file(VL_CONTENT_DIR "/audio/sounds/Tap.wav",
                          root / "audio/sounds" / (std::string(n) + ".wav"));
        // The store lives in the temporary folder, so the tests leave the real preferences alone.
        // GamePrefs gets a raw pointer, and the fixture keeps ownership.
        prefs = std::make_unique<vl::Prefs>((root / "config").string());
        GamePrefs::UseStore(prefs.get());
        CameraStatics::Reset();
        SoundManager::volumeMultiplier = 1;
        SoundManager::ambientSources.clear();
        vl::Vibration::Instance().ClearRecorded();
    }
    void TearDown() override {
        SceneFixture::TearDown();
        // Detached before the fixture destroys prefs, or GamePrefs would be left holding a
        // dangling pointer.
        GamePrefs::UseStore(nullptr);
        SoundManager::ambientSources.clear();
        CameraStatics::Reset();
        vl::AudioClips::Clear();
        vl::Audio::Reset();
    }

    // The sounds are pasted in as a JSON list, so each path must bring its own quotes. An empty
    // argument makes an empty list, while a quoted empty string makes an empty slot; the manager
    // treats the two differently.
    static std::string Resource(const std::string& name, const std::string& sounds) {
        return R"({"name":")" + name +
               R"(","components":[{"type":"SoundResource","mixer":"audio/mixer.json","sounds":[)" +
               sounds + "]}]}";
    }
    // Extra objects must start with a comma, as they follow the Sounds object in the list.
    void LoadSounds(const std::string& extra = "") {
        Load(R"({"objects":[)" +
             Resource(
                 "Sounds",
                 R"("audio/sounds/Honk.wav","audio/sounds/Honk1.wav","audio/sounds/honk2.wav",)"
                 R"("audio/sounds/Tap.wav","audio/sounds/Error.wav","audio/sounds/Hallo.wav")") +
             extra + "]}");
    }
    const std::vector<vl::PlayRecord>& Records() { return vl::Audio::Mixer().Records(); }
    float Param(const char* name) {
        // Starts as NAN, so a parameter that is not found also fails the comparison in the caller
        // and cannot pass as 0.
        float v = NAN;
        EXPECT_TRUE(vl::Audio::Mixer().GetFloat(name, v)) << name;
        return v;
    }

    std::unique_ptr<vl::Prefs> prefs;
};

TEST(SoundNames, GroupAndPlaceholderRules) {
    struct Case {
        const char* in;
        const char* group;
        const char* withoutPlaceholder;
    };
    // A group name is the name without its trailing digits, so 123 leaves nothing. The placeholder
    // prefix is matched in any case and goes together with one underscore or hyphen after it. The
    // two rules are separate: the group of Placeholder_Honk2 keeps its prefix.
    for (const Case& c :
         {Case{"Honk12", "Honk", "Honk12"}, Case{"Honk", "Honk", "Honk"}, Case{"123", "", "123"},
          Case{"", "", ""}, Case{"PlaceholderHonk", "PlaceholderHonk", "Honk"},
          Case{"Placeholder_Honk2", "Placeholder_Honk", "Honk2"},
          Case{"placeholder-honk", "placeholder-honk", "honk"},
          Case{"Placeholder", "Placeholder", ""}, Case{"Placeholder_", "Placeholder_", ""}}) {
        EXPECT_EQ(SoundManager::SoundToGroupName(c.in), c.group) << c.in;
        EXPECT_EQ(SoundManager::GetNameWithoutPlaceholder(c.in), c.withoutPlaceholder) << c.in;
    }
    Sound s("Tap");
    EXPECT_TRUE(s.playAny);
    EXPECT_EQ(s.GetVolume(), 1.0f);
    s.OverrideVolume(0.3f);
    EXPECT_EQ(s.GetVolume(), 0.3f);
}

TEST_F(SoundManagerTest, GroupsIgnoreCaseAndDigitsExactNamesDoNot) {
    LoadSounds();
    SoundManager* m = SoundManager::instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->sounds.size(), 6u);
    std::set<std::string> picked;
    for (int i = 0; i < 200; ++i) {
        // Honk3 is no clip, but its group is Honk. With 200 draws, an even pick among three clips
        // would practically never miss one, so the set below must hold them all.
        auto clip = m->GetAnyClip(Sound("Honk3"));
        ASSERT_NE(clip, nullptr);
        picked.insert(clip->name);
    }
    EXPECT_EQ(picked, (std::set<std::string>{"Honk", "Honk1", "honk2"}));
    auto placeholder = m->GetAnyClip(Sound("PlaceholderHonk"));
    ASSERT_NE(placeholder, nullptr);
    // The pick is random and may be honk2, whose group keeps its small h.
    EXPECT_EQ(SoundManager::SoundToGroupName(placeholder->name) == "Honk" ||
                  SoundManager::SoundToGroupName(placeholder->name) == "honk",
              true);
    // An exact lookup still ignores case and the placeholder prefix. It is the digits that must
    // agree: HONK1 finds Honk1, while Honk3 further down finds nothing.
    ASSERT_NE(m->GetClip(Sound("placeholder_HONK1", false)), nullptr);
    EXPECT_EQ(m->GetClip(Sound("placeholder_HONK1", false))->name, "Honk1");
    // Checked before the failing lookups begin, to show that falling back from a placeholder name
    // is silent.
    EXPECT_EQ(log->Count(vl::LogLevel::Warning), 0) << log->Dump();

    EXPECT_EQ(m->GetClip(Sound("Honk3", false)), nullptr);
    EXPECT_EQ(log->Count(vl::LogLevel::Warning,
                         "Sound with name 'Honk3' wasn't found in a sound resource in this scene."),
              1);
    EXPECT_EQ(m->GetAnyClip(Sound("Moo")), nullptr);
    EXPECT_EQ(
        log->Count(
            vl::LogLevel::Warning,
            "Sound group with name 'Moo' hasn't been added to the sound resource in this scene."),
        1);

    EXPECT_EQ(SoundManager::GetAllClips(Sound("Honk7")).size(), 3u);
    auto exact = SoundManager::GetAllClips(Sound("Nope", false));
    // A missing exact name gives a list with one null in it, whereas a missing group gives an
    // empty list. Callers have to check the element as well as the size.
    ASSERT_EQ(exact.size(), 1u);
    EXPECT_EQ(exact[0], nullptr);
    EXPECT_TRUE(SoundManager::GetAllClips(Sound("Moo")).empty());
    // The wording differs from the warning of GetAnyClip above, so each of the two counts is 1
    // although both concern Moo.
    EXPECT_EQ(
        log->Count(
            vl::LogLevel::Warning,
            "Sounds with a name 'Moo' haven't been added to the sound resource in this scene."),
        1);
}

TEST_F(SoundManagerTest, ANamePlaysOncePerFrameAcrossWorldAndInterface) {
    LoadSounds();
    // A frame passes and the records are cleared, so that anything from loading is out of the way
    // and indices start at 0.
    Step();
    vl::Audio::Mixer().ClearRecords();
    auto first = SoundManager::PlayInterfaceSound(Sound("Tap", false));
    auto second = SoundManager::PlayInterfaceSound(Sound("Tap", false));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first);  // answered, not played
    // The names are shared between both kinds of sound: Tap was played as an interface sound, so
    // this world request is dropped even though it is an interaction.
    SoundManager::PlaySound(Sound("Tap", false), {0, 0, 0}, true);
    SoundManager::PlaySound(Sound("Honk"), {0, 0, 0}, true);
    // Another position makes no difference, and neither does the random pick: the name asked for
    // is what counts, not the clip it would have led to.
    SoundManager::PlaySound(Sound("Honk"), {1, 0, 0}, true);
    ASSERT_EQ(Records().size(), 2u);
    EXPECT_EQ(Records()[0].ClipName(), "Tap");
    EXPECT_EQ(Records()[0].group, vl::Audio::Mixer().FindGroup("Interface"));
    EXPECT_EQ(Records()[0].spatialBlend, 0.0f);
    Step();
    // The set is emptied as the frame turns over, which lets Tap play a third time below.
    EXPECT_TRUE(SoundManager::instance()->SoundsPlayedThisFrame().empty());
    SoundManager::PlayInterfaceSound(Sound("Tap", false));
    EXPECT_EQ(Records().size(), 3u);
}

TEST_F(SoundManagerTest, WorldSoundsAreCulledUnlessInteractionsAndLiveForTheirClipAtPitch) {
    LoadSounds();
    Step();
    vl::AudioMixer& mx = vl::Audio::Mixer();
    mx.ClearRecords();
    const int logged = static_cast<int>(log->Lines().size());
    // The last argument says whether the sound is an interaction. This one is not and is too far
    // from the camera, so it is culled.
    SoundManager::PlaySound(Sound("Tap", false), {20, 0, 5}, false);
    EXPECT_TRUE(Records().empty());
    EXPECT_EQ(static_cast<int>(log->Lines().size()), logged);  // skipped silently

    Sound quiet("Tap", false);
    quiet.OverrideVolume(0.4f);
    // The same name in the same frame still plays, so the culled request did not use it up. As an
    // interaction it is heard from the same far position.
    SoundManager::PlaySound(quiet, {20, 0, 5}, true);
    SoundManager::PlaySound(Sound("Hallo", false), {3, 4, 0}, false);
    ASSERT_EQ(Records().size(), 2u);
    const vl::PlayRecord& interaction = Records()[0];
    EXPECT_EQ(interaction.group, mx.FindGroup("Interactions"));
    EXPECT_FLOAT_EQ(interaction.volume, 0.4f);
    // The x and y are kept while z becomes -10 in place of the 5 asked for, so depth does not add
    // to the distance from the listener.
    EXPECT_EQ(interaction.position, glm::vec3(20, 0, -10));
    EXPECT_EQ(interaction.spatialBlend, 1.0f);
    EXPECT_FALSE(interaction.loop);
    const vl::PlayRecord& ambient = Records()[1];
    EXPECT_EQ(ambient.group, mx.FindGroup("SpacialAmbient"));
    EXPECT_FLOAT_EQ(ambient.volume, 1.0f);
    for (auto& r : Records()) {
        // Each play gets a slightly varied pitch, which is why the lifetime below has to be
        // computed from the recorded value.
        EXPECT_GE(r.pitch, 0.95f);
        EXPECT_LE(r.pitch, 1.05f);
    }

    SoundManager* m = SoundManager::instance();
    ASSERT_EQ(m->WorldSounds().size(), 2u);
    // All clips are copies of one file, so this length holds for both records.
    const double length = Records()[0].clip->length;
    const double now = world->time.time;
    // A higher pitch plays faster and ends sooner, hence the division. The half second is added so
    // that the sound object outlasts its clip.
    EXPECT_NEAR(m->WorldSounds()[0].endTime, now + length / Records()[0].pitch + 0.5, 1e-9);
    // Takes the slowest pitch, 0.95, for the longest possible life, at 60 frames a second. A clip
    // of 0.19 s would give 0.2 + 0.5 = 0.7 s, or 42 frames, and two more are added as slack.
    const int frames = static_cast<int>(std::ceil((length / 0.95 + 0.5) * 60)) + 2;
    Step(frames);
    EXPECT_TRUE(m->WorldSounds().empty());
}

TEST_F(SoundManagerTest, InterfaceSoundsVibrateErrorWithTheFailurePattern) {
    LoadSounds();
    auto& vib = vl::Vibration::Instance();
    vib.ClearRecorded();
    SoundManager::PlayInterfaceSound(Sound("Error", false));
    SoundManager::PlayInterfaceSound(Sound("Honk"));
    SoundManager::PlayInterfaceSound(Sound("Honk"));  // not played again: no vibration
    // Two vibrations for three calls: a repeated name is answered with its clip but does not
    // vibrate again.
    ASSERT_EQ(vib.Recorded().size(), 2u);
    EXPECT_EQ(vib.Recorded()[0].patternMs, (std::vector<int>{1, 20, 100, 100}));
    EXPECT_EQ(vib.Recorded()[1].patternMs, (std::vector<int>{20}));
    // A sound that cannot be found returns null and leaves the phone still, as the unchanged count
    // shows.
    EXPECT_EQ(SoundManager::PlayInterfaceSound(Sound("Missing", false)), nullptr);
    EXPECT_EQ(vib.Recorded().size(), 2u);
}

// Interface sounds vibrate through the game's vibration layer, so the player's switch holds.
TEST_F(SoundManagerTest, InterfaceSoundsDoNotVibrateWithVibrationSwitchedOff) {
    LoadSounds();
    auto& vib = vl::Vibration::Instance();
    vib.ClearRecorded();
    // A static switch, so it outlives this test; it is turned on again before the ASSERT below
    // could leave the function early.
    MobileVibrate::enabled = false;
    SoundManager::PlayInterfaceSound(Sound("Tap", false));
    SoundManager::PlayInterfaceSound(Sound("Error", false));
    MobileVibrate::enabled = true;
    EXPECT_TRUE(vib.Recorded().empty());
    Step();  // a new frame: the names may play again
    SoundManager::PlayInterfaceSound(Sound("Tap", false));
    // The vibrations suppressed earlier are not made up for later: one entry, from the new Tap.
    ASSERT_EQ(vib.Recorded().size(), 1u);
    EXPECT_EQ(vib.Recorded()[0].patternMs, (std::vector<int>{MobileVibrate::kTapMs}));
}

TEST_F(SoundManagerTest, MasterVolumeFollowsThePreferenceAndTheFadeMultiplier) {
    // Stored before the manager exists, so the mixer value below can come only from the manager
    // reading the preference.
    GamePrefs::SetFloat(PrefKeys::MasterVolume, 0.5f);
    LoadSounds();
    EXPECT_FLOAT_EQ(Param("masterVolume"), 0.0f);  // the reset waits for the delayed-call point
    Step();
    // Volume is linear and the mixer wants decibels: 20 * log10(0.5) = -6.0206.
    EXPECT_NEAR(Param("masterVolume"), -6.0206f, 1e-3);

    SoundManager::SetVolume(0);
    // Zero has no finite logarithm, so silence is pinned to -144. SetVolume also writes the
    // preference, as the next line checks.
    EXPECT_FLOAT_EQ(Param("masterVolume"), -144.0f);
    EXPECT_EQ(GamePrefs::GetFloat(PrefKeys::MasterVolume, -1), 0.0f);

    GamePrefs::SetFloat(PrefKeys::MasterVolume, 1.7f);
    // The stored 1.7 is clamped to 1 on reading.
    EXPECT_EQ(SoundManager::GetVolume(), 1.0f);
    ScreenFade::SetVolumeMultiplier(0.25f);  // what the fade does as it moves
    EXPECT_EQ(SoundManager::volumeMultiplier, 0.25f);
    // Preference and multiplier are multiplied before the conversion: 1 * 0.25 gives 20 *
    // log10(0.25) = -12.041.
    EXPECT_NEAR(Param("masterVolume"), -12.041f, 1e-3);
    EXPECT_EQ(GamePrefs::GetFloat(PrefKeys::MasterVolume, -1), 1.0f);  // stored unmultiplied
    // NAN ends at the same floor as silence and does not reach the mixer.
    SoundManager::SetVolumeMultiplier(NAN);
    EXPECT_FLOAT_EQ(Param("masterVolume"), -144.0f);
}

TEST_F(SoundManagerTest, ZoomDrivesTheMixerParameters) {
    SoundManager::SetZoom(1);  // no instance, no mixer: nothing happens
    EXPECT_FALSE(SoundManager::isActive());
    LoadSounds();
    struct Case {
        float zoom, iCut, vol, aCut, staticVol;
    };
    // Zoom is clamped to 0..1, so 3 acts as 1 and -1 as 0. The cut-offs blend linearly: halfway
    // between 600 and 10 is 305. The two spatial volumes blend as gain from 0.5 to 1 before
    // conversion, so the middle is 20 * log10(0.75) = -2.4988. The static volume blends in
    // decibels, giving -3.
    for (const Case& c : {Case{1, 10, 0, 210, -6}, Case{0, 600, -6.0206f, 800, 0},
                          Case{0.5f, 305, -2.4988f, 505, -3}, Case{3, 10, 0, 210, -6},
                          Case{-1, 600, -6.0206f, 800, 0}}) {
        SoundManager::SetZoom(c.zoom);
        EXPECT_NEAR(Param("interactionsCutOff"), c.iCut, 1e-3) << c.zoom;
        EXPECT_NEAR(Param("interactionsVolume"), c.vol, 1e-3) << c.zoom;
        EXPECT_NEAR(Param("spacialAmbientCutOff"), c.aCut, 1e-3) << c.zoom;
        EXPECT_NEAR(Param("spacialAmbientVolume"), c.vol, 1e-3) << c.zoom;
        EXPECT_NEAR(Param("staticAmbientVolume"), c.staticVol, 1e-3) << c.zoom;
    }
}

TEST_F(SoundManagerTest, ResourcesRegisterWithTheirSlotsAndLeaveWhenDestroyed) {
    Load(R"({"objects":[)" + Resource("Empty", "") + "," +
         Resource("Gappy", R"("audio/sounds/Only.wav","","")") + "," +
         Resource("Main", R"("audio/sounds/Tap.wav")") + "]}");
    EXPECT_EQ(log->Count(vl::LogLevel::Error, "This SoundResouce is empty. Remove or refresh me!"),
              1);
    // One warning for each empty slot, and Gappy has two.
    EXPECT_EQ(
        log->Count(vl::LogLevel::Warning, "This SoundResouce has empty audio clips. Refresh me!"),
        2);
    SoundManager* m = SoundManager::instance();
    // Empty logs its error and is not registered, which leaves Gappy and Main.
    EXPECT_EQ(m->soundResources.size(), 2u);
    // One clip and two empty slots from Gappy, plus one clip from Main. Code that walks the list
    // must expect slots without a clip.
    EXPECT_EQ(m->sounds.size(), 4u);  // empty slots kept
    EXPECT_NE(m->GetClip(Sound("Only", false)), nullptr);

    world->Destroy(Find("Gappy"));
    // The clip is gone straight after Destroy, with no frame in between, while clips of the other
    // resource stay available.
    EXPECT_EQ(m->GetClip(Sound("Only", false)), nullptr);
    EXPECT_EQ(log->Count(vl::LogLevel::Warning, "Sound with name 'Only' wasn't found"), 1);
    EXPECT_NE(m->GetClip(Sound("Tap", false)), nullptr);
    Step();
    EXPECT_EQ(m->soundResources.size(), 1u);
    // The manager survives the scene and forgets the resources of the scene it left.
    Load(R"({"objects":[]})");
    Step();
    ASSERT_TRUE(SoundManager::isActive());
    // The pointer is the same as before the load, so code may keep the instance across scenes but
    // not the clips of an old one.
    EXPECT_EQ(SoundManager::instance(), m);
    EXPECT_TRUE(m->sounds.empty());
}

TEST_F(SoundManagerTest, MixerGroupsAreFoundByPartOfTheirName) {
    // Without a sound resource there is no mixer to search, so the answer is -1, the same value as
    // for a name that matches nothing.
    EXPECT_EQ(SoundManager::GetMixerGroup("Interface"), -1);
    EXPECT_EQ(log->Count(vl::LogLevel::Error,
                         "Couldn't get mixer group because there is no sound resource"),
              1);
    LoadSounds();
    vl::AudioMixer& mx = vl::Audio::Mixer();
    // The match ignores case and accepts part of a name.
    EXPECT_EQ(SoundManager::GetMixerGroup("interface"), mx.FindGroup("Interface"));
    // Several group names contain Ambient. The first is taken, and this is logged as information,
    // not as a warning.
    EXPECT_EQ(SoundManager::GetMixerGroup("Ambient"), mx.FindGroup("SpacialAmbient"));
    EXPECT_EQ(
        log->Count(vl::LogLevel::Info,
                   "Multiple groups containing name Ambient were found. Picking the first one."),
        1);
    EXPECT_EQ(SoundManager::GetMixerGroup("Drums"), -1);
    EXPECT_EQ(log->Count(vl::LogLevel::Error, "No groups were found named Drums on the mixer."), 1);
}

TEST_F(SoundManagerTest, AmbientSourcesAreExaminedEveryThirdFrameWhileACameraExists) {
    Load(R"({"objects":[{"name":"A0","position":[5,0,0],"components":[{"type":"FakeAmbient"}]},
                        {"name":"A1","position":[50,0,0],"components":[{"type":"FakeAmbient"}]},
                        {"name":"A2","position":[0,2,0],"components":[{"type":"FakeAmbient"}]}]})");
    FakeAmbient* a[3] = {Get<FakeAmbient>("A0"), Get<FakeAmbient>("A1"), Get<FakeAmbient>("A2")};
    for (int i = 0; i < 3; ++i) {
        // The slots are handed out by hand here, one frame in three for each source.
        a[i]->distanceMuteCheckFrame = i;
        // The limit is squared, to be compared with a squared distance: 100 means 10 units. A0 at
        // 5 and A2 at 2 are inside it, A1 at 50 is outside.
        a[i]->sourceMaxDistanceSqrd = 100;
        SoundManager::RegisterAmbientSource(a[i], true);
    }
    // The scene has no sound resource, yet the manager is there once the sources have registered.
    ASSERT_NE(SoundManager::instance(), nullptr);
    Step(3);
    for (auto* s : a) EXPECT_EQ(s->checks, 0);  // no camera controller yet
    CameraStatics::controllerExists = true;
    Step(6);
    // Six frames with three slots give each source two turns.
    for (auto* s : a) EXPECT_EQ(s->checks, 2);
    EXPECT_FALSE(a[0]->muted);
    EXPECT_TRUE(a[1]->muted);
    EXPECT_FALSE(a[2]->muted);
    CameraStatics::cameraPosition = {0, 12, -10};  // d² to A2 is exactly 100: muted
    // Called directly, so the check happens at once and does not wait for the source's slot. A
    // distance equal to the limit already mutes.
    SoundManager::CheckDistanceMuteAmbientSource(*a[2]);
    EXPECT_TRUE(a[2]->muted);

    SoundManager::RegisterAmbientSource(a[0], false);
    world->Destroy(Find("A1"));  // gone without unregistering: dropped, never touched
    Step(3);
    EXPECT_EQ(a[0]->checks, 2);
    // A0 was unregistered and A1's entry was dropped with its owner, so A2 remains.
    EXPECT_EQ(SoundManager::ambientSources.size(), 1u);
}

TEST_F(SoundManagerTest, AFoundTargetSpeaksInTheWorldAsAnInteraction) {
    // At x = 40 the target is further out than the plain world sound that was culled at 20.
    LoadSounds(R"(,{"name":"Target","position":[40,0,0],"components":[{"type":"Findable"}]})");
    Findable* f = Get<Findable>("Target");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->foundSound.name, "Hallo");
    EXPECT_FALSE(f->foundSound.playAny);
    Step();
    vl::Audio::Mixer().ClearRecords();
    // The target is marked as found first, so the tap takes the path of one already found.
    f->SetWasFound(true);
    f->TriggerQuickTap();  // a second tap on a found target plays its voice, far or not
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0].ClipName(), "Hallo");
    EXPECT_EQ(Records()[0].group, vl::Audio::Mixer().FindGroup("Interactions"));
    EXPECT_EQ(Records()[0].position, glm::vec3(40, 0, -10));
    // The save instance is dropped so that the target marked as found here does not show up in a
    // later test.
    SaveGame::DropInstance();
}

}  // namespace
}  // namespace game
