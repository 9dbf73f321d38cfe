/*
 * Keeps track of which part of the in-game interface has the focus and sets what a controller, the
 * pointer and the camera may do there. The static entry points find the live object through the
 * shared instance and do nothing without one; those that move the focus go through SetFocus, which
 * raises one flag and lets UpdateInterfaceState pass the matching rules to the cursor, camera,
 * interaction manager, clue strip and labels. Update turns controller buttons into panel calls,
 * with CancelPressed choosing by focus. A change of input type reopens or reselects what is on
 * screen and applies the rules again, because some of them depend on the controller.
 */
#include "game/ui/InGameControllerInterface.h"

#include <cmath>
#include <string>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/EventSystem.h"
#include "game/camera/CameraControls.h"
#include "game/core/ApplicationManager.h"
#include "game/core/CustomCursor.h"
#include "game/core/LevelManager.h"
#include "game/core/LevelResources.h"
#include "game/core/SaveGame.h"
#include "game/core/TargetRegistry.h"
#include "game/interaction/InteractionManager.h"
#include "game/save/GamePrefs.h"

#include "game/ui/AnimatableInterfacePanel.h"
#include "game/ui/InGameInterface.h"
#include "game/ui/LevelProgressPanel.h"
#include "game/ui/LevelProgressPopup.h"
#include "game/ui/ScrollViewSnappable.h"
#include "game/ui/TargetInfo.h"
#include "game/ui/TargetsPanel.h"

#include "game/ui/NotLocalizedPopup.h"
#include "game/ui/SettingsPanel.h"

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
// Empty when there is no world or no active scene.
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

// Takes a term such as "Interface/Continue", not the wording to display.
void SetTerm(const vl::Ref<vl::Text>& label, const char* term) {
    if (vl::Text* t = label.get()) t->SetTerm(term);
}

// What one focus allows (see UpdateInterfaceState).
struct FocusRules {
    // UpdateInterfaceState fills these by position, so swapping two of the flags would still
    // compile and silently exchange their meaning.
    bool pointer, camera, taps, scroll;
    const char* touchArea;
    const char* menuButton;
};

}  // namespace

// ---------------------------------------------------------------- the panels it drives

namespace panels {

// The helpers in this namespace look their panel up on each call. Without the panel an action does
// nothing, a question answers false and a lookup gives null, so the callers below need no checks
// of their own.
void PlayButtonSound() {
    if (InGameInterface* i = InGameInterface::instance.get()) i->PlaySoundButton();
}
void PlayErrorSound() {
    if (InGameInterface* i = InGameInterface::instance.get()) i->PlaySoundError();
}
void CloseSettings() {
    if (InGameInterface* i = InGameInterface::instance.get()) i->CloseSettings();
}
// A missing targets panel counts as "may not open", which also makes Update ignore the cancel
// button.
bool TargetInfoMayOpen() {
    TargetsPanel* t = TargetsPanel::instance.get();
    return t && t->allowTargetInfoToBeOpened;
}
void SnapStripToClosest() {
    if (TargetsPanel* t = TargetsPanel::instance.get()) t->SnapScrollerToClosestActiveRect(true);
}
void OpenOptions() {
    if (TargetInfo* t = TargetInfo::instance.get()) t->OpenOptions();
}
void CloseTargetInfo(bool backToGame) {
    if (TargetInfo* t = TargetInfo::instance.get()) t->Close(backToGame);
}
bool TargetInfoClosedAndCanBeOpened() {
    TargetInfo* t = TargetInfo::instance.get();
    return t && t->IsClosedAndCanBeOpened();
}
void OpenTargetInfoForLastRect() {
    if (TargetInfo* t = TargetInfo::instance.get()) t->OpenForLastRect();
}
bool TargetInfoShowsOptions() {
    TargetInfo* t = TargetInfo::instance.get();
    return t && t->openedType == TargetInfo::InfoType::Options;
}
bool TargetInfoShowsProgress() {
    TargetInfo* t = TargetInfo::instance.get();
    return t && t->openedType == TargetInfo::InfoType::Progress;
}
vl::RectTransform* TargetInfoOpenedRect() {
    TargetInfo* t = TargetInfo::instance.get();
    return t ? t->openedRect.get() : nullptr;
}
// Accepts a null rect, so the result of a search in the strip can be passed straight in.
void OpenTargetInfoFor(vl::RectTransform* rect) {
    if (TargetInfo* t = TargetInfo::instance.get(); t && rect) t->OpenForRect(rect);
}
void ShowTheCorrectStuff() {
    if (LevelProgressPanel* p = LevelProgressPanel::instance.get()) p->ShowTheCorrectStuff();
}
bool NextAreaUnlocked() {
    LevelProgressPanel* p = LevelProgressPanel::instance.get();
    return p && p->nextAreaUnlocked;
}
void LoadNextArea() {
    if (LevelProgressPanel* p = LevelProgressPanel::instance.get()) p->LoadLevel();
}
void CloseProgressPopup() {
    if (LevelProgressPopup* p = LevelProgressPopup::instance.get()) p->Close();
}
void CloseNotLocalizedPopup() {
    if (NotLocalizedPopup* p = NotLocalizedPopup::instance.get()) p->Close();
}

}  // namespace panels

