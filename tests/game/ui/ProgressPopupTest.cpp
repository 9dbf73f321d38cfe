// The popup after the find that unlocked the next level, completed the level or completed
// the whole game: when it arrives, what it says, and one popup whatever calls it.
#include <gtest/gtest.h>

#include "game/ui/AnimatableInterfacePanel.h"
#include "game/ui/CanvasHelper.h"
#include "game/ui/InGameInterface.h"
#include "game/ui/LevelProgressPanel.h"
#include "game/ui/LevelProgressPopup.h"
#include "tests/game/ui/ProgressFixture.h"

namespace game::test {
namespace {

class ProgressPopup : public ProgressFixture {
  protected:
    void Level(const std::string& level, int targets) {
        ProgressFixture::Level(level, targets,
                               Place("LevelProgress", "ProgressPanel.json") + "," +
                                   Place("ProgressPopup", "ProgressPopup.json"));
        Step();
        ASSERT_NE(Popup(), nullptr);
    }
    LevelProgressPopup* Popup() { return LevelProgressPopup::instance.get(); }
    AnimatableInterfacePanel* Slide() { return Popup()->panel.get(); }
    bool Shown() { return Active("Canvas/ProgressPopup/Panel"); }
    float Position() { return Slide()->animatablePosition; }
    std::string Header() { return TermOf("Canvas/ProgressPopup/Panel/Header"); }
    std::string Button() { return TermOf("Canvas/ProgressPopup/Panel/Buttons/NextLevel/Label"); }
    std::string StayHere() { return TermOf("Canvas/ProgressPopup/Panel/Buttons/StayHere/Label"); }
    void Seconds(double s) {
        for (double t = 0; t < s - 1e-9; t += 0.05) Step(1, 0.05);
    }
    // Closes the popup and waits until it has gone.
    void Dismiss() {
        Popup()->Close();
        Seconds(1.0);
        ASSERT_FALSE(Shown());
    }
};

// In a level of 10 targets the fifth find opens the popup, the sixth only counts, the tenth
// opens it again with everything found.
TEST_F(ProgressPopup, ArrivesOneSecondAfterTheUnlockingAndTheCompletingFind) {
    Level("Farm", 10);
    EXPECT_FALSE(Shown());
    for (int i = 0; i < 4; ++i) FindTarget(i);
    Seconds(1.5);
    EXPECT_FALSE(Shown());
    FindTarget(4);
    EXPECT_TRUE(Shown());  // prepared at once, still below the screen
    EXPECT_EQ(Header(), "Interface/NextAreaUnlocked");
    EXPECT_EQ(StayHere(), "Interface/StayHere");
    EXPECT_EQ(Button(), "Interface/Desert-goto");
    EXPECT_EQ(TermOf("Canvas/ProgressPopup/Panel/LevelPreview/Name"), "Interface/Desert-name");
    EXPECT_TRUE(Active("Canvas/ProgressPopup/Panel/LevelPreview"));
    EXPECT_FALSE(Active("Canvas/ProgressPopup/Panel/MenuPreview"));
    ASSERT_NE(Popup()->levelPreview.get(), nullptr);
    EXPECT_EQ(Popup()->levelPreview->name().rfind("Desert", 0), 0u);
    Seconds(0.95);
    EXPECT_EQ(Position(), 0.0f);
    Seconds(0.1);
    EXPECT_GT(Position(), 0.0f);
    Seconds(1.0);
    EXPECT_EQ(Position(), 1.0f);
    EXPECT_TRUE(Popup()->IsOpen());

    Dismiss();
    FindTarget(5);
    Seconds(1.5);
    EXPECT_FALSE(Shown()) << "a find past the unlock only refreshes the entry";
    for (int i = 6; i < 9; ++i) FindTarget(i);
    Seconds(1.5);
    EXPECT_FALSE(Shown());
    FindTarget(9);
    EXPECT_EQ(Header(), "Interface/AllTargetsFound");
    EXPECT_EQ(StayHere(), "Interface/StayHereLonger");
    EXPECT_EQ(Button(), "Interface/Desert-goto");
    Seconds(2.0);
    EXPECT_EQ(Position(), 1.0f);
}

TEST_F(ProgressPopup, TheLastFindOfTheWholeGameOpensTheGameCompletedPopup) {
    for (std::string_view l : LevelManager::levelSequence)
        if (l != "Desert") CompleteLevel(std::string(l));
    // Desert's three targets: the last find both unlocks and completes it, one popup.
    Level("Desert", 3);
    FindTarget(0);
    FindTarget(1);
    Seconds(1.5);
    EXPECT_FALSE(Shown());
    FindTarget(2);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Header(), "Interface/CompletedTheGame");
    EXPECT_EQ(Button(), "Interface/FindOutWhatsNext");
    EXPECT_TRUE(Active("Canvas/ProgressPopup/Panel/GameCompleted"));
    EXPECT_FALSE(Active("Canvas/ProgressPopup/Panel/LevelPreview"));
    EXPECT_FALSE(Active("Canvas/ProgressPopup/Panel/MenuPreview"));
    EXPECT_TRUE(Popup()->loadCredits);
    EXPECT_TRUE(LevelProgressPanel::instance->loadCredits);
    EXPECT_EQ(LevelProgressPanel::instance->GetProgressTerm(), "Interface/FindOutWhatsNext");
    EXPECT_EQ(LevelManager::screenToShow, InBetweenScreen::GameCompleted);
    Seconds(2.0);
    EXPECT_EQ(Position(), 1.0f);
}

TEST_F(ProgressPopup, ItsTextsFollowALanguageChangeWhileItIsOpen) {
    Level("Farm", 10);
    for (int i = 0; i < 5; ++i) FindTarget(i);
    Seconds(2.0);
    ASSERT_EQ(Position(), 1.0f);
    const std::string header = "Canvas/ProgressPopup/Panel/Header";
    EXPECT_EQ(Shows(header), "Next level unlocked!");
    vl::UiText::Get().localization().SetLanguage("de");
    EXPECT_EQ(Shows(header), "Nächstes Level freigeschaltet!");
    EXPECT_EQ(Shows("Canvas/ProgressPopup/Panel/Buttons/NextLevel/Label"), "Weiter: Wüste");
    vl::UiText::Get().localization().SetLanguage("ar");
    EXPECT_EQ(Shows(header), "تم فتح المرحلة التالية!");
    EXPECT_EQ(Shows("Canvas/ProgressPopup/Panel/Buttons/StayHere/Label"), "ابقَ هنا");
    // Still open, still in place.
    EXPECT_EQ(Position(), 1.0f);
    EXPECT_TRUE(Popup()->IsOpen());
}

// Openings and closings at any moment leave one popup and never a stuck one.
TEST_F(ProgressPopup, OpensOnceAndClosesOnlyWhatIsOpen) {
    Level("Farm", 10);
    // Closing a popup that is not open does nothing at all.
    Popup()->Close();
    Seconds(1.5);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Position(), 0.0f);

