// The level selection: each button's state from the save data (and the repair of a lost
// unlock), the shipped scene with its seven theme cards, playing a level, the continue
// level, landscape and portrait, and the settings overlay.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/OpenURL.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Vibration.h"
#include "game/core/ApplicationManager.h"
#include "game/device/MobileVibrate.h"
#include "game/ui/LevelSelectionButton.h"
#include "game/ui/LevelSelectionInterface.h"
#include "game/ui/LevelSelectionLargeThemeHelper.h"
#include "tests/game/ui/ShippedMenuFixture.h"

namespace game::test {
namespace {

using State = LevelSelectionButton::State;

// Registers targets T0 up to T(total-1) in the first target set and marks those with an index
// below found. Finds("Farm", 3, 5) leaves T0 to T2 found and T3 and T4 open. Each target is added
// before its found flag is set.
void Finds(const std::string& level, int found, int total) {
    for (int i = 0; i < total; ++i) {
        const std::string name = "T" + std::to_string(i);
        SaveGame::AddFindableData(level, name, TargetSet::One);
        SaveGame::SetFindableFound(level, name, i < found);
    }
}

// Creates the level's record and then writes the unlock flag, even when the flag is false. The
// mere presence of a record matters to the button, so a row that expects a repair must not call
// this for the level under test.
void Record(const std::string& level, bool unlocked) {
    SaveGame::AddLevelSessionData(level);
    SaveGame::SetLevelUnlocked(level, unlocked);
}

// One row of the state table. Rows are filled by position, so a new field belongs at the end, or
// the short rows that rely on defaults would shift their values.
struct StateCase {
    const char* what;
    const char* level;
    // A plain function pointer, so the lambdas in the table can't capture anything. Null means the
    // row runs on the save as the fixture leaves it.
    void (*setup)();
    State want;
    bool repaired = false;
    bool future = false;
    // Equal defaults keep a row from counting as new. The New row sets 1.8 against a last played
    // 1.7, and 1.8 against 1.8 is expected to give Available again.
    float newIn = 1, lastPlayed = 1;
};

class LevelSelectionStates : public GameFixture, public ::testing::WithParamInterface<StateCase> {};

TEST_P(LevelSelectionStates, ShowTheStateTheSaveDataGives) {
    const StateCase& c = GetParam();
    if (c.setup) c.setup();
    // Read before Evaluate, because a repair writes the missing record during that call. Asked
    // afterwards, it would be true for a repaired level as well.
    const bool hadRecord = SaveGame::HasLevelSessionData(c.level);
    const auto e = LevelSelectionButton::Evaluate(c.level, c.future, c.newIn, c.lastPlayed);
    EXPECT_EQ(e.state, c.want) << c.what;
    // The unlocked flag is derived from the expected state, so Available, InProgress, Done and New
    // must all report an open level, while Locked and Future must not.
    EXPECT_EQ(e.unlocked, c.want != State::Locked && c.want != State::Future) << c.what;
    // Evaluate can change the save, and this log line is the sign of it. Counting zero on the
    // other rows also proves that an ordinary evaluation repairs nothing.
    EXPECT_EQ(log->Count(vl::LogLevel::Info, "Found a level that should be unlocked:"),
              c.repaired ? 1 : 0)
        << c.what;
    // A repair has to be stored, not just returned: the level had no record before the call and
    // has an unlocked one after it.
    if (c.repaired) {
        EXPECT_FALSE(hadRecord);
        EXPECT_TRUE(SaveGame::HasLevelSessionData(c.level)) << c.what;
        EXPECT_TRUE(SaveGame::GetLevelUnlocked(c.level)) << c.what;
    }
}

const StateCase kStateCases[] = {
    {"fresh: the first level of a theme is open", "JungleTutorial", nullptr, State::Available},
    {"fresh: the first level of another theme", "FarmTutorial", nullptr, State::Available},
    {"fresh: the rest are locked", "Jungle", nullptr, State::Locked},
    {"a stored lock holds", "Farm", [] { Record("Farm", false); }, State::Locked},
    {"unlocked, nothing found", "Farm", [] { Record("Farm", true); }, State::Available},
    {"5 of 5 found", "Farm",
     [] {
         Record("Farm", true);
         Finds("Farm", 5, 5);
     },
     State::Done},
    {"3 of 5 found", "Farm",
     [] {
         Record("Farm", true);
         Finds("Farm", 3, 5);
     },
     State::InProgress},
    {"challenge done, no targets", "CarBlockades",
     [] {
         Record("CarBlockades", true);
         SaveGame::SetLevelChallengeCompleted("CarBlockades", true);
     },
     State::Done},
    {"a forced all-found opens a stored lock and shows done", "Desert",
     [] {
         // The lock is written again after the forced all-found, so the save really holds false
         // when Evaluate runs. The level must still come out open and Done, and without the repair
         // message, since its record already exists.
         Record("Desert", false);
         SaveGame::ForceAllFoundInLevel("Desert");
         SaveGame::SetLevelUnlocked("Desert", false);
     },
     State::Done},
    {"repair: the previous level had enough found", "Jungle",
     [] {
         // Only the neighbour gets a record here. Jungle itself has none, which is what lets the
         // enough-found flag of JungleTutorial open it.
         Record("JungleTutorial", true);
         SaveGame::SetLevelEnoughFound("JungleTutorial", true, TargetSet::One);
     },
     State::Available, true},
    {"repair: the previous level's challenge is done", "Farm",
     [] {
         Record("FarmTutorial", true);
         SaveGame::SetLevelChallengeCompleted("FarmTutorial", true);
     },
     State::Available, true},
    {"no repair: the previous level is open but not far enough", "Jungle",
     [] { Record("JungleTutorial", true); }, State::Locked},
    {"repair: the next level is open", "Jungle", [] { Record("TreetopWalk", true); },
     State::Available, true},
    {"no repair from the first level of the next theme", "Camping",
     [] { Record("FarmTutorial", true); }, State::Locked},
    {"a stored record is never repaired", "Jungle",
     [] {
         // Same neighbour as in the enough-found repair row, but Jungle now has a record of its
         // own. That one difference turns the result from Available to Locked.
         Record("Jungle", false);
         Record("JungleTutorial", true);
         SaveGame::SetLevelEnoughFound("JungleTutorial", true, TargetSet::One);
     },
     State::Locked},
    {"a future area", "JungleTutorial", nullptr, State::Future, false, true},
    {"new since the last version played", "JungleTutorial", nullptr, State::New, false, false, 1.8f,
     1.7f},
    {"not new once that version was played", "JungleTutorial", nullptr, State::Available, false,
     false, 1.8f, 1.8f},
    {"a locked level is locked, not new", "Jungle", nullptr, State::Locked, false, false, 1.8f,
     1.7f},
};

// Makes one test per row. No name generator is passed, so gtest numbers the rows, and the text in
// what tells which one failed.
INSTANTIATE_TEST_SUITE_P(Table, LevelSelectionStates, ::testing::ValuesIn(kStateCases));

using LevelSelectionRules = GameFixture;

TEST_F(LevelSelectionRules, AllLevelsOpenInTheBuildGiveGreyDots) {
    Load(R"({"objects":[{"name":"S","components":[{"type":"Sett","unlockAllLevels":true}]}]})");
    const auto e = LevelSelectionButton::Evaluate("Parade", false, 1, 1);
    EXPECT_TRUE(e.unlocked);
    EXPECT_TRUE(e.greyDot);
    // Garage is evaluated under the same setting and gets no grey dot, so greyDot is not a mere
    // copy of unlockAllLevels.
    EXPECT_FALSE(LevelSelectionButton::Evaluate("Garage", false, 1, 1).greyDot);
    // The pointer is static and outlasts this test, so it is cleared before another test can read
    // the settings loaded here.
    Sett::ings = nullptr;
}

TEST_F(LevelSelectionRules, VersionTextsAndLogoLanguages) {
    EXPECT_FLOAT_EQ(LevelSelectionInterface::ParseVersion("1.7"), 1.7f);
    // The whole text must be a plain number. "1.7b" is not cut down to 1.7, and "nan" is refused
    // although the C library's float parsing accepts it. Each of these gives 100, far above the
    // 1.8 used in the state table.
    for (const char* notANumber : {"", "0.1.0", "1.7b", "abc", "nan"})
        EXPECT_FLOAT_EQ(LevelSelectionInterface::ParseVersion(notANumber), 100.0f) << notANumber;
    // Any one of the three arguments is enough: the English language name, the native name with
    // its code, or a Chinese system locale while the game is in English. The last call has no
    // match and keeps the normal logo.
    EXPECT_TRUE(LevelSelectionInterface::UsesChineseLogo("Chinese (Simplified)", "x", "en_US"));
    EXPECT_TRUE(LevelSelectionInterface::UsesChineseLogo("简体中文", "zh-CN", "en_US"));
    EXPECT_TRUE(LevelSelectionInterface::UsesChineseLogo("English", "en", "zh_TW.UTF-8"));
    EXPECT_FALSE(LevelSelectionInterface::UsesChineseLogo("English", "en", "de_DE.UTF-8"));
}

// The shipped scene, with the real content and a save of the test's own.
class LevelSelectionScene : public ShippedMenuFixture {
  protected:
    void SetUp() override {
        ShippedMenuFixture::SetUp();
        // Records the last launch argument, which the tests compare as the address, and reports
        // success without starting a browser. The lambda holds this, so TearDown must replace the
        // launcher before the fixture is destroyed.
        vl::SetURLLauncher([this](const std::vector<std::string>& argv) {
            opened.push_back(argv.back());
            return true;
        });
    }
    void TearDown() override {
        vl::SetURLLauncher({});
        ShippedMenuFixture::TearDown();
    }
    // Save data has to be prepared before this call, because the buttons take their states as the
    // scene starts. The two steps let that happen before ui is read.
    void Open() {
        ASSERT_TRUE(world->LoadSceneImmediate("Menu-LevelSelection"));
        Step(2);
        ui = LevelSelectionInterface::instance.get();
        ASSERT_NE(ui, nullptr);
    }
    LevelSelectionButton* Button(const std::string& level) {
        for (auto* b : world->FindObjectsOfType<LevelSelectionButton>(true))
            if (b->level() == level) return b;
        return nullptr;
    }
    // Distance of the card's centre from the view's centre along the scroll axis, on screen
    // as the scroller measures it.
    float OffCentre(vl::RectTransform* card) {
        // Positions are brought up to date first, since a card measured before a pending layout
        // would give an old distance.
        vl::UiSystem::Sync();
        ScrollViewSnappable* s = ui->scroller.get();
        const vl::Vec2 d =
            s->GetRectInRectPosition(*card, *s->viewport) - s->viewport->rect().Center();
        return s->scrollHorizontally ? d.x : d.y;
    }
    LevelSelectionInterface* ui = nullptr;
    std::vector<std::string> opened;
};

TEST_F(LevelSelectionScene, AFreshInstallShowsSevenThemesWithTheirFirstLevelsOpen) {
    Open();
    vl::RectTransform* content = ui->scroller->content.get();
    ASSERT_EQ(content->childCount(), 7);
    int buttons = 0;
    for (int t = 0; t < 7; ++t) {
        const auto& theme = LevelManager::themes[t];
        EXPECT_EQ(content->GetChild(t)->gameObject()->name(), theme.name);
        // The theme holds indices into levelSequence, not names. Its front index is the one level
        // expected open on a fresh save, and the dot's sprite must agree with the state.
        for (int i : theme.levels) {
            const std::string level(LevelManager::levelSequence[i]);
            LevelSelectionButton* b = Button(level);
            ASSERT_NE(b, nullptr) << level;
            ++buttons;
            const bool first = i == theme.levels.front();
            EXPECT_EQ(b->state(), first ? State::Available : State::Locked) << level;
            EXPECT_EQ(b->dot->sprite, first ? ui->levelAvailable : ui->levelLock) << level;
            EXPECT_EQ(b->parentThemeRect.get(), content->GetChild(t)) << level;
        }
    }
    EXPECT_EQ(buttons, 32);
    EXPECT_NEAR(OffCentre(content->GetChild(0)), 0, 0.5f) << "starts at the first theme";
    EXPECT_EQ(log->Count(vl::LogLevel::Error), 0) << log->Dump();
    EXPECT_EQ(log->Count(vl::LogLevel::Warning), 0) << log->Dump();
}

TEST_F(LevelSelectionScene, ScrollsToTheFirstUnfinishedLevelAndShowsItsProgress) {
    SaveGame::ForceAllFoundUntilLevel("Desert");  // Forest and Dry lands done
    // Both Suburb levels are open and unfinished, but the earlier one has nothing found. The menu
    // must prefer it over the later level that is already 3 of 5 done.
    Record("SuburbTutorial", true);
    Record("Suburb", true);
    Finds("Suburb", 3, 5);
    Open();
    EXPECT_EQ(Button("Camping")->state(), State::Done);
    EXPECT_EQ(Button("SuburbTutorial")->state(), State::Available);
    EXPECT_EQ(Button("Suburb")->state(), State::InProgress);
    EXPECT_EQ(Button("Suburb")->dot->sprite, ui->levelInProgress);
    EXPECT_EQ(ui->preferredSelectedLevel.get(), Button("SuburbTutorial")->gameObject());
    EXPECT_NEAR(OffCentre(Button("SuburbTutorial")->parentThemeRect.get()), 0, 0.5f);
}

TEST_F(LevelSelectionScene, NewLevelsCarryALabelUntilTheMenuIsLeftOnce) {
    GamePrefs::SetString(PrefKeys::LastPlayedVersion, "0.5");
    // Open() can't be used here: newInVersion has to be set after the load and before the first
    // step, when the state is worked out. With 0.5 last played, 1.8 counts as new.
    ASSERT_TRUE(world->LoadSceneImmediate("Menu-LevelSelection"));
    // Levels of a newer version than the one last played (set as the scene would).
    for (auto* b : world->FindObjectsOfType<LevelSelectionButton>(true))
        if (b->level() == "JungleTutorial") b->newInVersion = 1.8f;
    Step(2);
    ui = LevelSelectionInterface::instance.get();
    LevelSelectionButton* b = Button("JungleTutorial");
    EXPECT_EQ(b->state(), State::New);
    ASSERT_NE(b->label(), nullptr);
    EXPECT_FALSE(b->dot->gameObject()->activeSelf());
    auto* text = b->label()->GetComponentInChildren<vl::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->term(), "Interface/New");
    EXPECT_EQ(text->shownText(), "New");
    // Leaving stores this run's version.
    world->LoadSceneImmediate("Menu-Credits");
    EXPECT_EQ(GamePrefs::GetString(PrefKeys::LastPlayedVersion, ""), vl::Platform::Version());
}

TEST_F(LevelSelectionScene, TapsPlayOpenLevelsAndRefuseLockedOnes) {
    Open();
    vl::Vibration& buzz = vl::Vibration::Instance();
    // The recorded list grows with each buzz, so it is emptied first. Index 0 is then the refused
    // tap and index 1 the accepted one.
    buzz.ClearRecorded();
    Button("Jungle")->Play();
    ASSERT_EQ(buzz.Recorded().size(), 1u) << "the error sound buzzes";
    EXPECT_EQ(buzz.Recorded()[0].patternMs, MobileVibrate::FailurePattern());
    Step(2);
    EXPECT_EQ(Active(), "Menu-LevelSelection") << "a locked level does not load";
    // Set to the second target set beforehand, so that the return to One can be seen as the work
    // of Play.
    LevelManager::targetSet = TargetSet::Two;
    Button("JungleTutorial")->Play();
    EXPECT_EQ(LevelManager::targetSet, TargetSet::One);
    ASSERT_EQ(buzz.Recorded().size(), 2u);
    EXPECT_EQ(buzz.Recorded()[1].patternMs, std::vector<int>{MobileVibrate::kTapMs});
    EXPECT_EQ(SaveGame::GetLastLevel(), "JungleTutorial");
    EXPECT_TRUE(StepUntilScene("JungleTutorial"));
}

TEST_F(LevelSelectionScene, AFutureAreaOffersTheNewsletterOnceThenSaysLocked) {
    Open();
    LevelSelectionButton* b = Button("Parade");
    // Set after the scene has started, so Play has to look at the flag at the moment of the tap.
    // The first tap stores Subscribed, and the second then opens no page.
    b->futureArea = true;
    b->Play();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::string(Sett::kDefaultWebPagesBase) + "/subscribe");
    EXPECT_EQ(GamePrefs::GetInt(PrefKeys::Subscribed, 0), 1);
    b->Play();
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(LevelSelectionScene, TurningToPortraitKeepsTheThemeInTheCentre) {
    // Finishing everything up to Concert makes the menu start at Disco's theme, away from the
    // first card, so a scroll position lost in the turn would show.
    SaveGame::ForceAllFoundUntilLevel("Concert");
    Open();
    vl::RectTransform* band = Button("Disco")->parentThemeRect.get();
    ASSERT_NEAR(OffCentre(band), 0, 0.5f);
    auto* helper = band->GetComponent<LevelSelectionLargeThemeHelper>();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->firstRowParent->childCount(), 6);

