// The interface root over a level: one leave at a time, after the strip has slid away;
// Escape opens the options, closes them again on a desktop and leaves the level on Android.
#include <gtest/gtest.h>

#include "engine/platform/Platform.h"
#include "tests/game/ui/InterfaceFixture.h"

namespace game::test {
namespace {

using InGameInterfaceTest = InterfaceFixture;

const std::vector<InterfaceFixture::Target> kTwo = {{"Parrot", 0, -2, 0}, {"Monkey", 1, 2, 0}};

TEST_F(InGameInterfaceTest, NextLevelTwiceLeavesOnceAfterTheStripHasSlidAway) {
    Play(kTwo);
    Arrive();
    ScreenFade* fade = ScreenFade::instance.get();
    ASSERT_NE(fade, nullptr);
    ASSERT_FALSE(fade->isFading);
    ui->GoToNextLevel();
    Step();
    ui->GoToNextLevel();  // ignored: a leave is under way
    EXPECT_TRUE(ui->levelLoading);
    EXPECT_EQ(info->openedType, TargetInfo::InfoType::None);
    EXPECT_FALSE(strip->animatablePanel->animateIn);
    Step(40);  // 0.68 s after the press
    EXPECT_FALSE(fade->isFading);
    Step(6);  // 0.78 s
    EXPECT_TRUE(fade->isFading);
    EXPECT_TRUE(fade->fadeIn);
    EXPECT_EQ(fade->levelToLoad, "Jungle");
}

TEST_F(InGameInterfaceTest, EscapeOpensTheOptionsAndClosesThemOnADesktop) {
    Play(kTwo);
    KeyDown(SDLK_ESCAPE);  // the strip has not arrived: nothing to open yet, so it closes
    EXPECT_EQ(info->openedType, TargetInfo::InfoType::None);
    Arrive();
    info->Close(false);
    KeyDown(SDLK_ESCAPE);
    EXPECT_EQ(info->openedType, TargetInfo::InfoType::Options);
    Step(30);
    EXPECT_EQ(strip->scroller->GetRectClosestToCenter(), Entry("Options"));
    KeyDown(SDLK_ESCAPE);
    EXPECT_EQ(info->openedType, TargetInfo::InfoType::None);
    EXPECT_FALSE(ui->levelLoading);
}

TEST_F(InGameInterfaceTest, EscapeWithTheSettingsOpenIsLeftToTheSettings) {
    Play(kTwo);
    Arrive();
    info->Close(false);
    ui->OpenSettings();
    ASSERT_TRUE(ui->SettingsOpen());
    KeyDown(SDLK_ESCAPE);
    EXPECT_EQ(info->openedType, TargetInfo::InfoType::None);
    EXPECT_TRUE(ui->SettingsOpen());
    ui->CloseSettings();
    EXPECT_FALSE(ui->SettingsOpen());
    EXPECT_EQ(Sounds("Toot1") + Sounds("Toot2") + Sounds("Toot3"), 1);  // one of the group
}

TEST_F(InGameInterfaceTest, BackOnAndroidWithTheInfoOpenLeavesForTheLevelSelection) {
    vl::ScopedPlatformOverride android(vl::PlatformFamily::Android);
    Play(kTwo);
    Arrive();
    ASSERT_NE(info->openedType, TargetInfo::InfoType::None);
    KeyDown(SDLK_AC_BACK);
    EXPECT_TRUE(ui->levelLoading);
    Step(50);
    EXPECT_EQ(ScreenFade::instance->levelToLoad, LevelManager::menuLevelSelection);
}

TEST_F(InGameInterfaceTest, TheOptionsButtonsReachTheSettingsAndTheLevelSelection) {
    Play(kTwo);
    Arrive();
    info->OpenOptions();
    Step();
    for (const vl::Ref<vl::GameObject>& b : info->optionsButtons)
        EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_FALSE(info->description->gameObject()->activeSelf());
    EXPECT_FALSE(info->optionsCancelButton->activeSelf());  // only with a controller
    // Clicked as a player would, through the event system.
    vl::GameObject* settings = info->optionsButtons[0].get();
    const vl::Vec2 at = settings->GetComponent<vl::Selectable>()->ScreenCenter();
    Down(at);
    Up(at);
    EXPECT_TRUE(ui->SettingsOpen());
    ui->CloseSettings();
    info->OpenOptions();
    Step();
    const vl::Vec2 levels = info->optionsButtons[1]->GetComponent<vl::Selectable>()->ScreenCenter();
    Down(levels);
    Up(levels);
    EXPECT_TRUE(ui->levelLoading);
    Step(50);
    EXPECT_EQ(ScreenFade::instance->levelToLoad, LevelManager::menuLevelSelection);
}

}  // namespace
}  // namespace game::test
