// The save files on disk and the rules of the save data: file form, repair, merge, resets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/game/core/GameFixture.h"

namespace game::test {
namespace {

using SaveData = GameFixture;
using Set = Findable::Set;

// Most of these tests call the static SaveGame functions on the fixture's own data folder and log,
// then check the records in memory, the logged lines and the bytes on disk. The pure parts,
// turning containers to JSON and back and merging two sets of data, are tested on local
// containers. Where loading matters, a test writes a file, calls DropInstance and then instance(),
// because data already loaded is not read again. Others change the live containers directly to set
// up states that the setters would not produce.
TEST_F(SaveData, FilesAreOneCompactLineInFieldOrderAndRoundTrip) {
    SaveGame::LevelSessionDataContainer c;
    c.lastLevelName = "Desert";
    c.lastLevelSet = "Two";
    c.lastResetTime = 133485408000000123;  // beyond what a double holds exactly
    SaveGame::LevelSessionData r{"Desert"};
    r.unlocked = true;
    // JSON has no form for NaN or infinity, so the writer puts 0.0 for both; y and
    // cameraOrthographicSize in the expected text show it.
    r.cameraPosition = {0.3f, std::numeric_limits<float>::quiet_NaN(), -10};
    r.cameraOrthographicSize = std::numeric_limits<float>::infinity();
    r.timeSpent = 12.5f;
    r.SetEnoughFound(Set::One, true);
    c.levelSessions.push_back(r);
    const std::string text = SaveGame::ToJson(c);
    // The text fixes the float form as well: 0.3f is written as 0.3 and not with a double's extra
    // digits, and a whole number keeps its ".0". The flags for each set are two parallel arrays,
    // so a name and its value share an index.
    EXPECT_EQ(text,
              "{\"lastLevelName\":\"Desert\",\"lastLevelSet\":\"Two\",\"lastResetTime\":"
              "133485408000000123,\"levelSessions\":[{\"level\":\"Desert\",\"unlocked\":true,"
              "\"visited\":false,\"challengeCompleted\":false,\"cameraPosition\":{\"x\":0.3,"
              "\"y\":0.0,\"z\":-10.0},\"cameraOrthographicSize\":0.0,\"timeSpent\":12.5,"
              "\"enoughFoundSetName\":[\"One\"],\"enoughFoundSetValue\":[true],"
              "\"forceAllFound\":false}]}\n");
    std::string error;
    auto back = SaveGame::SessionsFromJson(text, error);
    ASSERT_TRUE(back) << error;
    // At this size doubles lie 16 apart, so an odd number comes back intact only if it is read as
    // an integer all the way.
    EXPECT_EQ(back->lastResetTime, 133485408000000123);
    EXPECT_EQ(back->levelSessions[0].cameraPosition.x, 0.3f);
    // The comparison is between texts, since the NaN and infinity in the first container came back
    // as 0 and the records themselves differ.
    EXPECT_EQ(SaveGame::ToJson(*back), text);

    SaveGame::AchievementDataContainer a;
    a.AddAchievementData({"forestthemecompleted"});
    EXPECT_EQ(SaveGame::ToJson(a),
              "{\"achievementData\":[{\"achievementId\":\"forestthemecompleted\"}]}\n");
}

TEST_F(SaveData, ReadingMatchesByNameAndKeepsDefaultsForWhatIsMissingOrWrong) {
    std::string error;
    // The members are out of order, "extra" is unknown, timeSpent is a string, and three set
    // names, one of them a duplicate, stand against four values. None of this makes the read fail.
    auto c = SaveGame::SessionsFromJson(
        R"({"levelSessions":[{"visited":true,"level":"Farm","extra":1,"timeSpent":"x",)"
        R"("enoughFoundSetName":["One","Two","One"],"enoughFoundSetValue":[true,false,false,true]}],)"
        R"("lastResetTime":1.5,"lastLevelName":"Farm"})",
        error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->lastLevelName, "Farm");
    EXPECT_EQ(c->lastLevelSet, "One");
    // 1.5 is not an integer, so the default 0 stays; it is not cut down to 1.
    EXPECT_EQ(c->lastResetTime, 0);
    const auto& r = c->levelSessions.at(0);
    EXPECT_TRUE(r.visited);
    EXPECT_FALSE(r.unlocked);
    EXPECT_EQ(r.cameraPosition, vl::Vec3(0, 0, -10));
    EXPECT_EQ(r.timeSpent, 0.0f);
    // The second "One" comes with false but does not replace the true read first, and the fourth
    // value has no name, so it is dropped. Both arrays end with two entries and stay in step.
    EXPECT_EQ(r.enoughFoundSetName, (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(r.enoughFoundSetValue, (std::vector<bool>{true, false}));

    // These are a text cut short, a root that is an array and a root that is null. Each gives no
    // result and a message.
    for (const char* bad : {"{\"findableData\":[", "[1,2]", "null"}) {
        EXPECT_FALSE(SaveGame::FindablesFromJson(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    // The string still holds the message of the last bad text, so this also shows that a read
    // clears it.
    EXPECT_FALSE(SaveGame::FindablesFromJson("", error));
    EXPECT_TRUE(error.empty());  // an empty text is simply nothing
    EXPECT_EQ(SaveGame::StringToTargetSet("Custom"), Set::Custom);
    // A name that matches no set falls back to One.
    EXPECT_EQ(SaveGame::StringToTargetSet("Three"), Set::One);
}

TEST_F(SaveData, ADamagedFileIsSetAsideKeepingTheNewestCopy) {
    std::filesystem::create_directories(dataDir);
    const std::string file = dataDir + SaveGame::targetsDataPath;
    for (const char* damage : {"first damage", "second damage"}) {
        // The unnamed stream is closed at the end of the statement, so the bytes are on disk
        // before the load below.
        std::ofstream(file) << damage;
        SaveGame::DropInstance();
        SaveGame::instance();
        // The name of the copy is fixed, so the second round replaces the first round's copy. An
        // empty targets file is written in the same load.
        EXPECT_EQ(ReadText(file + ".corrupt"), damage);
        EXPECT_EQ(ReadText(file), "{\"findableData\":[]}\n");
    }
    EXPECT_EQ(log->Count(vl::LogLevel::Error, file + ".corrupt"), 2) << log->Dump();

    // A pending achievement file that is damaged is set aside but rewritten only by its own
    // save.
    std::ofstream(dataDir + SaveGame::achievementsDataPath) << "{oops";
    SaveGame::DropInstance();
    SaveGame::instance();
    EXPECT_FALSE(Exists(SaveGame::achievementsDataPath));
    SaveGame::AddAchievementToUnlock("alltargetsfound");
    // The repeated id is only logged; the file written below holds it once.
    SaveGame::AddAchievementToUnlock("alltargetsfound");
    EXPECT_TRUE(log->Contains("Achievement alltargetsfound already in save file"));
    SaveGame::SaveAchievementData();
    EXPECT_EQ(File(SaveGame::achievementsDataPath),
              "{\"achievementData\":[{\"achievementId\":\"alltargetsfound\"}]}\n");
}

TEST_F(SaveData, DeeplyNestedFilesAreDamagedNotAStackOverflow) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    std::string error;
    // A reader that calls itself for each bracket would run out of stack at 100000 levels, so the
    // depth limit has to stop it first.
    EXPECT_FALSE(SaveGame::SessionsFromJson("{\"levelSessions\":" + deep + "}", error));
    EXPECT_NE(error.find("nested deeper than 256"), std::string::npos) << error;
    // The limit also holds below "x", a member the records do not use: skipping a value still
    // means walking through it.
    EXPECT_FALSE(SaveGame::FindablesFromJson("{\"x\":" + deep + "}", error));
    EXPECT_FALSE(SaveGame::AchievementsFromJson(deep, error));
}

TEST_F(SaveData, AMissingFileFallsBackToThePreferenceStoreCopy) {
    // The store uses the file's path as its key. The copy must be there before the first SaveGame
    // call below, which needs the data loaded.
    GamePrefs::SetString(SaveGame::sessionsDataPath,
                         R"({"lastLevelName":"Camping","levelSessions":[{"level":"Camping"}]})");
    EXPECT_EQ(SaveGame::GetLastLevel(), "Camping");
    EXPECT_TRUE(SaveGame::HasLevelSessionData("Camping"));
    // Only the missing targets file counted as created, and both were written.
    EXPECT_EQ(Json(SaveGame::sessionsDataPath)["lastLevelName"], "Camping");
}

TEST_F(SaveData, LevelsWithoutRecordsAnswerDefaultsAndSettersChangeNothing) {
    EXPECT_FALSE(SaveGame::GetLevelUnlocked("Farm"));
    EXPECT_EQ(SaveGame::GetLastCameraPosition("Farm"), vl::Vec3(0, 0, -10));
    SaveGame::SetLevelVisited("Farm", true);
    SaveGame::SetLevelEnoughFound("Farm", true, Set::One);
    SaveGame::SetCameraData("Farm", {1, 2, 3}, 4);
    EXPECT_FALSE(SaveGame::HasLevelSessionData("Farm"));
    // Three setters ran on the missing record but only two log this text, so one of them ignores
    // it without this warning.
    EXPECT_EQ(log->Count(vl::LogLevel::Warning, "level Farm, which has no save data"), 2);

    SaveGame::AddLevelSessionData("Farm");
    SaveGame::AddLevelSessionData("Farm");
    EXPECT_TRUE(log->Contains("Tried adding level session data while there is already an entry"));
    EXPECT_FALSE(SaveGame::GetLevelUnlocked("Farm"));
    // A new record for this level starts unlocked, while the one for Farm above starts locked.
    SaveGame::AddLevelSessionData("FarmTutorial");
    EXPECT_TRUE(SaveGame::GetLevelUnlocked("FarmTutorial"));

    SaveGame::SetCameraData("Farm", {1, 2, -10}, 6);
    // A call with one value that is not finite is dropped whole: the size 3 given here is valid,
    // yet the size stays 6.
    SaveGame::SetCameraData("Farm", {NAN, 2, -10}, 3);
    SaveGame::SetCameraData("Farm", {1, 2, -10}, INFINITY);
    EXPECT_EQ(SaveGame::GetLastCameraOrthographicSize("Farm"), 6.0f);
    EXPECT_EQ(SaveGame::GetLastCameraPosition("Farm"), vl::Vec3(1, 2, -10));
    // NaN added to a sum makes it NaN for good, so it must be refused before the addition.
    SaveGame::AddTimeSpentInLevel("Farm", NAN);
    EXPECT_EQ(SaveGame::GetTimeSpentInLevel("Farm"), 0.0f);

    // Farm was added first, so it is record 0. The reference points into a vector, so no record
    // may be added while it is in use.
    auto& rec = SaveGame::instance().sessionData.levelSessions[0];
    EXPECT_FALSE(rec.GetEnoughFound(Set::Two));
    // Setting the same set twice changes its one entry, so the size below is 1 and not 2.
    rec.SetEnoughFound(Set::Two, true);
    rec.SetEnoughFound(Set::Two, false);
    EXPECT_EQ(rec.enoughFoundSetName.size(), 1u);
    EXPECT_FALSE(rec.GetEnoughFound(Set::Two));
}

TEST_F(SaveData, VerifyLevelsRepairsRecordsAfterTheCatalogueChanged) {
    auto& s = SaveGame::instance();
    // Adds targets T0, T1 and so on, of which the first `found` are marked as found.
    auto addTargets = [&](const char* level, int count, int found) {
        for (int i = 0; i < count; ++i) {
            SaveGame::FindableData t;
            t.level = level;
            t.name = "T" + std::to_string(i);
            t.found = i < found;
            s.findableData.AddFindableData(t);
        }
    };
    for (const char* l : {"Farm", "Desert", "Jungle", "OldLevel", "LabTutorial"})
        s.sessionData.AddSessionData(SaveGame::LevelSessionData{l});
    addTargets("Farm", 10, 5);
    addTargets("Desert", 10, 4);
    s.sessionData.lastLevelName = "Trailer-Band";
    log->Clear();
    SaveGame::VerifyLevels();

    // Fetched after VerifyLevels, because removing OldLevel can move the other records and leave
    // an earlier pointer wrong.
    auto* farm = s.sessionData.GetData("Farm");
    // Five of ten found is enough, so the missing flag is added. Desert with four of ten gets no
    // entry at all, while Jungle, which has no targets, gets an entry that says false.
    EXPECT_EQ(farm->enoughFoundSetValue, (std::vector<bool>{true}));
    EXPECT_TRUE(log->Contains("Adding confirmed 'enoughfound' during level verification for Farm"));
    EXPECT_TRUE(s.sessionData.GetData("Desert")->enoughFoundSetName.empty());
    EXPECT_EQ(s.sessionData.GetData("Jungle")->enoughFoundSetValue, (std::vector<bool>{false}));
    EXPECT_FALSE(SaveGame::HasLevelSessionData("OldLevel"));
    EXPECT_TRUE(log->Contains("Removing saved data for OldLevel because"));
    EXPECT_TRUE(SaveGame::GetLevelUnlocked("LabTutorial"));
    EXPECT_TRUE(log->Contains("Unlocking level because of level structure change: LabTutorial"));
    EXPECT_EQ(SaveGame::GetLastLevel(), "Menu-LevelSelection");
}

TEST_F(SaveData, CompletionNeedsAVisitAndAllTargetsOrTheChallenge) {
    auto& s = SaveGame::instance();
    SaveGame::AddLevelSessionData("Jungle");
    SaveGame::SetLevelUnlocked("Jungle", true);
    SaveGame::FindableData t;
    t.level = "Jungle";
    t.name = "Parrot";
    t.found = true;
    s.findableData.AddFindableData(t);
    EXPECT_FALSE(SaveGame::GetLevelCompleted("Jungle", Set::One));  // never visited
    SaveGame::SetLevelVisited("Jungle", true);
    EXPECT_TRUE(SaveGame::GetLevelCompleted("Jungle", Set::One));

    SaveGame::AddLevelSessionData("JungleTutorial");
    SaveGame::SetLevelVisited("JungleTutorial", true);
    // This level has no targets, and none out of none does not count as all found; the challenge
    // below completes it instead.
    EXPECT_FALSE(SaveGame::GetLevelCompleted("JungleTutorial", Set::One));
    SaveGame::SetLevelChallengeCompleted("JungleTutorial", true);
    EXPECT_TRUE(SaveGame::GetLevelCompleted("JungleTutorial", Set::One));

    // The reset takes back the finds but keeps the visit, and it stamps lastResetTime, which is 0
    // by default.
    SaveGame::ResetLevel("Jungle", Set::One);
    EXPECT_FALSE(SaveGame::GetLevelCompleted("Jungle", Set::One));
    EXPECT_TRUE(SaveGame::GetLevelVisited("Jungle"));
    EXPECT_GT(s.sessionData.lastResetTime, 130000000000000000);
}

TEST_F(SaveData, MergeTakesTheUnionOfProgress) {
    SaveGame::FindableDataContainer cur, add;
    SaveGame::LevelSessionDataContainer curL, addL;
    SaveGame::FindableData a;
    a.level = "Farm";
    a.name = "Cow";
    SaveGame::FindableData b = a;
    b.name = "Pig";
    b.found = true;
    cur.AddFindableData(a);  // not found here
    cur.AddFindableData(b);  // found here
    SaveGame::FindableData a2 = a, b2 = b;
    a2.found = true;
    b2.found = false;
    add.AddFindableData(a2);
    add.AddFindableData(b2);
    // Cow is found only in the added data and Pig only in the current data, so found wins from
    // either side. The same merge again changes nothing and returns false. A null container is
    // skipped.
    EXPECT_TRUE(SaveGame::MergeSaveData(cur, curL, &add, nullptr));
    EXPECT_TRUE(cur.findableData[0].found);
    EXPECT_TRUE(cur.findableData[1].found);
    EXPECT_FALSE(SaveGame::MergeSaveData(cur, curL, &add, nullptr));

    SaveGame::LevelSessionData l{"Farm"};
    l.timeSpent = 20;
    curL.AddSessionData(l);
    curL.lastLevelName = "Camping";
    SaveGame::LevelSessionData l2{"Farm"};
    l2.timeSpent = 50;
    addL.AddSessionData(l2);
    addL.lastLevelName = "Desert";
    addL.lastResetTime = 99;
    EXPECT_TRUE(SaveGame::MergeSaveData(cur, curL, nullptr, &addL));  // the last level moved
    EXPECT_EQ(curL.lastLevelName, "Desert");
    // The larger time wins; 20 and 50 are not added up to 70.
    EXPECT_EQ(curL.levelSessions[0].timeSpent, 50.0f);
    EXPECT_EQ(curL.lastResetTime, 99);
    // The menu does not replace a real level as the last one, so Desert stays.
    addL.lastLevelName = "Menu-LevelSelection";
    EXPECT_FALSE(SaveGame::MergeSaveData(cur, curL, nullptr, &addL));  // time alone is no change
    EXPECT_EQ(curL.lastLevelName, "Desert");
    addL.levelSessions[0].SetEnoughFound(Set::Two, true);
    EXPECT_TRUE(SaveGame::MergeSaveData(cur, curL, nullptr, &addL));
    EXPECT_TRUE(curL.levelSessions[0].GetEnoughFound(Set::Two));
}

TEST_F(SaveData, ProgressOverridesCheckTheirNames) {
    SaveGame::ForceAllFoundUntilLevel("FactoryPuzzle");
    // The call creates the missing records up to and including the named level.
    EXPECT_EQ(SaveGame::instance().sessionData.levelSessions.size(), 32u);
    EXPECT_TRUE(SaveGame::GetLevelForceAllFound("FactoryPuzzle"));
    // Empties the records, so that the size checks below count only what the later calls add.
    SaveGame::ClearAllData(false);
    SaveGame::ForceAllFoundForSet("forest");
    EXPECT_TRUE(
        log->Contains("Couldn't find a set named forest so couldn't unlock everything in it."));
    SaveGame::ForceAllFoundInLevel("Atlantis");
    EXPECT_TRUE(log->Contains("Couldn't find a level named Atlantis"));
    EXPECT_TRUE(SaveGame::instance().sessionData.levelSessions.empty());
    SaveGame::ForceAllFoundForSet("DryLands");
    EXPECT_EQ(SaveGame::instance().sessionData.levelSessions.size(), 3u);
}

TEST_F(SaveData, VerifyFindablesDropsTargetsThatNoLongerExist) {
    SaveGame::AddLevelSessionData("Beach");
    auto& s = SaveGame::instance();
    for (const char* n : {"Crab", "OldShell"}) {
        SaveGame::FindableData t;
        t.level = "Beach";
        t.name = n;
        s.findableData.AddFindableData(t);
    }
    // Set before the check, so that verifying marks the targets as found, in the records and on
    // disk.
    s.sessionData.GetData("Beach")->forceAllFound = true;
    Load(R"({"objects":[{"name":"crab","components":[{"type":"Findable"}]}]})", "Beach");
    SaveGame::VerifyFindables("Beach");
    EXPECT_TRUE(log->Contains("Removing saved data for old target: OldShell"));
    // The scene has only "crab", yet the saved "Crab" stays and "crab" gets a record of its own:
    // dropping old targets overlooks letter case, finding a record does not.
    ASSERT_EQ(SaveGame::GetFindablesTotalCount("Beach", Set::One), 2);  // Crab and crab
    EXPECT_EQ(SaveGame::GetFindablesFoundCount("Beach", Set::One), 2);
    EXPECT_TRUE(SaveGame::GetLevelEnoughFound("Beach", Set::One));
    EXPECT_EQ(FoundOnDisk("Beach"), 2);  // a change was saved
}

TEST_F(SaveData, PreferenceKeysPassThroughAndReadTheirDefaults) {
    EXPECT_EQ(GamePrefs::GetInt(PrefKeys::VibrationsEnabled, 1), 1);
    EXPECT_FALSE(GamePrefs::HasKey(PrefKeys::VibrationsEnabled));  // reading created nothing
    GamePrefs::SetInt(PrefKeys::VibrationsEnabled, 2);
    // The stored 2 reads as off although the default is on; the key below has no value, so its
    // default decides.
    EXPECT_FALSE(GamePrefs::GetSwitch(PrefKeys::VibrationsEnabled, 1));
    EXPECT_TRUE(GamePrefs::GetSwitch(PrefKeys::ShowOnScreenControls, 1));
    EXPECT_EQ(GamePrefs::GetPostProcessingEffect(), "none");
    GamePrefs::SetString(PrefKeys::PostProcessingEffect, "sepia");
    // A stored name that is not a known effect reads as "none".
    EXPECT_EQ(GamePrefs::GetPostProcessingEffect(), "none");
    GamePrefs::SetString(PrefKeys::PostProcessingEffect, "night");
    EXPECT_EQ(GamePrefs::GetPostProcessingEffect(), "night");
    GamePrefs::Save();
    // A second store on the same folder reads the file itself, which proves that Save wrote it. It
    // takes the folder, so the file name is cut off at the last slash.
    vl::Prefs reread(prefs->FilePath().substr(0, prefs->FilePath().rfind('/')));
    EXPECT_EQ(reread.GetInt(PrefKeys::VibrationsEnabled, 1), 2);
    GamePrefs::DeleteAll();
    EXPECT_FALSE(GamePrefs::HasKey(PrefKeys::PostProcessingEffect));
}

}  // namespace
}  // namespace game::test

namespace game::test {
// Defined by the tests in records/: a sub-folder's tests are built into this program too.
extern const bool kSaveRecordTestsBuilt;
namespace {
TEST(SaveTests, SubFolderTestsAreBuiltIntoTheFolderProgram) {
    // The real check is at link time: without the definition from records/ this program would not
    // link.
    EXPECT_TRUE(kSaveRecordTestsBuilt);
}
}  // namespace
}  // namespace game::test
