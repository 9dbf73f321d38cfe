// Catalogue queries, the unlock table and the target registry, in a small scene.
#include <gtest/gtest.h>

#include <set>

#include "engine/platform/Platform.h"
#include "game/core/LevelResources.h"
#include "game/core/LoadLevelHelper.h"
#include "game/save/AchievementManager.h"
#include "tests/game/core/GameFixture.h"

namespace game::test {
namespace {

using Catalogue = GameFixture;

// SetUp has just dropped the save, so no progress unlocks anything and the answers come from the
// rule alone. count() is 1 or 0, which makes the comparison work both ways: an opener that is
// locked fails as much as a later level that is open.
TEST_F(Catalogue, OnlyTheFirstLevelOfEachThemeIsAlwaysPlayable) {
    const std::set<std::string> openers = {"JungleTutorial", "FarmTutorial", "SuburbTutorial",
                                           "SnowTutorial",   "Garage",       "BeachTutorial",
                                           "LabTutorial"};
    for (auto level : LevelManager::levelSequence)
        EXPECT_EQ(LevelManager::IsUnlockedLevel(level), openers.count(std::string(level)) == 1)
            << level;
    // A scene outside the sequence is never playable by this query, and names are matched by exact
    // case: "jungletutorial" differs from an opener only in its first letters' case and is still
    // refused.
    EXPECT_FALSE(LevelManager::IsUnlockedLevel("Menu-LevelSelection"));
    EXPECT_FALSE(LevelManager::IsUnlockedLevel("jungletutorial"));
}

// The sequence does not wrap. Its last level, FactoryPuzzle, is its own next, and its first,
// JungleTutorial, is its own previous. Between the ends it runs straight across themes, so Desert
// leads to SuburbTutorial and Parade to BeachTutorial.
TEST_F(Catalogue, NextAndPreviousByReference) {
    struct Case {
        const char* ref;
        const char* next;
        const char* previous;
    };
    for (const Case& c :
         {Case{"FactoryPuzzle", "FactoryPuzzle", "Factory"},
          Case{"JungleTutorial", "Jungle", "JungleTutorial"},
          Case{"Desert", "SuburbTutorial", "Farm"}, Case{"Parade", "BeachTutorial", "Festival"}}) {
        EXPECT_EQ(LevelManager::NextLevel(c.ref), c.next);
        EXPECT_EQ(LevelManager::PreviousLevel(c.ref), c.previous);
    }
    // An unknown reference gives an empty name and one logged error per call. The count of two
    // further down therefore also proves that the eight lookups in the table logged none.
    EXPECT_EQ(LevelManager::NextLevel("Nowhere"), "");
    EXPECT_TRUE(
        log->Contains("Tried getting a next level based on a reference level (Nowhere) "
                      "that's not in the required level sequence!"));
    EXPECT_EQ(LevelManager::PreviousLevel("Nowhere"), "");
    EXPECT_EQ(log->Count(vl::LogLevel::Error), 2);
}

// Without an argument the queries take the active scene's name as their reference, so scenes with
// no objects are enough here. From a menu, next is the first level and previous is empty, with no
// level to step back from.
TEST_F(Catalogue, QueriesFollowTheActiveScene) {
    Load(R"({"objects":[]})", "Menu-Credits");
    EXPECT_TRUE(LevelManager::CurrentLevelIsMenu());
    EXPECT_EQ(LevelManager::NextLevel(), "JungleTutorial");
    EXPECT_EQ(LevelManager::PreviousLevel(), "");
    EXPECT_FALSE(LevelManager::RequireReloadAfterProgressHack());
    Load(R"({"objects":[]})", "FactoryPuzzle");
    EXPECT_TRUE(LevelManager::CurrentLevelIsLastLevel());
    EXPECT_TRUE(LevelManager::RequireReloadAfterProgressHack());
    EXPECT_EQ(LevelManager::PreviousLevel(), "Factory");
}

// Up to 4 targets all are needed, then the amount lags behind the count: 5 and 7 both need 4, 8
// and 10 need 5. In the rows from 12 on it is the count less six: 12 gives 6, 20 gives 14, 40
// gives 34.
TEST_F(Catalogue, UnlockAmountTable) {
    const std::pair<int, int> table[] = {{0, 0},  {1, 1},  {4, 4},  {5, 4},   {7, 4},  {8, 5},
                                         {10, 5}, {11, 6}, {12, 6}, {20, 14}, {40, 34}};
    for (auto [count, needed] : table)
        EXPECT_EQ(Findable::GetUnlockAmountForTargetCount(count), needed) << count;
}

// Four targets load but two register. The set being played is One, put back by ResetStatics, which
// leaves out Cat, and the "(Clone)" name leaves out the copy of Dog.
TEST_F(Catalogue, RegistryHoldsOnlyTheSetBeingPlayedAndNoInterfaceCopies) {
    Load(R"js({"objects":[
        {"name":"Dog","components":[{"type":"Findable"}]},
        {"name":"Cat","components":[{"type":"Findable","targetSet":"Two"}]},
        {"name":"Dog(Clone)","components":[{"type":"Findable"}]},
        {"name":"Owl","components":[{"type":"Findable"}]}]})js",
         "Beach");
    EXPECT_EQ(Findable::RegisteredCount(), 2);
    // Ids are compared without regard to case, so "DOG" and "owl" find Dog and Owl. A failed
    // GetFindableById returns null and logs, so a null result has to be expected by its callers.
    EXPECT_TRUE(Findable::HasFindableById("DOG"));
    EXPECT_FALSE(Findable::HasFindableById("Cat"));
    EXPECT_EQ(Findable::GetFindableById("owl"), Get<Findable>("Owl"));
    EXPECT_EQ(Findable::GetFindableById("Horse"), nullptr);
    EXPECT_TRUE(log->Contains("Findable with name 'Horse' doesn't exist!"));
    // The key is put together from the scene name, the object name and the given suffix, all in
    // lower case: Beach, Dog and Name become beach-dog-name.
    EXPECT_EQ(Get<Findable>("Dog")->GetLocalisationKey("Name"), "Targets/beach-dog-name");
    // Registered targets have records; the other set's does not.
    EXPECT_EQ(SaveGame::GetFindablesTotalCount("Beach", Findable::Set::One), 2);
    EXPECT_EQ(SaveGame::GetFindablesTotalCount("Beach", Findable::Set::Two), 0);

    // Destroying a target takes it out of the registry at once; no frame is stepped before the
    // count is read.
    world->Destroy(Find("Dog"));
    EXPECT_EQ(Findable::RegisteredCount(), 1);
    // With the registry empty, AllFound is true because nothing is left to find. LevelHasTargets
    // is what tells a level without targets from a finished one.
    world->Destroy(Find("Owl"));
    EXPECT_TRUE(Findable::AllFound());
    EXPECT_EQ(Findable::FoundCount(), 0);
    EXPECT_EQ(Findable::TargetsLeft(), 0);
    EXPECT_FALSE(Findable::LevelHasTargets());
}

