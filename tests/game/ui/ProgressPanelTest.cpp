// The strip's progress entry: the count of targets still needed, its terms by the state of
// the next level, and its turn into the next-area button.
#include <gtest/gtest.h>

#include "game/ui/LevelProgressPanel.h"
#include "tests/game/ui/ProgressFixture.h"

namespace game::test {
namespace {

class ProgressPanel : public ProgressFixture {
  protected:
    void Level(const std::string& level, int targets) {
        ProgressFixture::Level(level, targets, Place("LevelProgress", "ProgressPanel.json"));
    }
    LevelProgressPanel* Panel() { return LevelProgressPanel::instance.get(); }
    bool ShowsCount() { return Active("Canvas/LevelProgress/Progress/Targets") && ShowsProgress(); }
    bool ShowsProgress() { return Active("Canvas/LevelProgress/Progress"); }
    bool ShowsButton() { return Active("Canvas/LevelProgress/NextArea"); }
    std::string Count() { return TextOf("Canvas/LevelProgress/Progress/Targets/Count"); }
};

TEST_F(ProgressPanel, CountsDownToTheUnlockThenLeadsOn) {
    Level("Farm", 10);  // 5 finds unlock Desert
    Step();
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(ShowsCount());
    EXPECT_FALSE(ShowsButton());
    EXPECT_EQ(Count(), "5");
    EXPECT_EQ(Panel()->GetProgressTerm(), "Interface/FindXMoreTargets");
    for (int i = 0; i < 3; ++i) FindTarget(i);
    EXPECT_EQ(Count(), "2");
    FindTarget(3);
    EXPECT_EQ(Count(), "1");
    EXPECT_EQ(Panel()->GetProgressTerm(), "Interface/FindOneMoreTarget");
    EXPECT_FALSE(Panel()->IsNextAreaUnlocked());
    FindTarget(4);
    EXPECT_TRUE(Panel()->IsNextAreaUnlocked());
    EXPECT_FALSE(ShowsProgress());
    EXPECT_TRUE(ShowsButton());
    EXPECT_FALSE(Active("Canvas/LevelProgress/NextAreaForControllers"));
    EXPECT_EQ(Panel()->GetProgressTerm(), "Interface/Desert-goto");
    // Finds past the unlock keep the button.
    FindTarget(5);
    EXPECT_TRUE(ShowsButton());
    EXPECT_EQ(Panel()->GetProgressTerm(), "Interface/Desert-goto");
}

// What the entry shows when the level opens, by what the save data already says.
TEST_F(ProgressPanel, OpensWithTheTermOfTheSavedState) {
    struct Case {
        const char* level;
        int targets, foundBefore;
        bool nextUnlocked, nextCompleted, challengeDone;
        const char* term;
        bool button;
    };
    const Case cases[] = {
        // The next level was unlocked in an earlier session: the count goes on.
        {"Farm", 10, 3, true, false, false, "Interface/FindXMoreTargetsEndGame", false},
        {"Farm", 10, 4, true, false, false, "Interface/FindOneMoreTargetEndGame", false},
        // A theme's opening level is always open.
        {"Desert", 3, 1, false, false, false, "Interface/FindXMoreTargetsEndGame", false},
        // Enough found, and the next level complete already: back to the menu.
        {"Farm", 10, 5, true, true, false, "Interface/BackToMenu", true},
        {"Farm", 10, 5, true, false, false, "Interface/Desert-goto", true},
        // The last level leads back to the level selection from the start.
        {"FactoryPuzzle", 2, 2, false, false, false, "Interface/BackToMenu", true},
        {"FactoryPuzzle", 2, 0, false, false, false, "Interface/FindXMoreTargetsEndGame", false},
        // A level without targets shows its challenge until it is done.
        {"BeachPuzzle", 0, 0, false, false, false, "Interface/NoTargetsHint-BeachPuzzle", false},
        {"BeachPuzzle", 0, 0, false, false, true, "Interface/Islands-goto", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " " + c.term);
        ResetStatics();
        const std::string next = LevelManager::NextLevel(c.level);
        if (c.nextUnlocked) {
            SaveGame::AddLevelSessionData(next);
            SaveGame::SetLevelUnlocked(next, true);
        }
        if (c.nextCompleted) CompleteLevel(next);
        if (c.challengeDone) {
            SaveGame::AddLevelSessionData(c.level);
            SaveGame::SetLevelChallengeCompleted(c.level, true);
        }
        Level(c.level, c.targets);
        for (int i = 0; i < c.foundBefore; ++i)
            Get<Findable>("Target" + std::to_string(i))->SetWasFound(true);
        Step();
        ASSERT_NE(Panel(), nullptr);
        EXPECT_EQ(Panel()->GetProgressTerm(), c.term);
        EXPECT_EQ(ShowsButton(), c.button);
        EXPECT_EQ(ShowsProgress(), !c.button);
        if (c.targets == 0 && !c.button) {
            EXPECT_TRUE(Active("Canvas/LevelProgress/Progress/Challenge"));
            EXPECT_FALSE(Active("Canvas/LevelProgress/Progress/Targets"));
        }
    }
}

TEST_F(ProgressPanel, TheButtonWithAControllerShowsTheControllerGlyphs) {
    ApplicationManager::currentInputType = InputType::Controller;
    SaveGame::AddLevelSessionData("Desert");
    SaveGame::SetLevelUnlocked("Desert", true);
    Level("Farm", 10);
    for (int i = 0; i < 5; ++i) Get<Findable>("Target" + std::to_string(i))->SetWasFound(true);
    Step();
    EXPECT_FALSE(ShowsButton());
    EXPECT_TRUE(Active("Canvas/LevelProgress/NextAreaForControllers"));
    EXPECT_TRUE(Active("Canvas/LevelProgress/NextAreaForControllers/Controller"));
    EXPECT_FALSE(Active("Canvas/LevelProgress/NextAreaForControllers/TvOS"));
    // Back to touch: the input change brings the entry up to date.
    ApplicationManager::currentInputType = InputType::Touch;
    Panel()->ShowTheCorrectStuff();
    EXPECT_TRUE(ShowsButton());
    EXPECT_FALSE(Active("Canvas/LevelProgress/NextAreaForControllers"));
}

TEST_F(ProgressPanel, TheTextFillsInTheCountAgainInAnotherLanguage) {
    Level("Farm", 10);
    Step();
    vl::Text* label = world->CreateGameObject("Label")->AddComponent<vl::Text>();
    Panel()->progressLabel = label;
    FindTarget(0);
    EXPECT_EQ(label->text(), "Find 4 more targets to unlock the next level");
    vl::UiText::Get().localization().SetLanguage("de");
    EXPECT_EQ(label->text(), "Finde noch 4 Ziele, um das nächste Level freizuschalten");
    FindTarget(1);
    EXPECT_EQ(label->text(), "Finde noch 3 Ziele, um das nächste Level freizuschalten");
    vl::UiText::Get().localization().SetLanguage("ar");
    EXPECT_NE(label->text().find("3"), std::string::npos);
    EXPECT_EQ(label->text().find("%count%"), std::string::npos);
}

}  // namespace
}  // namespace game::test