    // Closed while waiting (the level is being left): it never slides in.
    Popup()->Open(false, false, true);
    Seconds(0.5);
    Popup()->Close();
    Seconds(1.5);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Position(), 0.0f);

    // Opened twice: one picture, one slide.
    Popup()->levelPreviewTemplates = {"templates/previews/JungleTutorial.json"};
    Popup()->Open(false, false, true);
    Popup()->Open(true, false, true);
    EXPECT_EQ(Header(), "Interface/AllTargetsFound");
    Seconds(2.0);
    EXPECT_EQ(Position(), 1.0f);
    // Opened again while shown: the texts change in place.
    Popup()->Open(false, false, false);
    EXPECT_EQ(Header(), "Interface/AllAreasPlayed");
    EXPECT_EQ(Button(), "Interface/Menu");
    EXPECT_TRUE(Active("Canvas/ProgressPopup/Panel/MenuPreview"));
    EXPECT_EQ(Position(), 1.0f);

    // Opened again while it slides out: it comes back instead of vanishing.
    Popup()->Close();
    Seconds(0.2);
    EXPECT_LT(Position(), 1.0f);
    Popup()->Open(false, false, true);
    Seconds(3.0);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Position(), 1.0f);
    Dismiss();
    EXPECT_FALSE(Popup()->IsOpen());
}

