/*
 * Decides what one level's button shows and what a tap on it does. Start runs the static Evaluate
 * over the save data, keeps the result and draws it as a dot or a label with art taken from
 * LevelSelectionInterface. Play relies on the levelUnlocked flag that Start stores, so a tap
 * before Start counts as locked. Evaluate is more than a query, since it can write a repaired
 * unlock into the save data.
 */
#include "game/ui/LevelSelectionButton.h"

#include "engine/core/Log.h"
#include "game/core/ApplicationManager.h"
#include "game/core/LevelManager.h"
#include "game/core/SaveGame.h"
#include "game/core/Sett.h"
#include "game/device/MobileVibrate.h"
#include "game/save/GamePrefs.h"
#include "game/ui/LevelSelectionInterface.h"

namespace game {

// levelUnlocked and button are not listed, because Start and Awake fill them in at run time.
void LevelSelectionButton::Reflect(vl::TypeBuilder<LevelSelectionButton>& b) {
    b.Field("parentThemeRect", &LevelSelectionButton::parentThemeRect)
        .Field("futureArea", &LevelSelectionButton::futureArea)
        .Field("newInVersion", &LevelSelectionButton::newInVersion)
        .Field("dot", &LevelSelectionButton::dot)
        .Field("sound", &LevelSelectionButton::sound);
    b.Method("Play", &LevelSelectionButton::Play);
    b.Method("OnSelect", &LevelSelectionButton::OnSelect);
}

std::string LevelSelectionButton::level() const {
    return gameObject() ? gameObject()->name() : std::string();
}

namespace {

// The repair check: a level the save data keeps closed although its neighbours show it was
// opened (an unlock lost to an older version or a crash between writes).
bool ShouldHaveBeenUnlocked(std::string_view level) {
    // A name outside the level sequence has no neighbours to judge by, so it is not repaired.
    const int i = LevelManager::IndexOf(level);
    if (i < 0) return false;
    const int last = static_cast<int>(LevelManager::levelSequence.size()) - 1;
    // First test: the level before is open and either its challenge is done or enough of its
    // targets are found. The first level, index 0, has no level before it and skips this.
    if (i > 0) {
        const std::string prev = LevelManager::PreviousLevel(level);
        if (SaveGame::HasLevelSessionData(prev) && SaveGame::GetLevelUnlocked(prev) &&
            (SaveGame::GetLevelChallengeCompleted(prev) ||
             SaveGame::GetLevelEnoughFound(prev, LevelManager::targetSet)))
            return true;
    }
    if (i < last) {
        const std::string next = LevelManager::NextLevel(level);
        // Second test: the level after is open in the save data. One that IsUnlockedLevel already
        // reports open is ruled out, since it says nothing about progress through this level.
        if (!LevelManager::IsUnlockedLevel(next) && SaveGame::HasLevelSessionData(next) &&
            SaveGame::GetLevelUnlocked(next))
            return true;
    }
    return false;
}

}  // namespace

// Settles first whether the level is open, then which state it shows. An existing session entry is
// taken at its word; the neighbour check runs only for a level without one.
LevelSelectionButton::Evaluation LevelSelectionButton::Evaluate(std::string_view level,
                                                                bool futureArea, float newInVersion,
                                                                float lastPlayedVersion,
                                                                const vl::GameObject* context) {
    Evaluation e;
    // Returns before the save data is touched, leaving unlocked false even when the settings open
    // every level.
    if (futureArea) {
        e.state = State::Future;
        return e;
    }
    if (LevelManager::IsUnlockedLevel(level)) {
        e.unlocked = true;
    } else if (Sett::ings && Sett::ings->unlockAllLevels) {
        e.unlocked = true;
        // Reached only if IsUnlockedLevel said no, so levels that are open anyway keep their
        // normal colour.
        e.greyDot = true;
    } else if (SaveGame::HasLevelSessionData(level)) {
        e.unlocked = SaveGame::GetLevelUnlocked(level) || SaveGame::GetLevelForceAllFound(level);
    } else if (ShouldHaveBeenUnlocked(level)) {
        vl::Log::Info(
            "Found a level that should be unlocked:" + std::string(level) + ". Unlocking now!",
            context);
        // The entry is added first, so that the unlock has a place to be stored.
        if (!SaveGame::HasLevelSessionData(level)) SaveGame::AddLevelSessionData(level);
        SaveGame::SetLevelUnlocked(level, true);
        e.unlocked = true;
    }
    if (!e.unlocked) {
        e.state = State::Locked;
        return e;
    }
    // The default of 1 marks a level that is not new. With 1.4 last played, a level of 1.5 is New;
    // with 1.5 last played it is not, as the comparison is strict. New also hides any progress
    // already made.
    if (newInVersion > 1 && newInVersion > lastPlayedVersion) {
        e.state = State::New;
        return e;
    }
    // The counts are for the set chosen at the moment, which Play resets to One.
    const TargetSet set = LevelManager::targetSet;
    const int found = SaveGame::GetFindablesFoundCount(level, set);
    const int total = SaveGame::GetFindablesTotalCount(level, set);
    // A forced level is Done whatever the counts say. Otherwise 12 of 12 is Done and 5 of 12 is
    // InProgress, even with the challenge completed. A count of 0 of 0 is not taken as complete:
    // it is Done only through a completed challenge and otherwise Available.
    if (SaveGame::HasLevelSessionData(level) && SaveGame::GetLevelForceAllFound(level))
        e.state = State::Done;
    else if (found == total && found != 0)
        e.state = State::Done;
    else if (found > 0)
        e.state = State::InProgress;
    else if (SaveGame::HasLevelSessionData(level) && SaveGame::GetLevelChallengeCompleted(level))
        e.state = State::Done;
    else
        e.state = State::Available;
    return e;
}

void LevelSelectionButton::Awake() {
    button = GetComponent<vl::Button>();
    // The listener holds a Ref and tests it before use, instead of relying on a raw `this`.
    inputTypeListener_ = ApplicationManager::onInputTypeChange.AddListener(
        [self = vl::Ref<LevelSelectionButton>(this)] {
            if (self) self->UpdateHighlight();
        });
    UpdateHighlight();
}

void LevelSelectionButton::OnDestroy() {
    if (inputTypeListener_)
        ApplicationManager::onInputTypeChange.RemoveListener(inputTypeListener_);
}

void LevelSelectionButton::UpdateHighlight() {
    LevelSelectionInterface* ui = LevelSelectionInterface::instance.get();
    // Awake may get here before the interface exists; Start calls again for that case.
    if (!button || !ui) return;
    const std::string& hover = ApplicationManager::currentInputType == InputType::Controller
                                   ? ui->levelButtonControllerHover
                                   : ui->levelButtonNormalHover;
    button->transition = vl::Transition::SpriteSwap;
    button->highlightedSprite = hover;
    // Selection uses the hover sprite too, so a button focused by a controller looks like one
    // under a pointer.
    button->selectedSprite = hover;
    button->pressedSprite.clear();
    button->disabledSprite.clear();
    button->ApplyTransition();
}

void LevelSelectionButton::Start() {
    LevelSelectionInterface* ui = LevelSelectionInterface::instance.get();
    const float lastPlayed = ui ? ui->lastPlayedVersion : 1.0f;
    evaluation_ = Evaluate(level(), futureArea, newInVersion, lastPlayed, gameObject());
    // Stored before the check for the interface, so Play can start an open level even where no
    // interface exists.
    levelUnlocked = evaluation_.unlocked;
    if (!ui) return;
    UpdateHighlight();  // the interface may come after the buttons in the scene
    switch (evaluation_.state) {
        case State::Future:
            ShowLabel(termFuture);
            break;
        case State::New:
            ShowLabel(termNew);
            break;
        case State::Locked:
            ShowDot(ui->levelLock);
            break;
        case State::Available:
            ShowDot(ui->levelAvailable);
            break;
        case State::InProgress:
            ShowDot(ui->levelInProgress);
            break;
        case State::Done:
            ShowDot(ui->levelDone);
            break;
    }
    // Comes after the switch and applies to whichever dot was chosen; in the state New the dot is
    // hidden, so the tint does not show.
    if (dot && evaluation_.greyDot) dot->color = vl::Color(0.6f, 0.6f, 0.6f, 1.0f);
}

void LevelSelectionButton::ShowDot(const std::string& sprite) {
    if (!dot) return;
    dot->gameObject()->SetActive(true);
    // Assigned before currentSprite() is read, so the size comes from the new art. Bounds 0.64
    // wide give a width of 64.
    dot->sprite = sprite;
    // The art's own size (SVG units, or pixels of an image), whatever the screen's scale the
    // art was rasterised at.
    if (const auto& s = dot->currentSprite())
        if (auto* rt = dot->rectTransform())
            rt->SetSizeDelta((s->LocalMax() - s->LocalMin()) * 100.0f);
}

void LevelSelectionButton::ShowLabel(const char* term) {
    LevelSelectionInterface* ui = LevelSelectionInterface::instance.get();
    // Dot and label exclude each other, so the dot goes even if there is no template to copy.
    if (dot) dot->gameObject()->SetActive(false);
    if (!ui || !ui->labelTemplate) return;
    vl::World* w = vl::World::Current();
    vl::GameObject* copy = w->Instantiate(ui->labelTemplate.get(), transform(), false);
    // Makes the copy visible even if the template itself is kept inactive.
    copy->SetActive(true);
    std::vector<vl::Text*> texts;
    copy->GetComponentsInChildren(texts, true);
    for (vl::Text* t : texts) t->SetTerm(term);
    label_ = copy;
}

void LevelSelectionButton::Play() {
    if (levelUnlocked) {
        // Chosen before the load, so the level starts with this set.
        LevelManager::targetSet = TargetSet::One;
        LevelManager::LoadLevel(level(), 0);
        if (sound && !sound->sound.name.empty()) sound->Play();
        MobileVibrate::Tap();
        return;
    }
    LevelSelectionInterface* ui = LevelSelectionInterface::instance.get();
    if (!ui) return;
    // The newsletter is offered only for a future level and only until Subscribed is set, which
    // OpenSubscribeForm does. After that, a future level sounds locked like the others.
    if (!futureArea || GamePrefs::GetInt(PrefKeys::Subscribed, 0) != 0)
        ui->PlayLevelStillLockedSound();
    else
        ui->OpenSubscribeForm();
}

// The interface remembers the button and, with a controller, scrolls to its card.
void LevelSelectionButton::OnSelect() {
    if (LevelSelectionInterface* ui = LevelSelectionInterface::instance.get())
        ui->OnLevelButtonSelected(this);
}

VL_REGISTER_TYPE(LevelSelectionButton)

}  // namespace game