// By the unlock table twelve targets would need 6. The override makes it 3, and one found target
// brings what is left down to 2, so the override replaces the total and still counts down.
TEST_F(Catalogue, LevelResourcesOverrideTheUnlockAmount) {
    std::string objects = R"({"name":"Res","components":[{"type":"LevelResources",)"
                          R"("overrideTargetsToBeFound":true,"targetsToBeFound":3}]})";
    // Each target's text starts with its own comma because the Res object always stands before it
    // in the list.
    for (int i = 0; i < 12; ++i)
        objects +=
            R"(,{"name":"T)" + std::to_string(i) + R"(","components":[{"type":"Findable"}]})";
    Load(R"({"objects":[)" + objects + "]}", "City");
    EXPECT_EQ(Findable::TargetsLeftForUnlock(), 3);
    Findable::GetFindableById("T0")->SetWasFound(true);
    EXPECT_EQ(Findable::TargetsLeftForUnlock(), 2);

    // Switching the override on without giving an amount is reported when the scene loads, so the
    // mistake shows in the log before anybody plays the level.
    Load(R"({"objects":[{"name":"Res","components":[{"type":"LevelResources",)"
         R"("overrideTargetsToBeFound":true}]}]})",
         "Lab");
    EXPECT_TRUE(log->Contains("WARNING: targetsToBeFound still needs to be set!"));
}

