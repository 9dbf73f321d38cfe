/*
 * Shows the player's standing in the level as targets left, a challenge hint or the way onward.
 * ShowTheCorrectStuff chooses among the three from the saved progress and the targets left; the
 * level manager's events can also ask for a state directly. Each state sets a translation term,
 * and the label is built again from that term whenever the language changes. LoadLevel then leaves
 * through the in-game interface, using the same flags that chose the button's label.
 */
#include "game/ui/LevelProgressPanel.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/core/ApplicationManager.h"
#include "game/core/LevelManager.h"
#include "game/core/SaveGame.h"
#include "game/interaction/Findable.h"
#include "game/ui/CanvasHelper.h"
#include "game/ui/InGameControllerInterface.h"
#include "game/ui/InGameInterface.h"
#include "game/ui/InterfaceTools.h"
#include "game/ui/TargetInfo.h"

namespace game {

namespace {
void Show(const vl::Ref<vl::GameObject>& go, bool show) {
    if (vl::GameObject* o = go.get()) o->SetActive(show);
}
}  // namespace

void LevelProgressPanel::Reflect(vl::TypeBuilder<LevelProgressPanel>& b) {
    b.Field("progressPanel", &LevelProgressPanel::progressPanel)
        .Field("progressTargetsPanel", &LevelProgressPanel::progressTargetsPanel)
        .Field("progressChallengePanel", &LevelProgressPanel::progressChallengePanel)
        .Field("nextAreaButton", &LevelProgressPanel::nextAreaButton)
        .Field("nextAreaForControllers", &LevelProgressPanel::nextAreaForControllers)
        .Field("nextAreaController", &LevelProgressPanel::nextAreaController)
        .Field("nextAreaTvOS", &LevelProgressPanel::nextAreaTvOS)
        .Field("targetsLeftToUnlockLabel", &LevelProgressPanel::targetsLeftToUnlockLabel)
        .Field("progressLabel", &LevelProgressPanel::progressLabel);
    b.Method("ShowTheCorrectStuff", &LevelProgressPanel::ShowTheCorrectStuff)
        .Method("ShowTargetsLeft", &LevelProgressPanel::ShowTargetsLeft)
        .Method("ShowLoadLevelButton", &LevelProgressPanel::ShowLoadLevelButton)
        .Method("ShowCreditsNext", &LevelProgressPanel::ShowCreditsNext)
        .Method("ShowChallenge", &LevelProgressPanel::ShowChallenge)
        .Method("LoadLevel", &LevelProgressPanel::LoadLevel);
}

void LevelProgressPanel::Awake() {
    instance = this;
    LevelManager::onShowTargetsLeft.Subscribe(*this, [this] {
        // The level manager's events reach every subscribed panel, so one that is no longer the
        // current instance stays quiet.
        if (IsCurrent()) ShowTargetsLeft();
    });
    LevelManager::onShowLoadLevelButton.Subscribe(*this, [this] {
        if (IsCurrent()) ShowLoadLevelButton();
    });
    LevelManager::onShowCreditsNext.Subscribe(*this, [this] {
        if (IsCurrent()) ShowCreditsNext();
    });
    // The listener holds a reference instead of a bare pointer, so a language change finds nothing
    // to refresh once the panel is gone. The returned number is kept for OnDestroy, where 0 means
    // nothing is subscribed.
    languageListener_ =
        vl::UiText::Get().localization().Subscribe([ref = vl::Ref<LevelProgressPanel>(this)] {
            if (LevelProgressPanel* p = ref.get()) p->RefreshLabel();
        });
}

void LevelProgressPanel::OnEnable() {
    CanvasHelper::OnResolutionOrOrientationChanged.Subscribe(*this,
                                                             [this] { ShowTheCorrectStuff(); });
    // The entry is brought up to date whenever it comes back (the level may have moved on
    // while it was away); the first time waits for the level's targets in Start.
    if (started_) ShowTheCorrectStuff();
}

void LevelProgressPanel::OnDisable() {
    CanvasHelper::OnResolutionOrOrientationChanged.Unsubscribe(*this);
}

void LevelProgressPanel::Start() {
    const std::string level = LevelManager::CurrentLevel();
    // Session data is added only when the level has none, so a record that exists already is left
    // as it is. This comes before the first display, which reads the level's progress.
    if (!SaveGame::HasLevelSessionData(level)) SaveGame::AddLevelSessionData(level);
    started_ = true;
    // The entry shows where the player stands from the level's first frame on.
    ShowTheCorrectStuff();
}

void LevelProgressPanel::OnDestroy() {
    if (languageListener_) vl::UiText::Get().localization().Unsubscribe(languageListener_);
    languageListener_ = 0;
    if (IsCurrent()) instance = {};
}

// Raises the two flags but does not lower them, so an area once seen as unlocked or completed
// stays so for this panel's life. The last level has no next area to ask about: both flags are
// raised and the function returns before NextLevel is used.
void LevelProgressPanel::CheckCompletionAndLocks() {
    if (LevelManager::CurrentLevelIsLastLevel()) {
        nextAreaUnlocked = true;
        nextAreaCompleted = true;
        return;
    }
    const std::string next = LevelManager::NextLevel();
    if (LevelManager::IsUnlockedLevel(next) || SaveGame::GetLevelUnlocked(next))
        nextAreaUnlocked = true;
    if (SaveGame::GetLevelCompleted(next, LevelManager::targetSet)) nextAreaCompleted = true;
}

void LevelProgressPanel::ShowTheCorrectStuff() {
    CheckCompletionAndLocks();
    if (Findable::LevelHasTargets()) {
        // Zero or fewer left counts as unlocked, so finding more than the needed number still
        // shows the button.
        if (Findable::TargetsLeftForUnlock() <= 0)
            ShowLoadLevelButton();
        else
            ShowTargetsLeft();
    } else if (SaveGame::GetLevelChallengeCompleted(LevelManager::CurrentLevel())) {
        // A level without targets opens the way onward through its challenge instead.
        ShowLoadLevelButton();
    } else {
        ShowChallenge();
    }
}

// The progress view and the two ways onward exclude each other: showing one hides the others.
void LevelProgressPanel::ShowProgressPanel(bool show) {
    Show(progressPanel, show);
    Show(nextAreaButton, !show);
    Show(nextAreaForControllers, !show);
}

void LevelProgressPanel::ShowTargetsPanel(bool show) {
    Show(progressTargetsPanel, show);
    Show(progressChallengePanel, !show);
}

void LevelProgressPanel::ShowTargetsLeft() {
    ShowProgressPanel(true);
    ShowTargetsPanel(true);
    const int n = Findable::TargetsLeftForUnlock();
    if (vl::Text* label = targetsLeftToUnlockLabel.get()) label->SetText(std::to_string(n));
    // One target left has a wording of its own, and an area already unlocked takes the EndGame
    // variant. With 1 left and the next area unlocked the term is
    // "Interface/FindOneMoreTargetEndGame"; with 3 left and it still locked,
    // "Interface/FindXMoreTargets".
    if (n == 1)
        SetTerm(nextAreaUnlocked ? "Interface/FindOneMoreTargetEndGame"
                                 : "Interface/FindOneMoreTarget");
    else
        SetTerm(nextAreaUnlocked ? "Interface/FindXMoreTargetsEndGame"
                                 : "Interface/FindXMoreTargets");
}

void LevelProgressPanel::ShowChallenge() {
    ShowProgressPanel(true);
    ShowTargetsPanel(false);
    // The level's name is part of the term, so the hint is looked up separately for each level.
    SetTerm("Interface/NoTargetsHint-" + LevelManager::CurrentLevel());
}

void LevelProgressPanel::ShowCreditsNext() {
    // The flag is set first because the label depends on it. Nothing in this code clears it, so a
    // later LoadLevel also goes to the credits.
    loadCredits = true;
    ShowLoadLevelButton();
}

void LevelProgressPanel::ShowLoadLevelButton() {
    // The flags are read again because the level manager's event can call this without passing
    // through ShowTheCorrectStuff.
    CheckCompletionAndLocks();
    Show(progressPanel, false);
    // NextLevel is asked for only while the next area is not completed. The last level always has
    // nextAreaCompleted set by now, so it gets one of the first two terms and never a "-goto"
    // term.
    if (nextAreaCompleted && loadCredits)
        SetTerm("Interface/FindOutWhatsNext");
    else if (nextAreaCompleted)
        SetTerm("Interface/BackToMenu");
    else
        SetTerm("Interface/" + LevelManager::NextLevel() + "-goto");
    InGameControllerInterface::ShowNextAreaControlsHint();
    const bool controller = ApplicationManager::currentInputType == InputType::Controller;
    // A controller gets the button hint in place of the tappable button, but only once the next
    // area is unlocked; otherwise the ordinary button shows. The input type is read at this
    // moment, so the choice holds until the panel is next brought up to date.
    if (controller && nextAreaUnlocked) {
        Show(nextAreaButton, false);
        Show(nextAreaForControllers, true);
        const bool tv = vl::Platform::Family() == vl::PlatformFamily::TvOS;
        Show(nextAreaTvOS, tv);
        Show(nextAreaController, !tv);
    } else {
        Show(nextAreaButton, true);
        Show(nextAreaForControllers, false);
    }
}

void LevelProgressPanel::LoadLevel() {
    LeaveLevel(loadCredits, nextAreaCompleted, *this);
    // Leaving normally closes the info already; this also closes it when there is no in-game
    // interface or a leave is already under way.
    if (TargetInfo* info = TargetInfo::instance.get()) info->Close(false);
}

// The credits come before the level selection, and that before the next level. On the last level
// toLevelSelection is true, so the player returns to the selection unless the credits were
// announced. The button serves only to name the object in the warning.
void LevelProgressPanel::LeaveLevel(bool toCredits, bool toLevelSelection,
                                    const vl::Component& button) {
    InGameInterface* ui = InGameInterface::instance.get();
    if (!ui) {
        vl::Log::Warning("There is no in-game interface to leave the level by.",
                         button.gameObject());
        return;
    }
    if (toCredits)
        ui->GoToCredits();
    else if (toLevelSelection)
        ui->GoToLevelSelect();
    else
        ui->GoToNextLevel();
}

std::string LevelProgressPanel::ProgressText() const {
    // A language change can arrive before the first term is set; the label is then empty.
    if (progressTerm.empty()) return {};
    return InterfaceTools::GetReplacedText(progressTerm, "%count%",
                                           std::to_string(Findable::TargetsLeftForUnlock()));
}

void LevelProgressPanel::SetTerm(std::string term) {
    // The term is kept, not the finished text, so that RefreshLabel can translate it again and put
    // in the current count.
    progressTerm = std::move(term);
    RefreshLabel();
}

void LevelProgressPanel::RefreshLabel() {
    if (vl::Text* label = progressLabel.get()) label->SetText(ProgressText());
}

VL_REGISTER_TYPE(LevelProgressPanel)

}  // namespace game