    vl::Screen::SetSize(800, 1280);
    Step(3);
    EXPECT_FALSE(ui->landscape());
    EXPECT_FALSE(ui->scroller->scrollHorizontally);
    auto* content = ui->scroller->content->gameObject();
    ASSERT_NE(content->GetComponent<vl::VerticalLayoutGroup>(), nullptr);
    EXPECT_FLOAT_EQ(content->GetComponent<vl::VerticalLayoutGroup>()->spacing, 50);
    // The six buttons of the single landscape row are split three and three in portrait. Turning
    // back must gather them into the first row again.
    EXPECT_EQ(helper->firstRowParent->childCount(), 3);
    EXPECT_EQ(helper->secondRowParent->childCount(), 3);
    EXPECT_FLOAT_EQ(helper->themeLayoutElement->minHeight, 525);
    EXPECT_NEAR(OffCentre(band), 0, 0.5f);
    EXPECT_EQ(ui->header->anchorMin(), vl::Vec2(0.5f, 1.0f));

    vl::Screen::SetSize(1280, 720);
    Step(3);
    EXPECT_TRUE(ui->landscape());
    EXPECT_EQ(helper->firstRowParent->childCount(), 6);
    EXPECT_NEAR(OffCentre(band), 0, 0.5f);
}

TEST_F(LevelSelectionScene, TheSettingsOverlayLocksTheLevelButtonsWhileOpen) {
    Open();
    ui->ToggleSettingsPanel();
    EXPECT_TRUE(ui->settingsOpen());
    EXPECT_FALSE(ui->footer->gameObject()->activeSelf());
    EXPECT_FALSE(Button("JungleTutorial")->button->interactable);
    ui->ToggleSettingsPanel();
    EXPECT_FALSE(ui->settingsOpen());
    EXPECT_TRUE(ui->footer->gameObject()->activeSelf());
    EXPECT_TRUE(Button("Parade")->button->interactable);
}