// ---------------------------------------------------------------- reflection and lifecycle

void InGameControllerInterface::Reflect(vl::TypeBuilder<InGameControllerInterface>& b) {
    // These strings are separate from the C++ names; renaming a member does not rename its
    // registered entry.
    b.Field("scroller", &InGameControllerInterface::scroller);
    b.Field("optionsPanelInScroller", &InGameControllerInterface::optionsPanelInScroller)
        .Field("optionsFirstSelected", &InGameControllerInterface::optionsFirstSelected);
    b.Field("settingsPanel", &InGameControllerInterface::settingsPanel);
    b.Field("progressPopupFirstSelected", &InGameControllerInterface::progressPopupFirstSelected)
        .Field("notTranslatedFirstSelected", &InGameControllerInterface::notTranslatedFirstSelected)
        .Field("controlsPanel", &InGameControllerInterface::controlsPanel);
    b.Field("controlHintsAnimatable", &InGameControllerInterface::controlHintsAnimatable);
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
                &InGameControllerInterface::SetSelectedNotLocalizedPopupMember)
        .Method("SetSelectedSettings", &InGameControllerInterface::SetSelectedSettingsMember)
        .Method("ShowOnScreenControls", &InGameControllerInterface::ShowOnScreenControlsMember)
        .Method("AnimateOnScreenControls",
                &InGameControllerInterface::AnimateOnScreenControlsMember)
        .Method("ShowNextAreaControlsHint",
                &InGameControllerInterface::ShowNextAreaControlsHintMember);
}

void InGameControllerInterface::Awake() {
    // The newest object takes over as the instance, even if an earlier one is still alive;
    // OnDestroy allows for that.
    instance = this;
    registered_ = true;
    // Update needs the side to choose its stick axis, so it is read here and later kept current by
    // UpdateControlHintsPanelPosition.
    panelSide_ = TargetsPanel::GetWantedPanelPosition();
    const vl::PlatformFamily family = vl::Platform::Family();
    // The three conditions exclude each other, so one legend is on: tvOS, handheld, or the general
    // controller legend for any other family.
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
    // The listener hears only later changes, so the current input type is applied once by hand.
    OnInputTypeChange();
    listener_ = ApplicationManager::onInputTypeChange.AddListener([this] { OnInputTypeChange(); });
    listening_ = true;
}

void InGameControllerInterface::OnDestroy() {
    // The listener holds a bare this pointer and must go before the object does. The flag covers
    // an object destroyed before Start, which has no listener to remove.
    if (listening_) ApplicationManager::onInputTypeChange.RemoveListener(listener_);
    listening_ = false;
    // Cleared only if it still points here: when a second object has woken in the meantime, the
    // destruction of the first must not unregister the second.
    if (registered_ && instance.get() == this) instance = {};
}

// ---------------------------------------------------------------- focus

bool InGameControllerInterface::isActive() {
    return static_cast<bool>(instance);
}

// Without an instance, or with none of the tested flags set, the answer is Game. The order matters
// only if several flags were set at once, which SetFocus rules out.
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

// Each flag is compared with the same value, so exactly one ends up true. Setting a flag directly
// would skip both this and the update of the rules.
void InGameControllerInterface::SetFocus(Focus f) {
    inGame = f == Focus::Game;
    inScroll = f == Focus::Scroll;
    inOptions = f == Focus::Options;
    inSettings = f == Focus::Settings;
    inProgressPopup = f == Focus::ProgressPopup;
    inNotLocalizedPopup = f == Focus::NotLocalizedPopup;
    UpdateInterfaceState();
}

// With other input types the selection stays untouched, so callers may use this without checking
// the device.
void InGameControllerInterface::Select(vl::GameObject* go) {
    if (!WithController()) return;
    if (vl::EventSystem* es = vl::EventSystem::current.get()) es->SetSelectedGameObject(go);
}

void InGameControllerInterface::ContinueInGame() {
    InGameControllerInterface* self = instance.get();
    if (!self) return;
    // The focus comes first so that camera and taps are allowed again; clearing the selection then
    // keeps a controller press from reaching a button of the closed panel.
    self->SetFocus(Focus::Game);
    self->Select(nullptr);
    // The press that closed the interface must not also tap the drawing.
    if (InteractionManager* im = InteractionManager::instance.get())
        im->waitForUpAfterUiInteraction = true;
}

