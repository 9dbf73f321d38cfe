/*
 * Runs the celebration popup as a small state machine that goes from Hidden through Waiting and
 * Shown to Closing and back. Two LevelManager events lead to Open or OpenForGameCompleted, which
 * set the texts, picture and load flags at once and leave the slide itself to a delayed routine.
 * Close starts the way back and OnClosed finishes it by dropping the picture and hiding the panel.
 * The load flags stay behind for LoadLevel, which turns them into one of three exits of
 * InGameInterface.
 */
#include "game/ui/LevelProgressPopup.h"

#include "engine/core/Log.h"
#include "game/core/LevelManager.h"
#include "game/scene/LevelTools.h"
#include "game/ui/CanvasHelper.h"
#include "game/ui/InGameInterface.h"
#include "game/ui/TargetInfo.h"
// The controller focus joins when the controller interface is built into the game.
#if __has_include("game/ui/InGameControllerInterface.h")
#include "game/ui/InGameControllerInterface.h"
// Guards the calls in Close and OnOpened, so the popup also builds without the controller
// interface.
#define VL_HAS_CONTROLLER_INTERFACE 1
#endif

namespace game {

void LevelProgressPopup::Reflect(vl::TypeBuilder<LevelProgressPopup>& b) {
    b.Field("levelPreviewTemplates", &LevelProgressPopup::levelPreviewTemplates)
        .Field("panel", &LevelProgressPopup::panel)
        .Field("headerLabel", &LevelProgressPopup::headerLabel)
        .Field("nextLevelNameLabel", &LevelProgressPopup::nextLevelNameLabel)
        .Field("nextLevelButtonLabel", &LevelProgressPopup::nextLevelButtonLabel)
        .Field("stayHereButtonLabel", &LevelProgressPopup::stayHereButtonLabel)
        .Field("levelPreviewPanel", &LevelProgressPopup::levelPreviewPanel)
        .Field("menuPreviewPanel", &LevelProgressPopup::menuPreviewPanel)
        .Field("gameCompletedPanel", &LevelProgressPopup::gameCompletedPanel)
        .Field("levelPreviewLocator", &LevelProgressPopup::levelPreviewLocator);
    b.Method("Close", &LevelProgressPopup::Close)
        .Method("LoadLevel", &LevelProgressPopup::LoadLevel)
        .Method("OnOpened", &LevelProgressPopup::OnOpened)
        .Method("OnClosed", &LevelProgressPopup::OnClosed)
        .Method("OpenForGameCompleted", &LevelProgressPopup::OpenForGameCompleted)
        .Method("OnResolutionChanged", &LevelProgressPopup::OnResolutionChanged);
}

namespace {
// A label that is not assigned is skipped, so a popup may leave out some of its texts.
void SetTerm(const vl::Ref<vl::Text>& label, std::string term) {
    if (vl::Text* t = label.get()) t->SetTerm(std::move(term));
}
void Show(const vl::Ref<vl::GameObject>& go, bool show) {
    if (vl::GameObject* o = go.get()) o->SetActive(show);
}
}  // namespace

// The panel starts hidden with none of its three contents shown, which matches the initial state
// Hidden.
void LevelProgressPopup::Awake() {
    instance = this;
    ShowPopup(false);
    EnablePanel(false, false, false);
    // Both openings check IsCurrent, so if a second popup has awoken and taken over `instance`,
    // the older one ignores the events.
    LevelManager::onOpenPopup.Subscribe(*this, [this](bool all, bool challenge, bool next) {
        if (IsCurrent()) Open(all, challenge, next);
    });
    LevelManager::onOpenPopupForGameCompleted.Subscribe(*this, [this] {
        if (IsCurrent()) OpenForGameCompleted();
    });
    CanvasHelper::OnResolutionOrOrientationChanged.Subscribe(*this,
                                                             [this] { OnResolutionChanged(); });
    // Places the panel once now instead of waiting for the first resolution change.
    OnResolutionChanged();
}

void LevelProgressPopup::OnDestroy() {
    DropLevelPreview();
    // Cleared only by its holder, so an old popup's destruction leaves a newer one registered.
    if (IsCurrent()) instance = {};
}

// Closing does not count as open, although the panel is still active while it slides out.
bool LevelProgressPopup::IsOpen() const {
    return state_ == State::Waiting || state_ == State::Shown;
}

void LevelProgressPopup::ShowPopup(bool show) {
    if (AnimatableInterfacePanel* p = panel.get()) p->gameObject()->SetActive(show);
}

// The openings below each pass exactly one true, so one content replaces another when the popup is
// prepared again.
void LevelProgressPopup::EnablePanel(bool levelPreviewShown, bool menuPreviewShown,
                                     bool gameCompletedShown) {
    Show(levelPreviewPanel, levelPreviewShown);
    Show(menuPreviewPanel, menuPreviewShown);
    Show(gameCompletedPanel, gameCompletedShown);
}

void LevelProgressPopup::Open(bool foundAll, bool completedChallenge, bool goToNextLevel) {
    ShowPopup(true);
    // Kept for LoadLevel, which runs later, when the button is pressed.
    loadNextLevel = goToNextLevel;
    const std::string next = LevelManager::NextLevel();
    // A second opening replaces the first one's picture instead of stacking a second.
    DropLevelPreview();
    if (goToNextLevel) {
        EnablePanel(true, false, false);
        MakeLevelPreview(next);
        SetTerm(nextLevelNameLabel, "Interface/" + next + "-name");
    } else {
        EnablePanel(false, true, false);
    }
    const std::string goOn = goToNextLevel ? "Interface/" + next + "-goto" : "Interface/Menu";
    // Finding all targets outranks the challenge: with both true the header is AllTargetsFound.
    // With neither, the header depends on goToNextLevel, so Open(false, false, true) shows
    // NextAreaUnlocked and a button term ending in "-goto".
    if (foundAll || completedChallenge) {
        SetTerm(headerLabel,
                foundAll ? "Interface/AllTargetsFound" : "Interface/ChallengeFinished");
        SetTerm(stayHereButtonLabel, "Interface/StayHereLonger");
    } else {
        SetTerm(headerLabel,
                goToNextLevel ? "Interface/NextAreaUnlocked" : "Interface/AllAreasPlayed");
        SetTerm(stayHereButtonLabel, "Interface/StayHere");
    }
    SetTerm(nextLevelButtonLabel, goOn);
    StartSlideIn();
}

void LevelProgressPopup::OpenForGameCompleted() {
    loadCredits = true;
    ShowPopup(true);
    DropLevelPreview();
    SetTerm(headerLabel, "Interface/CompletedTheGame");
    SetTerm(nextLevelButtonLabel, "Interface/FindOutWhatsNext");
    EnablePanel(false, false, true);
    StartSlideIn();
}

void LevelProgressPopup::StartSlideIn() {
    // Already arriving or shown: the popup keeps its place with the new texts.
    if (state_ == State::Shown) return;
    // A second opening during the wait restarts the full delay. Without the stop, two routines
    // would each slide the panel in.
    if (slideIn_) StopRoutine(slideIn_);
    // Also set when the popup was Closing, which makes the OnClosed of that earlier departure
    // return without hiding the new opening.
    state_ = State::Waiting;
    slideIn_ = StartRoutine(WaitAndAnimateIn());
}

vl::Routine LevelProgressPopup::WaitAndAnimateIn() {
    co_await vl::WaitSeconds{kSlideInDelay};
    // The wait is over, so the handle is cleared and no later call tries to stop this routine.
    slideIn_ = {};
    // Set before the panel moves, so a Close during the slide takes the AnimateOut path.
    state_ = State::Shown;
    if (TargetInfo* info = TargetInfo::instance.get()) info->Close(false);
    if (AnimatableInterfacePanel* p = panel.get()) p->AnimateIn();
}

void LevelProgressPopup::Close() {
    if (state_ == State::Waiting) {
        // Closed before it arrived (the level is being left): it never slides in.
        if (slideIn_) StopRoutine(slideIn_);
        slideIn_ = {};
        // OnClosed returns early in the state Waiting, so the state has to change before the call.
        state_ = State::Closing;
        OnClosed();
        return;
    }
    // Hidden and Closing end here, so a second press during the departure does not start another
    // one.
    if (state_ != State::Shown) return;
    state_ = State::Closing;
    // Without a panel there is no animation to wait for, so the closing is finished directly.
    if (AnimatableInterfacePanel* p = panel.get())
        p->AnimateOut();
    else
        OnClosed();
#ifdef VL_HAS_CONTROLLER_INTERFACE
    InGameControllerInterface::ContinueInGame();
#endif
}

void LevelProgressPopup::LoadLevel() {
    InGameInterface* ui = InGameInterface::instance.get();
    if (!ui) {
        vl::Log::Warning("The popup has no in-game interface to leave the level by.", gameObject());
        return;
    }
    // Credits are tested first because OpenForGameCompleted leaves loadNextLevel as it was, and
    // that flag starts out true.
    if (loadCredits)
        ui->GoToCredits();
    else if (loadNextLevel)
        ui->GoToNextLevel();
    else
        ui->GoToLevelSelect();
}

void LevelProgressPopup::OnOpened() {
#ifdef VL_HAS_CONTROLLER_INTERFACE
    InGameControllerInterface::SetSelectedLevelProgressPopup();
#endif
}

void LevelProgressPopup::OnClosed() {
    // Opened again while it was sliding out: the new opening keeps it.
    if (state_ == State::Waiting || state_ == State::Shown) return;
    state_ = State::Hidden;
    DropLevelPreview();
    ShowPopup(false);
}

void LevelProgressPopup::OnResolutionChanged() {
    AnimatableInterfacePanel* p = panel.get();
    if (!p) return;
    // Half the reference height plus 400 units, negative: a height of 1080 gives -540 - 400 =
    // -940. Deriving it from the height keeps the distance right when the canvas changes.
    p->positionAtZero = {0.0f, -0.5f * CanvasHelper::wantedReferenceResolution.y - 400.0f};
    p->RecalculatePosition();
}

// Loads the templates in list order until one has a root named exactly like the level; entries
// that fail to load are passed over. Without a locator the picture hangs under the popup itself.
void LevelProgressPopup::MakeLevelPreview(const std::string& level) {
    vl::World* w = vl::World::Current();
    vl::RectTransform* locator = levelPreviewLocator.get();
    if (!w) return;
    for (const std::string& path : levelPreviewTemplates) {
        const vl::Template* t = w->LoadTemplate(path);
        if (!t || !t->root || t->root->name() != level) continue;
        vl::GameObject* copy = w->Instantiate(*t, locator ? locator->transform() : transform());
        // Leaves the loop instead of returning, so a failed copy is reported by the same error as
        // a missing template.
        if (!copy) break;
        levelPreview = copy;
        std::vector<vl::SpriteRenderer*> found;
        copy->GetComponentsInChildren(found, true);
        LevelTools::Renderers renderers(found.begin(), found.end());
        // The whole picture is moved to the interface's sort layer before the depths are set for
        // the same group of renderers.
        LevelTools::SetSortLayer(renderers, "Interface");
        LevelTools::SortDepthRelativeToOutmost(renderers, 1, false);
        return;
    }
    vl::Log::Error(
        "The progress popup has no picture of the next level " + level + "; it opens without one.",
        gameObject());
}

// May be called with no picture present. The reference is reset as well, so a repeated call finds
// nothing to destroy.
void LevelProgressPopup::DropLevelPreview() {
    if (vl::GameObject* p = levelPreview.get())
        if (vl::World* w = vl::World::Current()) w->Destroy(p);
    levelPreview = {};
}

VL_REGISTER_TYPE(LevelProgressPopup)

}  // namespace game
