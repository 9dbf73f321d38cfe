// Whole runs through the engine: start-up, restoring the last scene, finds that unlock and
// complete, damaged and unwritable save folders, the development shortcuts, the screen fade.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/Vibration.h"
#include "engine/ui/Widgets.h"
#include "game/device/MobileVibrate.h"
#include "game/input/PointerCursor.h"

#include "tests/game/core/GameFixture.h"

namespace game::test {
namespace {

using Session = GameFixture;

// A save whose last level is Farm (unlocked, visited) so a run starts inside it.
void WriteFarmSave(const std::string& dataDir) {
    std::filesystem::create_directories(dataDir);
    std::ofstream(dataDir + SaveGame::sessionsDataPath)
        << R"({"lastLevelName":"Farm","lastLevelSet":"One","lastResetTime":0,"levelSessions":[)"
           R"({"level":"Farm","unlocked":true,"visited":true}]})"
        << "\n";
}

TEST_F(Session, FirstStartWritesBothFilesAtOnceAndLandsInTheLevelSelection) {
    WriteContent();
    int cursorShown = 0;
    vl::Subscription cursor =
        PointerCursor::onSetVisible.Subscribe([&](bool v) { cursorShown += v ? 1 : 0; });
    std::vector<std::string> interfaceLoads;
    world->AddSceneLoadedListener([&](vl::Scene& s, vl::LoadSceneMode m) {
        if (m == vl::LoadSceneMode::Additive) interfaceLoads.push_back(s.name());
    });
    Boot();
    // Written during the manager's creation, before any frame ran.
    EXPECT_EQ(File(SaveGame::targetsDataPath), "{\"findableData\":[]}\n");
    EXPECT_TRUE(Exists(SaveGame::sessionsDataPath));
    EXPECT_FALSE(Exists(SaveGame::achievementsDataPath));
    ASSERT_TRUE(StepUntilScene("Menu-LevelSelection"));
    Step(2);
    EXPECT_EQ(cursorShown, 1);  // the level selection's load; the opening scene's was skipped
    EXPECT_TRUE(interfaceLoads.empty());

    world->Quit();
    EXPECT_EQ(File(SaveGame::sessionsDataPath),
              "{\"lastLevelName\":\"Menu-LevelSelection\",\"lastLevelSet\":\"One\","
              "\"lastResetTime\":0,\"levelSessions\":[]}\n");
    EXPECT_FALSE(Exists(SaveGame::achievementsDataPath));
    EXPECT_EQ(log->Count(vl::LogLevel::Error), 0) << log->Dump();
}

TEST_F(Session, QuittingInsideDesertOpensDesertDirectlyAtTheNextStart) {
    WriteContent();
    Boot();
    ASSERT_TRUE(StepUntilScene("Menu-LevelSelection"));
    LevelManager::LoadLevel("Desert", 0);
    ASSERT_TRUE(StepUntilScene("Desert"));
    world->Quit();
    EXPECT_EQ(Json(SaveGame::sessionsDataPath)["lastLevelName"], "Desert");

    std::vector<std::string> loads;
    Restart();
    world->AddSceneLoadedListener([&](vl::Scene& s, vl::LoadSceneMode m) {
        loads.push_back(s.name() + (m == vl::LoadSceneMode::Additive ? "+" : ""));
    });
    Step();  // the redirect is applied at the end of the first frame
    EXPECT_EQ(Active(), "Desert");
    Step();
    // Desert, then the interface on top of it and nothing for the opening scene.
    EXPECT_EQ(loads, (std::vector<std::string>{"Desert", "Additive-InGame+"}));
    EXPECT_TRUE(SaveGame::GetLevelVisited("Desert"));
    EXPECT_EQ(Targets().size(), 3u);
}

TEST_F(Session, TenTargetsUnlockAtTheFifthFindAndCompleteAtTheTenth) {
    WriteContent();
    WriteFarmSave(dataDir);
    struct Popup {
        bool foundAll, challenge, next;
    };
    std::vector<std::pair<int, Popup>> popups;
    std::vector<int> refreshes;
    int find = 0;
    vl::Subscription popup = LevelManager::onOpenPopup.Subscribe([&](bool a, bool c, bool n) {
        popups.push_back({find, {a, c, n}});
    });
    vl::Subscription left =
        LevelManager::onShowTargetsLeft.Subscribe([&] { refreshes.push_back(find); });
    Boot();
    ASSERT_TRUE(StepUntilScene("Farm"));
    Step();
    auto targets = Targets();
    ASSERT_EQ(targets.size(), 10u);
    EXPECT_EQ(Findable::TargetsLeftForUnlock(), 5);

    for (find = 1; find <= 10; ++find) {
        EXPECT_TRUE(targets[static_cast<size_t>(find - 1)]->TriggerQuickTap());
        // Every find is on disk at once.
        EXPECT_EQ(FoundOnDisk("Farm"), find);
        auto sessions = Json(SaveGame::sessionsDataPath);
        const auto* farm = LevelRecord(sessions, "Farm");
        const auto* desert = LevelRecord(sessions, "Desert");
        ASSERT_NE(farm, nullptr);
        if (find < 5) {
            // Settled at start as not enough found: the level had no target records yet.
            EXPECT_EQ((*farm)["enoughFoundSetValue"], nlohmann::json::array({false})) << find;
            EXPECT_EQ(desert, nullptr) << find;
        } else {
            EXPECT_EQ((*farm)["enoughFoundSetName"], nlohmann::json::array({"One"})) << find;
            EXPECT_EQ((*farm)["enoughFoundSetValue"], nlohmann::json::array({true})) << find;
            ASSERT_NE(desert, nullptr) << find;
            EXPECT_EQ((*desert)["unlocked"], true);
        }
        EXPECT_EQ(SaveGame::GetLevelCompleted("Farm", Findable::Set::One), find == 10);
    }
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups[0].first, 5);
    EXPECT_FALSE(popups[0].second.foundAll);
    EXPECT_TRUE(popups[0].second.next);
    EXPECT_EQ(popups[1].first, 10);
    EXPECT_TRUE(popups[1].second.foundAll);
    EXPECT_FALSE(popups[1].second.challenge);
    EXPECT_EQ(refreshes, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Findable::TargetsLeftForUnlock(), -5);