void InGameControllerInterface::SetSelectedScroll() {
    // Changes the rules only; the event system's selection is left as it was.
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
    // The settings panel chooses its own first element, so no selection is made here.
    if (SettingsPanel* s = self->settingsPanel.get()) s->SetSelectedSettings();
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
    // With no flag set the rules stay as they are, although focus() would report Game.
    if (!(inGame || inScroll || inOptions || inSettings || inProgressPopup || inNotLocalizedPopup))
        return;
    const bool pad = WithController();
    FocusRules r{};
    if (inGame) {
        // On tvOS the strip does not scroll while the drawing has the focus; there the cancel
        // button first moves the focus to the strip.
        r = {true, true, true, !IsTv(), "Interface/TouchAreaTvOS", "Interface/ScrollThroughClues"};
    } else if (inScroll) {
        // Only the strip responds: the pointer is hidden, and the camera and taps are off.
        r = {false, false, false, true, "Interface/Continue", "Interface/Options"};
    } else if (inOptions) {
        // With a controller the options take over all input. With a mouse or touch the game stays
        // usable beside them, so the same focus gives all four flags false or all four true.
        r = pad ? FocusRules{false,           false, false, false, "Interface/NavigateInterface",
                             "Interface/Menu"}
                : FocusRules{
                      true, true, true, true, "Interface/NavigateInterface", "Interface/Menu"};
    } else {
        // Settings and both popups share this rule. The game behind them is blocked for every
        // device, and the pointer shows only without a controller: a mouse gives {true, false,
        // false, false}.
        r = {!pad, false, false, false, "Interface/NavigateInterface", "Interface/ClosePopup"};
    }
    CustomCursor::SetCursorVisible(r.pointer);
    if (CameraControls* cam = CameraControls::instance.get()) cam->SetControllable(r.camera);
    // A missing receiver is skipped, so a scene without a camera or strip still gets the remaining
    // rules.
    if (InteractionManager* im = InteractionManager::instance.get()) {
        im->canInteract = r.taps;
        // A trigger held when the focus left the drawing lets go.
        if (!r.taps) im->CheckTriggerUp(false);
    }
    if (ScrollViewSnappable* s = scroller.get()) s->scrollingEnabled = r.scroll;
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
    AnimatableInterfacePanel* p = self->controlHintsAnimatable.get();
    if (!p) return;
    // Animating out may start from any position, but a request to animate in is dropped, not
    // queued, while the legend is partly visible: at 0.4 nothing happens, at 0 it starts.
    if (!animateIn)
        p->AnimateOut();
    else if (p->animatablePosition <= 0.0f)  // only from fully out
        p->AnimateIn();
}

void InGameControllerInterface::UpdateControlHintsPanelPosition(
    TargetsPanel::PanelPosition position) {
    InGameControllerInterface* self = instance.get();
    if (!self) return;
    // Stored before the check for the legend, so Update picks the right stick axis even in a scene
    // that has none.
    self->panelSide_ = position;
    AnimatableInterfacePanel* p = self->controlHintsAnimatable.get();
    if (!p) return;
    const LegendPlaces places = LegendPlacesFor(position);
    // Position one is the shown end and zero the hidden end, matching the test in
    // AnimateOnScreenControls. Both ends must be set before the recalculation.
    p->positionAtOne = places.shown;
    p->positionAtZero = places.hidden;
    p->RecalculatePosition();
}

InGameControllerInterface::LegendPlaces InGameControllerInterface::LegendPlacesFor(
    TargetsPanel::PanelPosition position) {
    // Every hidden place lies 620 units from its shown place. With the panel on the left or at the
    // bottom the legend travels along x, from -20 to 600; with it on the right it travels along y,
    // from 20 to -600. The shown place shifts by 200 in x for the right and by 200 in y for the
    // bottom.
    switch (position) {
        case TargetsPanel::PanelPosition::Left:
            return {{-20, 20}, {600, 20}};
        case TargetsPanel::PanelPosition::Right:
            return {{-220, 20}, {-220, -600}};
        case TargetsPanel::PanelPosition::Bottom:
            break;
    }
    return {{-20, 220}, {600, 220}};
}

void InGameControllerInterface::ShowNextAreaControlsHint() {
    InGameControllerInterface* self = instance.get();
    if (!self) return;
    // All three are switched on whatever the platform. Awake is where they are switched off, so
    // within one object's life the hint stays once shown.
    SetActive(self->controllerNextAreaButtonPanel, true);
    SetActive(self->tvOSPlayButtonButtonPanel, true);
    SetActive(self->nintendoSwitchNextAreaButtonPanel, true);
}