TEST_F(ProgressPopup, ShowsThePictureOfTheNextLevel) {
    // A scene outside the catalogue leads on to the first level, which has a picture.
    ProgressFixture::Level("Demo-Progress", 2, Place("ProgressPopup", "ProgressPopup.json"));
    Step();
    Popup()->Open(false, false, true);
    vl::GameObject* picture = Popup()->levelPreview.get();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->transform()->parent(), Popup()->levelPreviewLocator->transform());
    EXPECT_EQ(log->Count(vl::LogLevel::Error, "no picture"), 0);
    const vl::Ref<vl::GameObject> first = picture;
    Popup()->Open(false, false, true);
    EXPECT_FALSE(first) << "the first opening's picture is replaced, not stacked";
    EXPECT_NE(Popup()->levelPreview.get(), nullptr);
    Seconds(2.0);
    Popup()->Close();
    Seconds(1.5);
    EXPECT_EQ(Popup()->levelPreview.get(), nullptr);
    // A level missing from the list: said, and the popup opens without a picture.
    Popup()->levelPreviewTemplates.clear();
    Popup()->Open(false, false, true);
    EXPECT_EQ(Popup()->levelPreview.get(), nullptr);
    EXPECT_EQ(log->Count(vl::LogLevel::Error, "no picture of the next level JungleTutorial"), 1);
    Seconds(2.0);
    EXPECT_EQ(Position(), 1.0f);
}

TEST_F(ProgressPopup, HidesBelowTheScreenByTheInterfaceSize) {
    Level("Farm", 10);
    CanvasHelper::wantedReferenceResolution = {3072, 3072};
    Popup()->OnResolutionChanged();
    EXPECT_EQ(Slide()->positionAtZero, vl::Vec2(0, -1936));
    CanvasHelper::wantedReferenceResolution = {2048, 2048};
    Popup()->OnResolutionChanged();
    EXPECT_EQ(Slide()->positionAtZero, vl::Vec2(0, -1424));
    EXPECT_EQ(Get<vl::RectTransform>("Canvas/ProgressPopup/Panel")->anchoredPosition(),
              vl::Vec2(0, -1424));
}

// Both buttons leave by the in-game interface's one road, which sends the popup away first.
TEST_F(ProgressPopup, ItsButtonLeavesThroughTheInGameInterface) {
    struct Case {
        bool goToNextLevel;
        const char* destination;
    };
    for (const Case c : {Case{true, "Desert"}, Case{false, "Menu-LevelSelection"}}) {
        SCOPED_TRACE(c.destination);
        ResetStatics();
        world->SetSceneList({{"Desert", "scenes/Desert.json"},
                             {"Menu-LevelSelection", "scenes/Menu-LevelSelection.json"}});
        ProgressFixture::Level(
            "Farm", 10,
            Place("LevelProgress", "ProgressPanel.json") + "," +
                Place("ProgressPopup", "ProgressPopup.json"),
            R"(,{"name":"Interface","components":[{"type":"InGameInterface"}]})");
        Step();
        Popup()->Open(false, false, c.goToNextLevel);
        Seconds(2.0);
        ASSERT_EQ(Position(), 1.0f);
        Popup()->LoadLevel();
        EXPECT_TRUE(InGameInterface::instance->levelLoading);
        EXPECT_FALSE(Popup()->IsOpen()) << "the popup goes with the rest of the interface";
        Seconds(0.5);
        EXPECT_EQ(world->activeScene()->name(), c.destination);
        EXPECT_EQ(SaveGame::GetLastLevel(), c.destination);
    }
}

}  // namespace
}  // namespace game::test