TEST_F(LevelSelectionScene, TheControllerSelectsTheLevelToContinueAndMovesTheHighlight) {
    Open();
    LevelSelectionButton* first = Button("JungleTutorial");
    EXPECT_EQ(first->button->highlightedSprite, ui->levelButtonNormalHover);
    // The type is assigned before the event is invoked, so that listeners reading it find the new
    // value. The same order is kept when switching back to the mouse, which must clear the
    // selection.
    ApplicationManager::currentInputType = InputType::Controller;
    ApplicationManager::onInputTypeChange.Invoke();
    EXPECT_EQ(first->button->highlightedSprite, ui->levelButtonControllerHover);
    ASSERT_NE(vl::EventSystem::current.get(), nullptr);
    EXPECT_EQ(vl::EventSystem::current->currentSelectedGameObject(), first->gameObject());
    // Selecting a button of another theme glides that theme into the centre.
    LevelSelectionButton* snow = Button("SnowTutorial");
    // Called directly rather than through the event system, so this checks the button's own
    // reaction. The glide takes time, hence the thirty steps before measuring.
    snow->OnSelect();
    Step(30);
    EXPECT_NEAR(OffCentre(snow->parentThemeRect.get()), 0, 0.5f);
    ApplicationManager::currentInputType = InputType::MouseAndKeyboard;
    ApplicationManager::onInputTypeChange.Invoke();
    EXPECT_EQ(vl::EventSystem::current->currentSelectedGameObject(), nullptr);
}

}  // namespace
}  // namespace game::test
