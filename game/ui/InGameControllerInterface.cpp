#include "game/ui/InGameControllerInterface.h"

#include <cmath>
#include <string>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/EventSystem.h"
#include "game/core/ApplicationManager.h"
#include "game/core/CustomCursor.h"
#include "game/core/LevelManager.h"
#include "game/core/LevelResources.h"
#include "game/core/SaveGame.h"
#include "game/core/TargetRegistry.h"
#include "game/interaction/InteractionManager.h"
#include "game/save/GamePrefs.h"

// The panels the focus moves through are built beside this file; each is driven once it is
// part of the build.
#if __has_include("game/ui/InGameInterface.h")
#include "game/ui/InGameInterface.h"
#define VL_HAS_INGAME_INTERFACE 1
#endif
#if __has_include("game/ui/TargetInfo.h")
#include "game/ui/TargetInfo.h"
#define VL_HAS_TARGET_INFO 1
#endif
#if __has_include("game/ui/TargetsPanel.h")
#include "game/ui/TargetsPanel.h"
#define VL_HAS_TARGETS_PANEL 1
#endif
#if __has_include("game/ui/LevelProgressPanel.h")
#include "game/ui/LevelProgressPanel.h"
#define VL_HAS_PROGRESS_PANEL 1
#endif
#if __has_include("game/ui/LevelProgressPopup.h")
#include "game/ui/LevelProgressPopup.h"
#define VL_HAS_PROGRESS_POPUP 1
#endif
#if __has_include("game/ui/NotLocalizedPopup.h")
#include "game/ui/NotLocalizedPopup.h"
#define VL_HAS_NOT_LOCALIZED_POPUP 1
#endif
#if __has_include("game/ui/SettingsPanel.h")
#include "game/ui/SettingsPanel.h"
#define VL_HAS_SETTINGS_PANEL 1
#endif
#if __has_include("game/ui/ScrollViewSnappable.h")
#include "game/ui/ScrollViewSnappable.h"
#define VL_HAS_SCROLLER 1
#endif
#if __has_include("game/ui/AnimatableInterfacePanel.h")
#include "game/ui/AnimatableInterfacePanel.h"
#define VL_HAS_ANIMATABLE_PANEL 1
#endif

