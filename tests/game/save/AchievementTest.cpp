// Achievements: identifiers, the road from a completed theme to the achievement service, the
// one-per-run manager and the save data's queue.
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/AchievementService.h"
#include "game/core/LoadLevelHelper.h"
#include "game/save/AchievementManager.h"
#include "game/save/SteamManager.h"
#include "tests/game/core/GameFixture.h"

namespace game::test {
namespace {

using Achievement = AvailableAchievement;

// Gives each test its own achievement service, recording under the test's data folder, and plugs
// it into AchievementManager in place of any other. Tests then act through the game or the manager
// and read the result from the service.
class Achievements : public GameFixture {
  protected:
    void SetUp() override {
        // The base goes first because the service's folder is built from its dataDir.
        GameFixture::SetUp();
        service = std::make_unique<vl::AchievementService>(dataDir + "/service");
        // The manager gets a plain pointer; the fixture keeps ownership.
        AchievementManager::UseService(service.get());
    }
    void TearDown() override {
        GameFixture::TearDown();
        // The hook is static and outlives the fixture, so it is cleared before the service is
        // destroyed along with this object; otherwise the next test would start with a dangling
        // pointer.
        AchievementManager::UseService(nullptr);
    }
    // The opening scene carries the manager beside the level manager, as the game's does.
    void WriteContentWithManager() {
        WriteContent();
        // Written after the common content, so this version of the opening scene is the one left
        // on disk.
        WriteFile("scenes/Opening.json",
                  R"({"objects":[{"name":"Settings","components":[{"type":"Sett"}]},)"
                  R"({"name":"Managers","components":[{"type":"LevelManager"},)"
                  R"({"type":"AchievementManager"}]}]})");
    }
    void FindAll() {
        for (Findable* f : Targets()) f->TriggerQuickTap();
    }
    std::unique_ptr<vl::AchievementService> service;
};

TEST_F(Achievements, EveryAchievementHasItsIdentifierAndValuesOutsideHaveNone) {
    const std::pair<Achievement, const char*> table[] = {
        {Achievement::ForestCompleted, "forestthemecompleted"},
        {Achievement::DryLandsCompleted, "drylandsthemecompleted"},
        {Achievement::CityCompleted, "citythemecompleted"},
        {Achievement::SnowCompleted, "snowthemecompleted"},
        {Achievement::BandCompleted, "bandthemecompleted"},
        {Achievement::BeachCompleted, "beachthemecompleted"},
        {Achievement::FactoryCompleted, "factorythemecompleted"},
        {Achievement::AllTargetsCompleted, "alltargetsfound"}};
    for (auto [a, id] : table) EXPECT_EQ(AchievementManager::GetAchievementId(a), id);
    // The table's eight entries are followed by 8, the first value past the end, and -1 lies
    // before the start. Both come from casts, so the lookup has to check its range.
    EXPECT_FALSE(AchievementManager::GetAchievementId(static_cast<Achievement>(8)));
    EXPECT_FALSE(AchievementManager::GetAchievementId(static_cast<Achievement>(-1)));

    Load(R"({"objects":[{"name":"Managers","components":[{"type":"AchievementManager"}]}]})");
    // An unknown value is reported in the log by its number and must not reach the service.
    AchievementManager::instance->UnlockAchievement(static_cast<Achievement>(8));
    EXPECT_EQ(log->Count(vl::LogLevel::Warning, "No achievement identifier for achievement 8"), 1);
    EXPECT_TRUE(service->Unlocked().empty());
    AchievementManager::instance->TryUnlockAchievement("");  // refused by the service
    EXPECT_TRUE(service->Unlocked().empty());
}

TEST_F(Achievements, CompletingTheLastLevelOfAThemeReportsItAgainAfterAReset) {
    WriteContentWithManager();
    SaveGame::ForceAllFoundInLevel("FarmTutorial");
    SaveGame::ForceAllFoundInLevel("Farm");
    SaveGame::AddLevelSessionData("Desert");
    SaveGame::SetLevelUnlocked("Desert", true);
    SaveGame::SetLastLevel("Desert");
    SaveGame::SaveAllData();
    // Drops the save data held in memory, so that Boot reads what was just written, as a new run
    // would, and opens Desert as the last level.
    SaveGame::DropInstance();
    Boot();
    ASSERT_TRUE(StepUntilScene("Desert"));
    ASSERT_EQ(Targets().size(), 3u);
    Targets()[0]->TriggerQuickTap();
    Targets()[1]->TriggerQuickTap();
    EXPECT_TRUE(service->Unlocked().empty());  // two of three: the theme is not complete
    Targets()[2]->TriggerQuickTap();
    // Only Desert's theme is reported. The levels forced to complete before the boot bring no
    // achievement of their own.
    EXPECT_EQ(service->Unlocked(), std::vector<std::string>{"drylandsthemecompleted"});
    EXPECT_EQ(log->Count(vl::LogLevel::Info, "Achievement unlocked: drylandsthemecompleted"), 1);
    EXPECT_TRUE(std::filesystem::exists(service->FilePath()));

    // The progress and the service's record are reset; completing the level again reports
    // the achievement again.
    SaveGame::ResetLevel("Desert", Findable::Set::One);
    // Without this the service would still hold the identifier from the first round, and the check
    // after FindAll would pass even if nothing were reported.
    service->ResetAll();
    FindAll();
    EXPECT_EQ(service->Unlocked(), std::vector<std::string>{"drylandsthemecompleted"});
    // The log is never emptied in between, so 2 means one unlock for each round.
    EXPECT_EQ(log->Count(vl::LogLevel::Info, "Achievement unlocked: drylandsthemecompleted"), 2);
}

TEST_F(Achievements, CompletingTheGameReportsTheThemeThenAllTargets) {
    WriteContentWithManager();
    SaveGame::ForceAllFoundUntilLevel("Factory");
    SaveGame::SetLastLevel("FactoryPuzzle");
    SaveGame::SaveAllData();
    SaveGame::DropInstance();
    Boot();
    ASSERT_TRUE(StepUntilScene("FactoryPuzzle"));
    // Finishes the level through the helper instead of tapping each target; the helper object
    // exists only for this call.
    world->CreateGameObject("Helper")->AddComponent<LoadLevelHelper>()->FinishChallenge();
    // The order counts here: the theme is reported first, then the whole game.
    EXPECT_EQ(service->Unlocked(),
              (std::vector<std::string>{"factorythemecompleted", "alltargetsfound"}));
}

TEST_F(Achievements, OneManagerForTheRunTakesTheReportsUntilItGoes) {
    WriteContentWithManager();
    Boot();
    ASSERT_TRUE(StepUntilScene("Menu-LevelSelection"));
    // Kept as a plain pointer to compare with later, to tell the surviving manager from the copy.
    AchievementManager* first = AchievementManager::instance.get();
    ASSERT_NE(first, nullptr);

    // A copy arriving with a later scene takes itself out; the first stays and still reports.
    Load(R"({"objects":[{"name":"Copy","components":[{"type":"AchievementManager"},)"
         R"({"type":"SteamManager"}]}]})");
    // The copy needs a frame to remove itself; afterwards its SteamManager is gone too and has
    // left no instance behind.
    Step();
    EXPECT_EQ(AchievementManager::instance.get(), first);
    EXPECT_EQ(Get<AchievementManager>("Copy"), nullptr);
    EXPECT_EQ(Get<SteamManager>("Copy"), nullptr);
    EXPECT_FALSE(SteamManager::instance);
    std::vector<Achievement> heard;
    // The listener stays subscribed as long as this object holds the subscription, so it must
    // outlive the reports that are to be heard.
    vl::Subscription sub =
        AchievementManager::onReported.Subscribe([&](Achievement a) { heard.push_back(a); });
    AchievementManager::Report(Achievement::SnowCompleted);
    EXPECT_TRUE(service->IsUnlocked("snowthemecompleted"));

    // Once it is gone a report reaches no service, but its subscribers still hear it...
    world->Destroy(first->gameObject());
    // Destruction is completed by the frame, after which the instance reads as empty.
    Step();
    EXPECT_FALSE(AchievementManager::instance);
    // Report is static and can be called without a manager: subscribers are told, and the unlock
    // is simply not passed on or kept for later.
    AchievementManager::Report(Achievement::BandCompleted);
    EXPECT_FALSE(service->IsUnlocked("bandthemecompleted"));
    EXPECT_EQ(heard,
              (std::vector<Achievement>{Achievement::SnowCompleted, Achievement::BandCompleted}));

    // ...and a new manager takes the next one; a subscription that ended hears nothing.
    Load(R"({"objects":[{"name":"M","components":[{"type":"AchievementManager"}]}]})");
    // Ended before the next report, so heard stays at its two entries while the service still
    // receives the third.
    sub.Reset();
    AchievementManager::Report(Achievement::BeachCompleted);
    EXPECT_TRUE(service->IsUnlocked("beachthemecompleted"));
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(Achievements, QueuedIdentifiersAreHandedOverWithTheNextReportAndLeaveTheFile) {
    SaveGame::AddAchievementToUnlock("citythemecompleted");
    SaveGame::SaveAchievementData();
    SaveGame::DropInstance();  // a new run finds the queue on disk
    Load(R"({"objects":[{"name":"Managers","components":[{"type":"AchievementManager"}]}]})");
    // Loading a manager does not empty the queue; the identifier waits until something is
    // unlocked.
    ASSERT_EQ(SaveGame::GetAchievementsToUnlock().size(), 1u);
    AchievementManager::instance->UnlockAchievement(Achievement::BeachCompleted);
    // The new achievement comes first although the other was queued earlier: the queue is handed
    // over after the report itself.
    EXPECT_EQ(service->Unlocked(),
              (std::vector<std::string>{"beachthemecompleted", "citythemecompleted"}));
    EXPECT_TRUE(SaveGame::GetAchievementsToUnlock().empty());
    // The emptied list is also written to disk, so the next run does not hand over the same
    // identifier again.
    EXPECT_EQ(File(SaveGame::achievementsDataPath), "{\"achievementData\":[]}\n");
}

}  // namespace
}  // namespace game::test