// ---------------------------------------------------------------- input type and frames

void InGameControllerInterface::OnInputTypeChange() {
    panels::ShowTheCorrectStuff();
    if (WithController()) {
        if (ScrollViewSnappable* s = scroller.get()) s->enableSecondaryControls = true;
        const LevelResources* level = LevelResources::instance.get();
        // The setting counts as on until the player has stored something else, and a level marked
        // as having no interface overrides it.
        const bool show = GamePrefs::GetInt(PrefKeys::ShowOnScreenControls, 1) == 1 &&
                          !(level && level->noInterface);
        SetActive(controlsPanel, show);
        // The options were opened for another device, so they are opened again and the first entry
        // gets selected; otherwise a controller would have nothing to start from.
        if (panels::TargetInfoShowsOptions()) {
            panels::OpenOptions();
            SetSelectedOptions();
        }
        // The progress info gives way to the info of the target nearest the strip's centre.
        if (panels::TargetInfoShowsProgress()) {
            if (ScrollViewSnappable* s = scroller.get())
                panels::OpenTargetInfoFor(s->GetRectClosestToCenter());
        }
        // Setting the same focus again is deliberate: Select does nothing for other devices, so a
        // popup opened with the mouse has no selected button yet.
        if (inProgressPopup) SetSelectedLevelProgressPopup();
        if (inNotLocalizedPopup) SetSelectedNotLocalizedPopup();
    } else {
        if (ScrollViewSnappable* s = scroller.get()) s->enableSecondaryControls = false;
        SetActive(controlsPanel, false);
        // Decides the cursor when no focus flag is set, because UpdateInterfaceState then returns
        // early; otherwise the rule applied at the end replaces it.
        CustomCursor::SetCursorVisible(true);
        if (inOptions) panels::CloseTargetInfo(true);
    }
    // Asked only now, since the steps above may have opened or closed the info. The layout is
    // rebuilt before the strip moves, so that SetTo works with current sizes instead of those from
    // before the change.
    if (vl::RectTransform* opened = panels::TargetInfoOpenedRect()) {
        vl::LayoutRebuilder::ForceRebuildLayoutImmediate(opened);
        if (ScrollViewSnappable* s = scroller.get()) s->SetTo(opened);
    }
    // Needed even if the focus did not move: the rules for options, settings and popups differ
    // with and without a controller.
    UpdateInterfaceState();
}

void InGameControllerInterface::CancelPressed() {
    // On tvOS repeated presses lead from the drawing to the strip, on to the options and finally
    // to the menu. Elsewhere the first press opens the options and the next closes them. Apart
    // from the step to the strip, the focus is not set here but left to the panel calls.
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
    // Everything below belongs to the controller; other devices reach the panels through their own
    // events.
    if (!WithController()) return;
    const vl::InputMap& a = vl::Input::Actions();
    // Comes before the cancel check, so if both buttons go down in one frame, cancel already sees
    // the focus on the drawing.
    if (IsTv() && inScroll && a.GetButtonDown(kTap)) ContinueInGame();
    // This permission applies to every focus, so while it is withheld cancel does not close popups
    // or settings either.
    if (a.GetButtonDown(kCancel) && panels::TargetInfoMayOpen()) CancelPressed();
    // Elsewhere than on tvOS the secondary stick is the way from the drawing into the clues; tvOS
    // uses the cancel button for that.
    if (!IsTv() && inGame && panels::TargetInfoClosedAndCanBeOpened()) {
        // The stick follows the direction of the strip: vertical for a panel on the left or right,
        // horizontal for one at the bottom.
        const bool side = panelSide_ != TargetsPanel::PanelPosition::Bottom;
        const float axis = a.GetAxisRaw(side ? kVerticalSecondary : kHorizontalSecondary);
        // Either direction counts, and a value exactly at the threshold does not.
        if (std::fabs(axis) > kSecondaryThreshold) {
            // A level without targets has only its challenge to hint at, and none once done.
            const bool withTargets = TargetRegistry::RegisteredCount() > 0;
            if (withTargets || !SaveGame::GetLevelChallengeCompleted(ActiveSceneName()))
                panels::OpenTargetInfoForLastRect();
        }
    }
    // Checked outside the focus conditions, so the button also works while options or a popup are
    // open. A locked area answers with the error sound.
    if (a.GetButtonDown(kNextArea)) {
        if (panels::NextAreaUnlocked())
            panels::LoadNextArea();
        else
            panels::PlayErrorSound();
    }
}

VL_REGISTER_TYPE(InGameControllerInterface)

}  // namespace game