    // A second tap records nothing new and reports nothing; it buzzes with the voice.
    vl::Vibration::Instance().ClearRecorded();
    const std::string before = File(SaveGame::targetsDataPath);
    EXPECT_TRUE(targets[0]->TriggerQuickTap());
    ASSERT_EQ(vl::Vibration::Instance().Recorded().size(), 1u);
    EXPECT_EQ(vl::Vibration::Instance().Recorded()[0].patternMs, MobileVibrate::SuccessPattern());
    EXPECT_EQ(popups.size(), 2u);
    EXPECT_EQ(File(SaveGame::targetsDataPath), before);
}

TEST_F(Session, ADamagedSessionFileIsSetAsideAndPlayStartsFromEmptyProgress) {
    WriteContent();
    std::filesystem::create_directories(dataDir);
    std::ofstream(dataDir + SaveGame::sessionsDataPath) << "{\"lastLevelName\":\"Farm\",";
    Boot();
    const std::string aside = dataDir + SaveGame::sessionsDataPath + ".corrupt";
    EXPECT_EQ(log->Count(vl::LogLevel::Error, aside), 1) << log->Dump();
    EXPECT_TRUE(log->Contains("sessions.data"));
    EXPECT_EQ(ReadText(aside), "{\"lastLevelName\":\"Farm\",");
    ASSERT_TRUE(StepUntilScene("Menu-LevelSelection"));
    auto sessions = Json(SaveGame::sessionsDataPath);
    EXPECT_TRUE(sessions["levelSessions"].empty());
}

TEST_F(Session, AnUnwritableDataFolderLogsAndPlayGoesOnWithTheDataInMemory) {
    WriteContent();
    // A regular file where the data folder's parent should be: nothing can be created there,
    // not even by root.
    const std::string blocker = dataDir + "-blocker";
    std::filesystem::create_directories(dataDir);
    std::ofstream(blocker) << "x";
    vl::Paths::SetDataDir(blocker + "/data");
    Boot();
    EXPECT_GE(log->Count(vl::LogLevel::Error, "Could not save"), 1) << log->Dump();
    ASSERT_TRUE(StepUntilScene("Menu-LevelSelection"));
    LevelManager::LoadLevel("Desert", 0);
    ASSERT_TRUE(StepUntilScene("Desert"));
    log->Clear();
    Targets()[0]->TriggerQuickTap();
    EXPECT_GE(log->Count(vl::LogLevel::Error, "targets.data"), 1) << log->Dump();
    EXPECT_TRUE(Targets()[0]->wasFound());
    EXPECT_EQ(SaveGame::GetFindablesFoundCount("Desert", Findable::Set::One), 1);
    EXPECT_TRUE(SaveGame::GetLevelVisited("Desert"));
}

TEST_F(Session, DevelopmentShortcutsFindCompleteResetAndJump) {
    WriteContent(/*debugKeys=*/true);
    WriteFarmSave(dataDir);
    int popups = 0;
    vl::Subscription popup =
        LevelManager::onOpenPopup.Subscribe([&](bool, bool, bool) { ++popups; });
    Boot();
    ASSERT_TRUE(StepUntilScene("Farm"));
    Step();

    Keys({SDLK_w}, {});  // without Control nothing happens
    EXPECT_EQ(Findable::FoundCount(), 0);

    Keys({SDLK_w});
    EXPECT_EQ(Findable::FoundCount(), 5);
    EXPECT_TRUE(SaveGame::GetLevelUnlocked("Desert"));
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(FoundOnDisk("Farm"), 5);

    Keys({SDLK_e});
    EXPECT_TRUE(Findable::AllFound());
    EXPECT_TRUE(SaveGame::GetLevelCompleted("Farm", Findable::Set::One));

    SaveGame::SetLevelChallengeCompleted("Farm", true);
    // The reload goes through the fade and the save of the scene change.
    std::vector<std::string> loads;
    world->AddSceneLoadedListener(
        [&](vl::Scene& s, vl::LoadSceneMode) { loads.push_back(s.name()); });
    Keys({SDLK_r});
    EXPECT_FALSE(SaveGame::GetLevelChallengeCompleted("Farm"));
    Step(40);
    ASSERT_FALSE(loads.empty());
    EXPECT_EQ(loads.front(), "Farm");
    EXPECT_EQ(FoundOnDisk("Farm"), 0);

    Step(40);  // let the new scene clear
    Keys({SDLK_PERIOD});
    ASSERT_TRUE(StepUntilScene("Desert"));
    Step(40);
    Keys({SDLK_COMMA});
    ASSERT_TRUE(StepUntilScene("Farm"));
    Step(40);
    Keys({SDLK_0}, {SDLK_LCTRL, SDLK_l});
    ASSERT_TRUE(StepUntilScene("Menu-LevelSelection"));
    Step(40);
    // W in a menu does nothing; comma in a menu does nothing either.
    Keys({SDLK_w});
    Keys({SDLK_COMMA});
    Step(40);
    EXPECT_EQ(Active(), "Menu-LevelSelection");
    EXPECT_EQ(log->Count(vl::LogLevel::Error), 0) << log->Dump();
}

TEST_F(Session, ASceneChangeCoversThenLoadsAndTheNewSceneClearsWithTheSound) {
    WriteContent();
    std::vector<float> volume;
    vl::Subscription sound =
        ScreenFade::onVolumeMultiplier.Subscribe([&](float m) { volume.push_back(m); });
    Boot();
    ASSERT_TRUE(StepUntilScene("Menu-LevelSelection"));
    Step(40);
    ASSERT_EQ(ScreenFade::instance->CoverAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(ScreenFade::volumeMultiplier, 1.0f);

    LevelManager::LoadLevel("Desert", 2.0f);
    Step(119);  // the delay: the scene stays visible
    EXPECT_EQ(ScreenFade::instance->CoverAlpha(), 0.0f);
    int covering = 0;
    while (Active() == "Menu-LevelSelection" && covering < 60) {
        Step();
        ++covering;
    }
    // 0.25 s at 60 frames a second, plus the frame the delay ends on.
    EXPECT_NEAR(covering, 16, 1);
    ASSERT_EQ(Active(), "Desert");
    ScreenFade* fade = ScreenFade::instance.get();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->CoverAlpha(), 1.0f);
    EXPECT_EQ(ScreenFade::volumeMultiplier, 0.0f);

    Step(3);  // the three waiting frames
    EXPECT_EQ(fade->CoverAlpha(), 1.0f);
    volume.clear();
    int clearing = 0;
    while (fade->CoverAlpha() > 0 && clearing < 100) {
        Step();
        ++clearing;
    }
    EXPECT_NEAR(clearing, 30, 1);
    ASSERT_FALSE(volume.empty());
    for (size_t i = 1; i < volume.size(); ++i) EXPECT_GE(volume[i], volume[i - 1]);
    EXPECT_FLOAT_EQ(volume.back(), 1.0f);
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

TEST_F(Session, TheShippedScenesRunFromTheOpeningSceneIntoTheFirstLevel) {
    world->SetContentRoot(VL_CONTENT_DIR);
    vl::Input::Actions().LoadFile(VL_CONTENT_DIR "/input/bindings.json");  // as the app does
    ASSERT_TRUE(vl::UiText::Get().Load(VL_CONTENT_DIR));                   // and its texts
    Boot();
    EXPECT_EQ(world->openingScene(), "Opening");
    ASSERT_TRUE(StepUntilScene("Menu-LevelSelection"));
    for (auto level : LevelManager::levelSequence) EXPECT_TRUE(world->CanLoad(level)) << level;
    LevelManager::LoadFirstLevel();
    ASSERT_TRUE(StepUntilScene("JungleTutorial"));
    Step(2);
    EXPECT_EQ(Targets().size(), 8u);
    EXPECT_TRUE(SaveGame::GetLevelUnlocked("JungleTutorial"));
    EXPECT_TRUE(SaveGame::GetLevelVisited("JungleTutorial"));
    EXPECT_NE(world->GetSceneByName("Additive-InGame"), nullptr);
    EXPECT_EQ(log->Count(vl::LogLevel::Warning) + log->Count(vl::LogLevel::Error), 0)
        << log->Dump();
}

}  // namespace
}  // namespace game::test
