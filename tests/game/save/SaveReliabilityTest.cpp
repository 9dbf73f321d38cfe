// What the save data does when things go wrong around it: files of the wrong shape, values at
// the edge of their type, a save cut short by a crash, achievements earned by a find.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#include "engine/platform/AchievementService.h"
#include "engine/platform/Files.h"
#include "game/save/AchievementManager.h"
#include "tests/game/core/GameFixture.h"

namespace game::test {
namespace {

using Set = Findable::Set;
using SaveReliability = GameFixture;

TEST_F(SaveReliability, AValueOfTheWrongTypeSetsTheFileAsideNamingTheField) {
    const struct {
        const char* file;
        const char* text;
        const char* field;
    } cases[] = {
        {SaveGame::targetsDataPath,
         R"({"findableData":[{"level":"Farm","name":"A","found":true},)"
         R"({"level":"Farm","name":"B","found":"true"}]})",
         "findableData[1].found"},
        {SaveGame::targetsDataPath, R"({"findableData":"lots"})", "findableData"},
        {SaveGame::sessionsDataPath, R"({"levelSessions":[{"level":"Farm","unlocked":1}]})",
         "levelSessions[0].unlocked"},
        {SaveGame::sessionsDataPath, R"({"lastResetTime":"yesterday","levelSessions":[]})",
         "lastResetTime"},
        {SaveGame::sessionsDataPath, R"({"levelSessions":[{"level":"Farm","timeSpent":1e39}]})",
         "levelSessions[0].timeSpent"},
        {SaveGame::achievementsDataPath, R"({"achievementData":[{"achievementId":7}]})",
         "achievementData[0].achievementId"},
    };
    std::filesystem::create_directories(dataDir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = dataDir + c.file;
        std::filesystem::remove(path + ".corrupt");
        std::ofstream(path) << c.text << "\n";
        log->Clear();
        SaveGame::DropInstance();
        SaveGame::instance();
        // The original is kept byte for byte, with one error line that names the field.
        EXPECT_EQ(ReadText(path + ".corrupt"), std::string(c.text) + "\n");
        EXPECT_EQ(log->Count(vl::LogLevel::Error,
                             std::string("the value of ") + c.field + " has the wrong type"),
                  1)
            << log->Dump();
        EXPECT_EQ(log->Count(vl::LogLevel::Error, path + ".corrupt"), 1) << log->Dump();
        std::filesystem::remove(path);
    }
    // A file whose values all read is used as it is and not set aside.
    std::filesystem::remove(dataDir + std::string(SaveGame::targetsDataPath) + ".corrupt");
    std::ofstream(dataDir + SaveGame::targetsDataPath)
        << R"({"findableData":[{"level":"Farm","setString":"One","name":"A","found":true}]})"
        << "\n";
    SaveGame::DropInstance();
    EXPECT_TRUE(SaveGame::GetFindableFound("Farm", "A"));
    EXPECT_FALSE(Exists("/targets.data.corrupt"));
}

TEST_F(SaveReliability, FloatsAtTheEdgeOfTheirRangeSurviveTheRoundTrip) {
    constexpr float kMax = std::numeric_limits<float>::max();
    constexpr float kTiny = std::numeric_limits<float>::denorm_min();
    SaveGame::AddLevelSessionData("Farm");
    SaveGame::SetCameraData("Farm", {kMax, -kMax, kTiny}, kMax);
    SaveGame::AddTimeSpentInLevel("Farm", kMax);
    SaveGame::SaveAllData();
    const std::string written = File(SaveGame::sessionsDataPath);

    log->Clear();
    SaveGame::DropInstance();
    EXPECT_EQ(SaveGame::GetLastCameraOrthographicSize("Farm"), kMax);
    EXPECT_EQ(SaveGame::GetTimeSpentInLevel("Farm"), kMax);
    EXPECT_EQ(SaveGame::GetLastCameraPosition("Farm"), vl::Vec3(kMax, -kMax, kTiny));
    EXPECT_EQ(log->Count(vl::LogLevel::Error), 0) << log->Dump();
    EXPECT_FALSE(Exists("/sessions.data.corrupt"));
    // Load, save, load, save: the same bytes.
    SaveGame::SaveAllData();
    EXPECT_EQ(File(SaveGame::sessionsDataPath), written);
}

TEST_F(SaveReliability, StartUpCompletesTheUnlockThatAnInterruptedSaveCutOff) {
    // What a kill between the two files of the unlocking find leaves: five of nine found in the
    // targets, the level records from before that find.
    auto& s = SaveGame::instance();
    for (int i = 0; i < 9; ++i)
        s.findableData.AddFindableData({"JungleTutorial", "One", "T" + std::to_string(i), i < 5});
    for (int i = 0; i < 10; ++i)
        s.findableData.AddFindableData({"Farm", "One", "T" + std::to_string(i), i < 4});
    for (const char* l : {"JungleTutorial", "Farm", "Camping"})
        s.sessionData.AddSessionData(SaveGame::LevelSessionData{l});
    s.sessionData.GetData("JungleTutorial")->unlocked = true;
    // Enough found and flagged in an earlier run, but the next level never opened.
    s.sessionData.GetData("Camping")->SetEnoughFound(Set::One, true);
    log->Clear();
    SaveGame::VerifyLevels();

    EXPECT_TRUE(SaveGame::GetLevelEnoughFound("JungleTutorial", Set::One));
    EXPECT_TRUE(SaveGame::GetLevelUnlocked("Jungle"));
    EXPECT_TRUE(log->Contains("Unlocking Jungle because JungleTutorial has enough targets found"));
    const auto after = [](const char* level) {
        return LevelManager::levelSequence[size_t(LevelManager::IndexOf(level)) + 1];
    };
    EXPECT_TRUE(SaveGame::GetLevelUnlocked(after("Camping")));
    // Four of ten is not enough: the level after Farm stays locked.
    EXPECT_FALSE(SaveGame::GetLevelUnlocked(after("Farm")));
    EXPECT_EQ(log->Count(vl::LogLevel::Info, "Unlocking "), 2) << log->Dump();

    // Custom play leaves no trace, so it repairs nothing either.
    SaveGame::DropInstance();
    auto& c = SaveGame::instance();
    c.sessionData.lastLevelSet = "Custom";
    c.sessionData.AddSessionData(SaveGame::LevelSessionData{"Camping"});
    c.sessionData.GetData("Camping")->SetEnoughFound(Set::Custom, true);
    SaveGame::VerifyLevels();
    EXPECT_FALSE(SaveGame::HasLevelSessionData(after("Camping")));
}

TEST_F(SaveReliability, KilledSavesLeaveNoTemporaryBehindTheNextStart) {
    std::filesystem::create_directories(dataDir);
    // A writer that is gone (999999999 is above any pid the kernel gives), one that still
    // runs (this process), and files that only look alike.
    const std::string gone = ".targets.data.tmp-999999999-3";
    const std::string live = ".sessions.data.tmp-" + std::to_string(::getpid()) + "-0";
    for (const std::string& n : {gone, live, std::string(".notes.tmp-x-1"),
                                 std::string("targets.data.tmp-5-1"), std::string(".tmp-1-1")})
        std::ofstream(dataDir + "/" + n) << "{";
    log->Clear();
    EXPECT_EQ(vl::RemoveStaleTemporaries(dataDir), 1);
    EXPECT_FALSE(std::filesystem::exists(dataDir + "/" + gone));
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/" + live));
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/.notes.tmp-x-1"));
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/targets.data.tmp-5-1"));
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/.tmp-1-1"));
    EXPECT_EQ(log->Count(vl::LogLevel::Info, "Removed " + gone), 1) << log->Dump();
}

TEST_F(SaveReliability, BothFilesOfASaveAreWrittenBeforeEitherIsReplaced) {
    SaveGame::AddLevelSessionData("Farm");
    SaveGame::SaveAllData();
    const std::string targetsBefore = File(SaveGame::targetsDataPath);
    // The sessions file cannot be replaced (a folder in its place): the targets file must not
    // be replaced alone.
    std::filesystem::remove(dataDir + SaveGame::sessionsDataPath);
    std::filesystem::create_directory(dataDir + SaveGame::sessionsDataPath);
    SaveGame::instance().findableData.AddFindableData({"Farm", "One", "A", true});
    log->Clear();
    SaveGame::SaveAllData();
    EXPECT_EQ(File(SaveGame::targetsDataPath), targetsBefore);
    EXPECT_EQ(log->Count(vl::LogLevel::Error, "the progress stays in memory"), 1) << log->Dump();
    for (const auto& e : std::filesystem::directory_iterator(dataDir))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

class AchievementOrder : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        service = std::make_unique<vl::AchievementService>(dataDir + "/service");
        AchievementManager::UseService(service.get());
    }
    void TearDown() override {
        GameFixture::TearDown();
        AchievementManager::UseService(nullptr);
    }
    std::unique_ptr<vl::AchievementService> service;
};

TEST_F(AchievementOrder, AnAchievementIsRecordedOnlyAfterTheFindsThatEarnedIt) {
    WriteContent();
    WriteFile("scenes/Opening.json",
              R"({"objects":[{"name":"Settings","components":[{"type":"Sett"}]},)"
              R"({"name":"Managers","components":[{"type":"LevelManager"},)"
              R"({"type":"AchievementManager"}]}]})");
    SaveGame::ForceAllFoundInLevel("FarmTutorial");
    SaveGame::ForceAllFoundInLevel("Farm");
    SaveGame::AddLevelSessionData("Desert");
    SaveGame::SetLevelUnlocked("Desert", true);
    SaveGame::SetLastLevel("Desert");
    SaveGame::SaveAllData();
    SaveGame::DropInstance();
    Boot();
    ASSERT_TRUE(StepUntilScene("Desert"));
    ASSERT_EQ(Targets().size(), 3u);
    Targets()[0]->TriggerQuickTap();
    Targets()[1]->TriggerQuickTap();
    // The moment the service records the achievement, the find that completed the theme must
    // be on disk already.
    int foundOnDiskThen = -1;
    const int sink = vl::Log::AddSink([&](const vl::LogLine& l) {
        if (l.text.rfind("Achievement unlocked: drylandsthemecompleted", 0) == 0)
            foundOnDiskThen = FoundOnDisk("Desert");
    });
    Targets()[2]->TriggerQuickTap();
    vl::Log::RemoveSink(sink);
    EXPECT_EQ(service->Unlocked(), std::vector<std::string>{"drylandsthemecompleted"});
    EXPECT_EQ(foundOnDiskThen, 3);
}

}  // namespace
}  // namespace game::test