namespace game {

namespace {

constexpr const char* kCancel = "UICancel";
constexpr const char* kNextArea = "Next Area";
constexpr const char* kTap = "Tap";
constexpr const char* kVerticalSecondary = "UIVerticalSecondary";
constexpr const char* kHorizontalSecondary = "UIHorizontalSecondary";

bool IsTv() {
    return vl::Platform::Family() == vl::PlatformFamily::TvOS;
}
std::string ActiveSceneName() {
    vl::World* w = vl::World::Current();
    vl::Scene* s = w ? w->activeScene() : nullptr;
    return s ? s->name() : std::string();
}

bool WithController() {
    return ApplicationManager::currentInputType == InputType::Controller;
}

void SetActive(const vl::Ref<vl::GameObject>& go, bool active) {
    if (vl::GameObject* g = go.get()) g->SetActive(active);
}

void SetTerm(const vl::Ref<vl::Text>& label, const char* term) {
    if (vl::Text* t = label.get()) t->SetTerm(term);
}

// What one focus allows (see UpdateInterfaceState).
struct FocusRules {
    bool pointer, camera, taps, scroll;
    const char* touchArea;
    const char* menuButton;
};

}  // namespace

// ---------------------------------------------------------------- the panels it drives

namespace panels {

void PlayButtonSound() {
#ifdef VL_HAS_INGAME_INTERFACE
    if (InGameInterface* i = InGameInterface::instance.get()) i->PlaySoundButton();
#endif
}
void PlayErrorSound() {
#ifdef VL_HAS_INGAME_INTERFACE
    if (InGameInterface* i = InGameInterface::instance.get()) i->PlaySoundError();
#endif
}
void CloseSettings() {
#ifdef VL_HAS_INGAME_INTERFACE
    if (InGameInterface* i = InGameInterface::instance.get()) i->CloseSettings();
#endif
}
bool TargetInfoMayOpen() {
#ifdef VL_HAS_TARGETS_PANEL
    TargetsPanel* t = TargetsPanel::instance.get();
    return t && t->allowTargetInfoToBeOpened;
#else
    return false;
#endif
}
void SnapStripToClosest() {
#ifdef VL_HAS_TARGETS_PANEL
    if (TargetsPanel* t = TargetsPanel::instance.get()) t->SnapScrollerToClosestActiveRect(true);
#endif
}
void OpenOptions() {
#ifdef VL_HAS_TARGET_INFO
    if (TargetInfo* t = TargetInfo::instance.get()) t->OpenOptions();
#endif
}
void CloseTargetInfo(bool backToGame) {
#ifdef VL_HAS_TARGET_INFO
    if (TargetInfo* t = TargetInfo::instance.get()) t->Close(backToGame);
#else
    (void)backToGame;
#endif
}
bool TargetInfoClosedAndCanBeOpened() {
#ifdef VL_HAS_TARGET_INFO
    TargetInfo* t = TargetInfo::instance.get();
    return t && t->IsClosedAndCanBeOpened();
#else
    return false;
#endif
}
void OpenTargetInfoForLastRect() {
#ifdef VL_HAS_TARGET_INFO
    if (TargetInfo* t = TargetInfo::instance.get()) t->OpenForLastRect();
#endif
}
bool TargetInfoShowsOptions() {
#ifdef VL_HAS_TARGET_INFO
    TargetInfo* t = TargetInfo::instance.get();
    return t && t->openedType == TargetInfo::InfoType::Options;
#else
    return false;
#endif
}
bool TargetInfoShowsProgress() {
#ifdef VL_HAS_TARGET_INFO
    TargetInfo* t = TargetInfo::instance.get();
    return t && t->openedType == TargetInfo::InfoType::Progress;
#else
    return false;
#endif
}
vl::RectTransform* TargetInfoOpenedRect() {
#ifdef VL_HAS_TARGET_INFO
    TargetInfo* t = TargetInfo::instance.get();
    return t ? t->openedRect.get() : nullptr;
#else
    return nullptr;
#endif
}
void OpenTargetInfoFor(vl::RectTransform* rect) {
#ifdef VL_HAS_TARGET_INFO
    if (TargetInfo* t = TargetInfo::instance.get(); t && rect) t->OpenForRect(rect);
#else
    (void)rect;
#endif
}
void ShowTheCorrectStuff() {
#ifdef VL_HAS_PROGRESS_PANEL
    if (LevelProgressPanel* p = LevelProgressPanel::instance.get()) p->ShowTheCorrectStuff();
#endif
}
bool NextAreaUnlocked() {
#ifdef VL_HAS_PROGRESS_PANEL
    LevelProgressPanel* p = LevelProgressPanel::instance.get();
    return p && p->nextAreaUnlocked;
#else
    return false;
#endif
}
void LoadNextArea() {
#ifdef VL_HAS_PROGRESS_PANEL
    if (LevelProgressPanel* p = LevelProgressPanel::instance.get()) p->LoadLevel();
#endif
}
void CloseProgressPopup() {
#ifdef VL_HAS_PROGRESS_POPUP
    if (LevelProgressPopup* p = LevelProgressPopup::instance.get()) p->Close();
#endif
}
void CloseNotLocalizedPopup() {
#ifdef VL_HAS_NOT_LOCALIZED_POPUP
    if (NotLocalizedPopup* p = NotLocalizedPopup::instance.get()) p->Close();
#endif
}

}  // namespace panels

// ---------------------------------------------------------------- reflection and lifecycle

void InGameControllerInterface::Reflect(vl::TypeBuilder<InGameControllerInterface>& b) {
#ifdef VL_HAS_SCROLLER
    b.Field("scroller", &InGameControllerInterface::scroller);
#endif
    b.Field("optionsPanelInScroller", &InGameControllerInterface::optionsPanelInScroller)
        .Field("optionsFirstSelected", &InGameControllerInterface::optionsFirstSelected);
#ifdef VL_HAS_SETTINGS_PANEL
    b.Field("settingsPanel", &InGameControllerInterface::settingsPanel);
#endif
    b.Field("progressPopupFirstSelected", &InGameControllerInterface::progressPopupFirstSelected)
        .Field("notTranslatedFirstSelected", &InGameControllerInterface::notTranslatedFirstSelected)
        .Field("controlsPanel", &InGameControllerInterface::controlsPanel);
#ifdef VL_HAS_ANIMATABLE_PANEL
    b.Field("controlHintsAnimatable", &InGameControllerInterface::controlHintsAnimatable);
#endif
    b.Field("controllerHintsPanel", &InGameControllerInterface::controllerHintsPanel)
        .Field("nintendoSwitchJoyconHintsPanel",
               &InGameControllerInterface::nintendoSwitchJoyconHintsPanel)
        .Field("tvOSHintsPanel", &InGameControllerInterface::tvOSHintsPanel)
        .Field("controllerNextAreaButtonPanel",
               &InGameControllerInterface::controllerNextAreaButtonPanel)
        .Field("tvOSPlayButtonButtonPanel", &InGameControllerInterface::tvOSPlayButtonButtonPanel)
        .Field("nintendoSwitchNextAreaButtonPanel",
               &InGameControllerInterface::nintendoSwitchNextAreaButtonPanel)
        .Field("tvOSTouchAreaLabel", &InGameControllerInterface::tvOSTouchAreaLabel)
        .Field("tvOSMenuButtonLabel", &InGameControllerInterface::tvOSMenuButtonLabel);
    // Panels and buttons call these from script events.
    b.Method("ContinueInGame", &InGameControllerInterface::ContinueInGameMember)
        .Method("SetSelectedScroll", &InGameControllerInterface::SetSelectedScrollMember)
        .Method("SetSelectedOptions", &InGameControllerInterface::SetSelectedOptionsMember)
        .Method("SetSelectedLevelProgressPopup",
                &InGameControllerInterface::SetSelectedLevelProgressPopupMember)
        .Method("SetSelectedNotLocalizedPopup",
                &InGameControllerInterface::SetSelectedNotLocalizedPopupMember);
}

void InGameControllerInterface::Awake() {
    instance = this;
    registered_ = true;
    panelSide_ = CameraControls::wantedPanelPosition;
    const vl::PlatformFamily family = vl::Platform::Family();
    SetActive(tvOSHintsPanel, family == vl::PlatformFamily::TvOS);
    SetActive(nintendoSwitchJoyconHintsPanel, family == vl::PlatformFamily::Handheld);
    SetActive(controllerHintsPanel,
              family != vl::PlatformFamily::TvOS && family != vl::PlatformFamily::Handheld);
    // The next-area hints wait until the next area is open.
    SetActive(controllerNextAreaButtonPanel, false);
    SetActive(tvOSPlayButtonButtonPanel, false);
    SetActive(nintendoSwitchNextAreaButtonPanel, false);
}

void InGameControllerInterface::Start() {
    OnInputTypeChange();
    listener_ = ApplicationManager::onInputTypeChange.AddListener([this] { OnInputTypeChange(); });
    listening_ = true;
}

void InGameControllerInterface::OnDestroy() {
    if (listening_) ApplicationManager::onInputTypeChange.RemoveListener(listener_);
    listening_ = false;
    if (registered_ && instance.get() == this) instance = {};
}

// ---------------------------------------------------------------- focus

bool InGameControllerInterface::isActive() {
    return static_cast<bool>(instance);
}

InGameControllerInterface::Focus InGameControllerInterface::focus() {
    const InGameControllerInterface* self = instance.get();
    if (!self) return Focus::Game;
    if (self->inScroll) return Focus::Scroll;
    if (self->inOptions) return Focus::Options;
    if (self->inSettings) return Focus::Settings;
    if (self->inProgressPopup) return Focus::ProgressPopup;
    if (self->inNotLocalizedPopup) return Focus::NotLocalizedPopup;
    return Focus::Game;
}

void InGameControllerInterface::SetFocus(Focus f) {
    inGame = f == Focus::Game;
    inScroll = f == Focus::Scroll;
    inOptions = f == Focus::Options;
    inSettings = f == Focus::Settings;
    inProgressPopup = f == Focus::ProgressPopup;
    inNotLocalizedPopup = f == Focus::NotLocalizedPopup;
    UpdateInterfaceState();
}

void InGameControllerInterface::Select(vl::GameObject* go) {
    if (!WithController()) return;
    if (vl::EventSystem* es = vl::EventSystem::current.get()) es->SetSelectedGameObject(go);
}

void InGameControllerInterface::ContinueInGame() {
    InGameControllerInterface* self = instance.get();
    if (!self) return;
    self->SetFocus(Focus::Game);
    self->Select(nullptr);
    // The press that closed the interface must not also tap the drawing.
    if (InteractionManager* im = InteractionManager::instance.get())
        im->waitForUpAfterUiInteraction = true;
}

void InGameControllerInterface::SetSelectedScroll() {
    if (InGameControllerInterface* self = instance.get()) self->SetFocus(Focus::Scroll);
}

void InGameControllerInterface::SetSelectedOptions() {
    InGameControllerInterface* self = instance.get();
    if (!self) return;
    self->SetFocus(Focus::Options);
    self->Select(self->optionsFirstSelected.get());
}

void InGameControllerInterface::SetSelectedSettings() {
    InGameControllerInterface* self = instance.get();
    if (!self) return;
    self->SetFocus(Focus::Settings);
#ifdef VL_HAS_SETTINGS_PANEL
    if (SettingsPanel* s = self->settingsPanel.get()) s->SetSelectedSettings();
#endif
}

void InGameControllerInterface::SetSelectedLevelProgressPopup() {
    InGameControllerInterface* self = instance.get();
    if (!self) return;
    self->SetFocus(Focus::ProgressPopup);
    self->Select(self->progressPopupFirstSelected.get());
}

void InGameControllerInterface::SetSelectedNotLocalizedPopup() {
    InGameControllerInterface* self = instance.get();
    if (!self) return;
    self->SetFocus(Focus::NotLocalizedPopup);
    self->Select(self->notTranslatedFirstSelected.get());
}

void InGameControllerInterface::UpdateInterfaceState() {
    if (!(inGame || inScroll || inOptions || inSettings || inProgressPopup || inNotLocalizedPopup))
        return;
    const bool pad = WithController();
    FocusRules r{};
    if (inGame) {
        r = {true, true, true, !IsTv(), "Interface/TouchAreaTvOS", "Interface/ScrollThroughClues"};
    } else if (inScroll) {
        r = {false, false, false, true, "Interface/Continue", "Interface/Options"};
    } else if (inOptions) {
        r = pad ? FocusRules{false,           false, false, false, "Interface/NavigateInterface",
                             "Interface/Menu"}
                : FocusRules{
                      true, true, true, true, "Interface/NavigateInterface", "Interface/Menu"};
    } else {
        r = {!pad, false, false, false, "Interface/NavigateInterface", "Interface/ClosePopup"};
    }
    CustomCursor::SetCursorVisible(r.pointer);
    if (CameraControls* cam = CameraControls::instance.get()) cam->SetControllable(r.camera);
    if (InteractionManager* im = InteractionManager::instance.get()) {
        im->canInteract = r.taps;
        // A trigger held when the focus left the drawing lets go.
        if (!r.taps) im->CheckTriggerUp(false);
    }
#ifdef VL_HAS_SCROLLER
    if (ScrollViewSnappable* s = scroller.get()) s->scrollingEnabled = r.scroll;
#endif
    SetTerm(tvOSTouchAreaLabel, r.touchArea);
    SetTerm(tvOSMenuButtonLabel, r.menuButton);
}

// ---------------------------------------------------------------- the legend

void InGameControllerInterface::ShowOnScreenControls(bool show) {
    if (InGameControllerInterface* self = instance.get()) SetActive(self->controlsPanel, show);
}

void InGameControllerInterface::AnimateOnScreenControls(bool animateIn) {
    InGameControllerInterface* self = instance.get();
    if (!self) return;
#ifdef VL_HAS_ANIMATABLE_PANEL
    AnimatableInterfacePanel* p = self->controlHintsAnimatable.get();
    if (!p) return;
    if (!animateIn)
        p->AnimateOut();
    else if (p->animatablePosition <= 0.0f)  // only from fully out
        p->AnimateIn();
#else
    (void)animateIn;
#endif
}

void InGameControllerInterface::UpdateControlHintsPanelPosition(
    CameraControls::PanelSide position) {
    InGameControllerInterface* self = instance.get();
    if (!self) return;
    self->panelSide_ = position;
#ifdef VL_HAS_ANIMATABLE_PANEL
    AnimatableInterfacePanel* p = self->controlHintsAnimatable.get();
    if (!p) return;
    const LegendPlaces places = LegendPlacesFor(position);
    p->positionAtOne = places.shown;
    p->positionAtZero = places.hidden;
    p->RecalculatePosition();
#endif
}

InGameControllerInterface::LegendPlaces InGameControllerInterface::LegendPlacesFor(
    CameraControls::PanelSide position) {
    switch (position) {
        case CameraControls::PanelSide::Left:
            return {{-20, 20}, {600, 20}};
        case CameraControls::PanelSide::Right:
            return {{-220, 20}, {-220, -600}};
        case CameraControls::PanelSide::Bottom:
            break;
    }
    return {{-20, 220}, {600, 220}};
}

void InGameControllerInterface::ShowNextAreaControlsHint() {
    InGameControllerInterface* self = instance.get();
    if (!self) return;
    SetActive(self->controllerNextAreaButtonPanel, true);
    SetActive(self->tvOSPlayButtonButtonPanel, true);
    SetActive(self->nintendoSwitchNextAreaButtonPanel, true);
}

// ---------------------------------------------------------------- input type and frames

void InGameControllerInterface::OnInputTypeChange() {
    panels::ShowTheCorrectStuff();
    if (WithController()) {
#ifdef VL_HAS_SCROLLER
        if (ScrollViewSnappable* s = scroller.get()) s->enableSecondaryControls = true;
#endif
        const LevelResources* level = LevelResources::instance.get();
        const bool show = GamePrefs::GetInt(PrefKeys::ShowOnScreenControls, 1) == 1 &&
                          !(level && level->noInterface);
        SetActive(controlsPanel, show);
        if (panels::TargetInfoShowsOptions()) {
            panels::OpenOptions();
            SetSelectedOptions();
        }
        if (panels::TargetInfoShowsProgress()) {
#ifdef VL_HAS_SCROLLER
            if (ScrollViewSnappable* s = scroller.get())
                panels::OpenTargetInfoFor(s->GetRectClosestToCenter());
#endif
        }
        if (inProgressPopup) SetSelectedLevelProgressPopup();
        if (inNotLocalizedPopup) SetSelectedNotLocalizedPopup();
    } else {
#ifdef VL_HAS_SCROLLER
        if (ScrollViewSnappable* s = scroller.get()) s->enableSecondaryControls = false;
#endif
        SetActive(controlsPanel, false);
        CustomCursor::SetCursorVisible(true);
        if (inOptions) panels::CloseTargetInfo(true);
    }
    if (vl::RectTransform* opened = panels::TargetInfoOpenedRect()) {
        vl::LayoutRebuilder::ForceRebuildLayoutImmediate(opened);
#ifdef VL_HAS_SCROLLER
        if (ScrollViewSnappable* s = scroller.get()) s->SetTo(opened);
#endif
    }
    UpdateInterfaceState();
}

void InGameControllerInterface::CancelPressed() {
    switch (focus()) {
        case Focus::Game:
            if (IsTv()) {
                SetSelectedScroll();
                panels::SnapStripToClosest();
            } else {
                panels::PlayButtonSound();
                panels::OpenOptions();
            }
            break;
        case Focus::Scroll:
            panels::PlayButtonSound();
            panels::OpenOptions();
            break;
        case Focus::Options:
            panels::PlayButtonSound();
            if (IsTv())
                LevelManager::LoadMenu();
            else
                panels::CloseTargetInfo(true);
            break;
        case Focus::Settings:
            panels::CloseSettings();
            break;
        case Focus::ProgressPopup:
            panels::CloseProgressPopup();
            break;
        case Focus::NotLocalizedPopup:
            panels::CloseNotLocalizedPopup();
            break;
    }
}

void InGameControllerInterface::Update() {
    if (!WithController()) return;
    const vl::InputMap& a = vl::Input::Actions();
    if (IsTv() && inScroll && a.GetButtonDown(kTap)) ContinueInGame();
    if (a.GetButtonDown(kCancel) && panels::TargetInfoMayOpen()) CancelPressed();
    if (!IsTv() && inGame && panels::TargetInfoClosedAndCanBeOpened()) {
        const bool side = panelSide_ != CameraControls::PanelSide::Bottom;
        const float axis = a.GetAxisRaw(side ? kVerticalSecondary : kHorizontalSecondary);
        if (std::fabs(axis) > kSecondaryThreshold) {
            // A level without targets has only its challenge to hint at, and none once done.
            const bool withTargets = TargetRegistry::RegisteredCount() > 0;
            if (withTargets || !SaveGame::GetLevelChallengeCompleted(ActiveSceneName()))
                panels::OpenTargetInfoForLastRect();
        }
    }
    if (a.GetButtonDown(kNextArea)) {
        if (panels::NextAreaUnlocked())
            panels::LoadNextArea();
        else
            panels::PlayErrorSound();
    }
}

VL_REGISTER_TYPE(InGameControllerInterface)

}  // namespace game