TEST_F(Catalogue, AForcedLevelMarksNewTargetsFoundAtCreation) {
    // This has to come before the load: the mark is applied as a target is created, and Parrot
    // does not exist yet. Its value reads 1 straight after the load, with no frame stepped here to
    // animate it.
    SaveGame::ForceAllFoundInLevel("Jungle");
    Load(R"({"objects":[{"name":"Parrot","components":[{"type":"Findable"}]}]})", "Jungle");
    EXPECT_TRUE(Get<Findable>("Parrot")->wasFound());
    EXPECT_EQ(Get<Findable>("Parrot")->GetCurrentValue(), 1.0f);
}

TEST_F(Catalogue, LoadLevelIgnoresUnknownScenesAndKeepsTheViewOfAJustResetLevel) {
    // WriteContent writes a scene for every level, so the Jungle scene below must be written after
    // it or it would be overwritten.
    WriteContent();
    // A main camera that nothing moves: the view stored is the camera's own.
    WriteFile("scenes/Jungle.json",
              R"({"objects":[{"name":"Main Camera","tag":"MainCamera","position":[4,5,-10],)"
              R"("components":[{"type":"Camera","orthographicSize":7}]},)"
              R"({"name":"Fade","components":[{"type":"ScreenFade"}]}]})");
    Boot();
    ASSERT_TRUE(StepUntilScene("Menu-LevelSelection"));
    LevelManager::LoadLevel("Jungle", 0);
    ASSERT_TRUE(StepUntilScene("Jungle"));
    // Names are looked up as scene names, not as paths, so a path to an existing scene file is
    // refused just like "Nowhere". The 30 frames give a load that was started by mistake time to
    // show itself.
    LevelManager::LoadLevel("../scenes/Opening", 0);
    LevelManager::LoadLevel("Nowhere", 0);
    Step(30);
    EXPECT_EQ(Active(), "Jungle");
    EXPECT_EQ(log->Count(vl::LogLevel::Error), 0) << log->Dump();
    // Stored size 0 (a reset level): leaving does not store the view.
    LevelManager::LoadLevel("Menu-LevelSelection", 0);
    // Read before any frame runs, since LoadLevel is the step that could have stored the view.
    EXPECT_EQ(SaveGame::GetLastCameraOrthographicSize("Jungle"), 0.0f);
    ASSERT_TRUE(StepUntilScene("Menu-LevelSelection"));
    // Pausing in a menu saves but stores no view; in a level the view is stored whatever.
    world->SetApplicationPaused(true);
    EXPECT_EQ(SaveGame::GetLastCameraOrthographicSize("Jungle"), 0.0f);
    LevelManager::LoadLevel("Jungle", 0);
    ASSERT_TRUE(StepUntilScene("Jungle"));
    world->SetApplicationPaused(true);
    // 7 and 4 are the camera's orthographicSize and x from the scene written above. The x is read
    // from the sessions file, which shows that pausing wrote the view to disk and did not just
    // keep it in memory.
    EXPECT_EQ(SaveGame::GetLastCameraOrthographicSize("Jungle"), 7.0f);
    EXPECT_EQ(Json(SaveGame::sessionsDataPath)["levelSessions"][0]["cameraPosition"]["x"], 4);
}

