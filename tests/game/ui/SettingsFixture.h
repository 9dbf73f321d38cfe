#pragma once
// A headless run with the shipped settings panel placed in the level selection and in the
// in-game interface, the shipped translations, a recording URL opener and a 1280x720 screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/platform/OpenURL.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Widgets.h"
#include "game/core/ApplicationManager.h"
#include "game/ui/CanvasHelper.h"
#include "game/ui/LanguagePickerPanel.h"
#include "game/ui/NotLocalizedPopup.h"
#include "game/ui/SettingsPanel.h"
#include "tests/game/core/GameFixture.h"

namespace game::test {

class SettingsFixture : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        vl::Screen::Reset();
        vl::Screen::SetSize(1280, 720);
        ApplicationManager::currentInputType = InputType::MouseAndKeyboard;
        ApplicationManager::allowControllerInput = true;
        SettingsPanel::autoRotation = true;
        CanvasHelper::ResetStatics();
        vl::UiText::Get().Load(VL_CONTENT_DIR);
        Loc().SetLanguage("en");
        opened.clear();
        vl::SetURLLauncher([this](const std::vector<std::string>& argv) {
            opened.push_back(argv.back());
            return true;
        });
        WriteFile("templates/SettingsPanel.json",
                  ReadText(std::string(VL_CONTENT_DIR) + "/templates/SettingsPanel.json"));
    }
    void TearDown() override {
        vl::SetURLLauncher({});
        Loc().SetLanguage("en");
        ApplicationManager::currentInputType = InputType::Touch;
        GameFixture::TearDown();
        CanvasHelper::ResetStatics();
        vl::Screen::Reset();
    }

    static vl::Localization& Loc() { return vl::UiText::Get().localization(); }

    // A canvas holding the settings panel (open), with the in-game interface's own component
    // when this build has one, and the not-localised popup.
    static std::string InterfaceScene(bool inGame) {
        std::string s =
            R"({"objects":[{"name":"EventSystem","components":[{"type":"EventSystem"}]},)"
            R"({"name":"Canvas","components":[{"type":"RectTransform"},)"
            R"({"type":"Canvas"},{"type":"CanvasScaler","referenceSize":2048},)"
            R"({"type":"CanvasHelper"}],)"
            R"("children":[{"id":60,"name":"Settings","template":"templates/SettingsPanel.json"})";
        if (inGame)
            s += R"(,{"name":"NotLocalized","components":[{"type":"NotLocalizedPopup","id":79,)"
                 R"("panel":{"ref":78}}],"children":[{"name":"Popup","components":[)"
                 R"({"type":"RectTransform"},{"type":"AnimatableInterfacePanel","id":78,)"
                 R"("animationDuration":0.5,"positionAtOne":[0,0],)"
                 R"("onPositionAtOne":[{"target":{"ref":79},"method":"OnOpened"}],)"
                 R"("onPositionAtZero":[{"target":{"ref":79},"method":"OnClosed"}]}]}]})";
        s += "]}";
        if (!inGame) s += R"(,{"name":"Fade","components":[{"type":"ScreenFade"}]})";
        // The hosts open and close the panel (the scene opens with it shown).
        if (inGame && vl::TypeRegistry::Find("InGameInterface"))
            s += R"(,{"name":"InGameInterface","components":[{"type":"InGameInterface",)"
                 R"("settingsPanel":{"ref":60}}]})";
        if (!inGame && vl::TypeRegistry::Find("LevelSelectionInterface"))
            s += R"(,{"name":"LevelSelection","components":[{"type":"LevelSelectionInterface",)"
                 R"("settingsPanel":{"ref":60}}]})";
        return s + "]}";
    }

    // The game's scenes with the panel in the level selection and over every level.
    void WriteSettingsContent() {
        WriteContent();
        WriteFile("scenes/Menu-LevelSelection.json", InterfaceScene(false));
        WriteFile("scenes/Additive-InGame.json", InterfaceScene(true));
    }

    void OpenMenu() {
        WriteSettingsContent();
        Boot();
        ASSERT_TRUE(world->LoadSceneImmediate(LevelManager::menuLevelSelection));
        Step(2);
        OpenPanel();
    }
    // The host's settings button: the panel opens.
    void OpenPanel() {
        ASSERT_NE(Panel(), nullptr) << log->Dump();
        Panel()->gameObject()->SetActive(true);
        Step();
    }
    void OpenLevel(const std::string& level) {
        WriteSettingsContent();
        Boot();
        SaveGame::SetLevelUnlocked(level, true);
        LevelManager::LoadLevel(level, 0);
        ASSERT_TRUE(StepUntilScene(level)) << log->Dump();
        Step(2);
        OpenPanel();
    }

    SettingsPanel* Panel() const { return SettingsPanel::instance.get(); }
    template <class T>
    static std::string Term(const vl::Ref<T>& label) {
        return label.get() ? label->term() : "<none>";
    }
    static bool Shown(const vl::Ref<vl::GameObject>& go) { return go.get() && go->activeSelf(); }

    // One frame with the key released (pressed the frame before).
    void PressKey(SDL_Keycode key) {
        input.BeginFrame();
        input.FeedKey(key, true);
        input.EndEventPump();
        Step();
        input.BeginFrame();
        input.FeedKey(key, false);
        input.EndEventPump();
        Step();
        input.BeginFrame();
        input.EndEventPump();
    }

    std::vector<std::string> opened;
};

}  // namespace game::test
