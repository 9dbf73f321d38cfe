// The pad's focus through the shipped in-game interface over a small level: the pointer and
// the legend arrive with the strip, cancel opens the options and backs out of the options,
// the settings and the progress popup, and the second stick opens the hint.
#include <SDL2/SDL_gamecontroller.h>

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/core/ControllerCursor.h"
#include "game/core/CustomCursor.h"
#include "game/ui/InGameControllerInterface.h"
#include "game/ui/LevelProgressPopup.h"
#include "tests/game/ui/InterfaceFixture.h"

namespace game::test {

using Focus = InGameControllerInterface::Focus;

class PadFocus : public InterfaceFixture {
  protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        ApplicationManager::currentInputType = InputType::Controller;
        pad_ = vl::Input::State().Controllers().AttachVirtualPad("Pad");
    }
    void TearDown() override {
        InterfaceFixture::TearDown();
        CustomCursor::instance = {};
        ControllerCursor::instance = {};
        InGameControllerInterface::instance = {};
    }
    void Press(SDL_GameControllerButton b) {
        const vl::ControllerId pad = pad_;
        Frame([pad, b](vl::InputState& s) { s.FeedPadButton(pad, b, true); });
        Frame([pad, b](vl::InputState& s) { s.FeedPadButton(pad, b, false); });
    }
    void Stick(SDL_GameControllerAxis axis, float v) {
        const vl::ControllerId pad = pad_;
        Frame([pad, axis, v](vl::InputState& s) { s.FeedPadAxis(pad, axis, v); });
    }
    static Focus Now() { return InGameControllerInterface::focus(); }
    static bool Taps() { return InteractionManager::instance->canInteract; }
    static bool PointerShown() {
        return ControllerCursor::instance && ControllerCursor::instance->shown();
    }
    vl::GameObject* Selected() const {
        vl::EventSystem* es = vl::EventSystem::current.get();
        return es ? es->currentSelectedGameObject() : nullptr;
    }
    void PlayThree() {
        Play({{"Parrot", 1, -3, 0}, {"Monkey", 2, 0, 0}, {"Snake", 3, 3, 0}});
        Arrive();
        Step(50);  // the legend slides in after the strip
        ASSERT_TRUE(InGameControllerInterface::isActive());
    }

    vl::ControllerId pad_ = 0;
};

TEST_F(PadFocus, ThePointerAndTheLegendArriveWithTheStripAndCancelOpensAndClosesTheOptions) {
    PlayThree();
    // The strip opened the first target's hint on arrival; back to play.
    info->Close(true);
    EXPECT_EQ(Now(), Focus::Game);
    EXPECT_TRUE(PointerShown());
    vl::GameObject* legend = Find("ControllerOverlay/ControlsPanel");
    ASSERT_NE(legend, nullptr);
    EXPECT_TRUE(legend->activeSelf());
    EXPECT_TRUE(legend->GetComponent<AnimatableInterfacePanel>()->isAtOne()) << "slid in";

    Press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(info->openedType, TargetInfo::InfoType::Options);
    EXPECT_EQ(Now(), Focus::Options);
    EXPECT_FALSE(PointerShown());
    EXPECT_FALSE(Taps());
    ASSERT_NE(Selected(), nullptr);
    EXPECT_EQ(Selected()->name(), "Settings") << "the options' first button";

    Press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(info->openedType, TargetInfo::InfoType::None);
    EXPECT_EQ(Now(), Focus::Game);
    EXPECT_TRUE(PointerShown());
    EXPECT_TRUE(Taps());
    EXPECT_EQ(Selected(), nullptr);
}

TEST_F(PadFocus, CancelBacksOutOfTheSettingsAndTheProgressPopup) {
    PlayThree();
    info->Close(true);
    Press(SDL_CONTROLLER_BUTTON_B);  // options
    ASSERT_EQ(Now(), Focus::Options);
    ui->OpenSettings();  // the options' settings button
    EXPECT_EQ(Now(), Focus::Settings);
    EXPECT_FALSE(PointerShown());
    Press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(ui->SettingsOpen());
    EXPECT_EQ(Now(), Focus::Game);

    LevelProgressPopup* popup = LevelProgressPopup::instance.get();
    ASSERT_NE(popup, nullptr);
    popup->Open(false, false, true);
    Step(150);  // waits a second, then slides in and selects its first button
    EXPECT_EQ(Now(), Focus::ProgressPopup);
    ASSERT_NE(Selected(), nullptr);
    EXPECT_EQ(Selected()->name(), "NextLevel");
    EXPECT_FALSE(Taps());
    Press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(Now(), Focus::Game);
    EXPECT_TRUE(Taps());
}

TEST_F(PadFocus, SwitchingToTouchWithTheOptionsOpenClosesThemAndTheGameIsLive) {
    PlayThree();
    info->Close(true);
    Press(SDL_CONTROLLER_BUTTON_B);
    ASSERT_EQ(info->openedType, TargetInfo::InfoType::Options);
    ASSERT_FALSE(Taps());
    ApplicationManager::currentInputType = InputType::Touch;
    ApplicationManager::onInputTypeChange.Invoke();
    EXPECT_EQ(info->openedType, TargetInfo::InfoType::None);
    EXPECT_TRUE(Taps());
    EXPECT_FALSE(PointerShown()) << "touch shows no pad pointer";
    EXPECT_FALSE(Find("ControllerOverlay/ControlsPanel")->activeSelf()) << "nor the legend";
}

TEST_F(PadFocus, NextAreaBeforeTheUnlockPlaysTheErrorSoundAndLoadsNothing) {
    PlayThree();
    // The level's own sounds hold the error sound, as the shipped levels do.
    world->LoadSceneFromText("Sounds", R"({"objects":[{"name":"LevelSounds","components":[
        {"type":"SoundResource","mixer":"audio/mixer.json","sounds":["audio/sounds/Error.wav"]}]}]})",
                             vl::LoadSceneMode::Additive, "Sounds.json");
    Step(2);
    info->Close(true);
    Press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    Step(5);
    EXPECT_EQ(Sounds("Error"), 1);
    EXPECT_EQ(world->activeScene()->name(), "JungleTutorial");
}

TEST_F(PadFocus, TheSecondStickOpensTheHintOfTheLastTarget) {
    PlayThree();
    ASSERT_NE(info->GetLastOpenedRect(), nullptr);
    info->Close(true);
    Stick(SDL_CONTROLLER_AXIS_RIGHTX, 0.15f);  // inside the threshold
    EXPECT_EQ(info->openedType, TargetInfo::InfoType::None);
    // The strip is at the bottom: sideways. (The same push also steps the strip on, whose
    // centred entry then shows its own hint.)
    Stick(SDL_CONTROLLER_AXIS_RIGHTX, 0.6f);
    EXPECT_EQ(info->openedType, TargetInfo::InfoType::Target);
    EXPECT_EQ(Now(), Focus::Game) << "the hint leaves the game live";
}

}  // namespace game::test