TEST_F(Catalogue, CompletingTheLastLevelOfTheSetPassesThroughTheInBetweenScreen) {
    WriteContent();
    SaveGame::ForceAllFoundUntilLevel("Factory");  // and unlocks the last level
    std::vector<AvailableAchievement> achievements;
    vl::Subscription heard = AchievementManager::onReported.Subscribe(
        [&](AvailableAchievement a) { achievements.push_back(a); });
    int gameCompleted = 0;
    vl::Subscription popup =
        LevelManager::onOpenPopupForGameCompleted.Subscribe([&] { ++gameCompleted; });
    // Save first, then drop the instance: the boot that follows must read the forced progress and
    // the last level back from disk, and it resumes in that level.
    SaveGame::SetLastLevel("FactoryPuzzle");
    SaveGame::SaveAllData();
    SaveGame::DropInstance();
    Boot();
    ASSERT_TRUE(StepUntilScene("FactoryPuzzle"));
    auto* helper = world->CreateGameObject("Helper")->AddComponent<LoadLevelHelper>();
    helper->FinishChallenge();
    EXPECT_EQ(gameCompleted, 1);
    // Comparing whole vectors checks the order of the reports and that there were no others.
    EXPECT_EQ(achievements,
              (std::vector<AvailableAchievement>{AvailableAchievement::FactoryCompleted,
                                                 AvailableAchievement::AllTargetsCompleted}));
    // The stored last level moves on as soon as the challenge is finished, before LoadNextLevel is
    // called.
    EXPECT_EQ(SaveGame::GetLastLevel(), "Menu-LevelSelection");
    helper->FinishChallenge();  // already done: nothing again
    EXPECT_EQ(gameCompleted, 1);
    helper->LoadNextLevel();  // the last level leads to the level selection, via the screen
    ASSERT_TRUE(StepUntilScene("Menu-InBetween"));
    // The in-between scene is only a stop. The real destination waits in this static, and it is
    // also what stays saved as the last level, not the in-between scene.
    EXPECT_EQ(LevelManager::levelToLoadAfterInBetween, "Menu-LevelSelection");
    EXPECT_EQ(SaveGame::GetLastLevel(), "Menu-LevelSelection");
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

// Leaving the rating level on an iPhone build asks for the rate screen once per version, but
// never on an enterprise install, which has no store to rate in.
TEST_F(Catalogue, TheRateScreenIsAskedOnlyOutsideEnterpriseInstalls) {
    // Set before Boot, so that everything the opening scene creates already sees this platform.
    vl::Platform::SetOverride(vl::PlatformFamily::IOS);
    WriteContent();
    Boot();
    ASSERT_TRUE(StepUntilScene("Menu-LevelSelection"));
    ASSERT_TRUE(Sett::ings);
    // The enterprise leg has to run first. The question is asked once per version, so after a leg
    // that had asked, None would prove nothing about this flag.
    Sett::ings->enterpriseInstall = true;
    LevelManager::LoadLevel("Camping", 0);
    ASSERT_TRUE(StepUntilScene("Camping"));
    LevelManager::LoadLevel("FarmTutorial", 0);
    // LoadLevel chooses the screen itself, so the answer can be read before a frame runs.
    EXPECT_EQ(LevelManager::screenToShow, InBetweenScreen::None);
    ASSERT_TRUE(StepUntilScene("FarmTutorial"));

    Sett::ings->enterpriseInstall = false;
    LevelManager::LoadLevel("Camping", 0);
    ASSERT_TRUE(StepUntilScene("Camping"));
    LevelManager::LoadLevel("FarmTutorial", 0);
    EXPECT_EQ(LevelManager::screenToShow, InBetweenScreen::Rate);
    EXPECT_EQ(LevelManager::levelToLoadAfterInBetween, "FarmTutorial");
    vl::Platform::ClearOverride();
}

}  // namespace
}  // namespace game::test
