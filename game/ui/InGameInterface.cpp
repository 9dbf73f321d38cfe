/*
 * Opens and closes the settings, plays the interface's sounds and takes the player out of a level.
 * The three GoTo calls all go through Leave, which latches levelLoading, sends the panels away and
 * starts a routine that loads the destination once the slide has had its time. Other panels reach
 * this object through the static instance, which is set in Awake and released in OnDestroy. Update
 * turns a back key into opening the options, closing the target info or leaving, depending on the
 * platform and the info's state.
 */
#include "game/ui/InGameInterface.h"

#include <SDL2/SDL_keycode.h>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Ui.h"
#include "game/audio/Sound.h"
#include "game/audio/SoundManager.h"
#include "game/core/KeyInput.h"
#include "game/core/LevelManager.h"
#include "game/core/Sett.h"
#include "game/ui/CanvasHelper.h"
#include "game/ui/LevelProgressPopup.h"
#include "game/ui/ScreenFade.h"
#include "game/ui/TargetInfo.h"
#include "game/ui/TargetsPanel.h"

namespace game {

void InGameInterface::Reflect(vl::TypeBuilder<InGameInterface>& b) {
    b.Field("canvases", &InGameInterface::canvases)
        .Field("settingsPanel", &InGameInterface::settingsPanel)
        .Field("demoPanel", &InGameInterface::demoPanel);
    // Operations are registered under these strings, so a caller that goes by name, such as
    // InterfaceCalls::Call, depends on the spelling here and not on the C++ name.
    b.Method("OpenSettings", &InGameInterface::OpenSettings)
        .Method("CloseSettings", &InGameInterface::CloseSettings)
        .Method("PlaySoundButton", &InGameInterface::PlaySoundButton)
        .Method("PlaySoundError", &InGameInterface::PlaySoundError)
        .Method("PlaySound", &InGameInterface::PlaySound)
        .Method("PlayAnySound", &InGameInterface::PlayAnySound)
        .Method("GoToLevelSelect", &InGameInterface::GoToLevelSelect)
        .Method("GoToNextLevel", &InGameInterface::GoToNextLevel)
        .Method("GoToCredits", &InGameInterface::GoToCredits)
        .Method("CloseAndHideAllInterface", &InGameInterface::CloseAndHideAllInterface);
}

void InGameInterface::Awake() {
    instance = this;
    CanvasHelper::SetAllCanvasCamera(vl::Camera::main());
    // Both panels start hidden, whatever state the scene gave them; the demo cover comes back
    // through Start alone.
    if (vl::GameObject* s = settingsPanel.get()) s->SetActive(false);
    if (vl::GameObject* d = demoPanel.get()) d->SetActive(false);
}

void InGameInterface::Start() {
    // Every visitor at an event gets a fresh start: a moment of the cover, then the fade.
    if (Sett::ings && Sett::ings->eventMode && LevelManager::CurrectLevelIsFirstLevel() &&
        demoPanel)
        StartRoutine(ShowDemoCover());
}

void InGameInterface::OnDestroy() {
    // Another interface may have registered itself since, and its reference must survive this
    // one's end.
    if (instance.get() == this) instance = {};
}

vl::Routine InGameInterface::ShowDemoCover() {
    if (vl::GameObject* d = demoPanel.get()) d->SetActive(true);
    co_await vl::WaitSeconds{demoPanelSeconds};
    // The reference is read again after the wait, since the panel may have been destroyed during
    // those seconds. The cover goes before the fade restarts, so the fade reveals the level and
    // not the cover.
    if (vl::GameObject* d = demoPanel.get()) d->SetActive(false);
    ScreenFade::RedoFadeOut();
}

bool InGameInterface::SettingsOpen() const {
    const vl::GameObject* s = settingsPanel.get();
    return s && s->activeSelf();
}

void InGameInterface::OpenSettings() {
    vl::GameObject* s = settingsPanel.get();
    if (!s) {
        vl::Log::Warning("The in-game interface has no settings panel to open", gameObject());
        return;
    }
    s->SetActive(true);
    // The rebuild follows the activation and runs at once, so the panel is laid out before this
    // call returns.
    if (auto* rt = s->GetComponent<vl::RectTransform>())
        vl::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    if (TargetInfo* info = TargetInfo::instance.get()) info->Close(false);
}

// The button sound plays even when the panel is missing or already closed.
void InGameInterface::CloseSettings() {
    if (vl::GameObject* s = settingsPanel.get()) s->SetActive(false);
    PlaySoundButton();
}

void InGameInterface::PlaySoundButton() {
    PlayAnySound("Toot");
}

void InGameInterface::PlaySoundError() {
    PlayAnySound("Error");
}

void InGameInterface::PlaySound(std::string soundName) {
    // The flag tells a single sound from a group: false here, true in PlayAnySound. The button and
    // error sounds go by group.
    SoundManager::PlayInterfaceSound(Sound(std::move(soundName), false));
}

void InGameInterface::PlayAnySound(std::string soundGroupName) {
    SoundManager::PlayInterfaceSound(Sound(std::move(soundGroupName), true));
}

void InGameInterface::CloseAndHideAllInterface() {
    if (TargetsPanel* panel = TargetsPanel::instance.get())
        if (AnimatableInterfacePanel* slide = panel->animatablePanel.get()) slide->AnimateOut();
    if (LevelProgressPopup* popup = LevelProgressPopup::instance.get()) popup->Close();
    if (TargetInfo* info = TargetInfo::instance.get()) info->Close(false);
}

// The first request wins. Nothing in this class lowers levelLoading again, so a second tap during
// the slide can neither start another routine nor change the destination.
void InGameInterface::Leave(Destination where) {
    if (levelLoading) return;
    levelLoading = true;
    CloseAndHideAllInterface();
    float wait = 0;
    // The wait is the targets strip's own slide time: with an animationDuration of 0.5 the load
    // starts half a second later. Without a strip it stays 0.
    if (TargetsPanel* panel = TargetsPanel::instance.get())
        if (AnimatableInterfacePanel* slide = panel->animatablePanel.get())
            wait = slide->animationDuration;
    StartRoutine(LeaveAfterPanels(where, wait));
}

vl::Routine InGameInterface::LeaveAfterPanels(Destination where, float wait) {
    co_await vl::WaitSeconds{wait};
    switch (where) {
        case Destination::LevelSelection:
            LevelManager::LoadMenu();
            break;
        case Destination::NextLevel:
            LevelManager::LoadNextLevel(0);
            break;
        case Destination::Credits:
            LevelManager::LoadCredits();
            break;
    }
}

void InGameInterface::Update() {
    const vl::PlatformFamily family = vl::Platform::Family();
    const bool android = family == vl::PlatformFamily::Android;
    if (!vl::Platform::IsDesktop() && !android) return;
    // SDL reports Android's back button as the AC Back key (and as Escape on some devices).
    if (!KeyInput::GetKeyDown(SDLK_ESCAPE) && !KeyInput::GetKeyDown(SDLK_AC_BACK)) return;
    // The settings panel answers its own back key.
    if (SettingsOpen()) return;
    EscapePressed();
}

// An info that is closed and may open gets its options opened on both platforms. Otherwise desktop
// closes the info, and does nothing if there is none, while Android goes to the level selection,
// also when the scene has no target info.
void InGameInterface::EscapePressed() {
    TargetInfo* info = TargetInfo::instance.get();
    if (info && info->IsClosedAndCanBeOpened()) {
        info->OpenOptions();
    } else if (vl::Platform::IsDesktop()) {
        if (info) info->Close(true);
    } else {
        GoToLevelSelect();
    }
}

VL_REGISTER_TYPE(InGameInterface)

}  // namespace game
