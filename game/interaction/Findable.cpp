/*
 * Ties a tappable level object to its saved found flag and to the registry of the set being
 * played. Waking registers the target and makes its save record; a quick tap reads that record,
 * and a first find writes it before the interface and LevelManager are told. Records are keyed by
 * scene name plus object name, so renaming either one leaves the target without its earlier find.
 * Questions about overall progress are passed on to TargetRegistry and Progression.
 */
#include "game/interaction/Findable.h"

#include <algorithm>

#include "engine/core/AsciiCase.h"
#include "engine/core/Log.h"
#include "game/audio/SoundManager.h"
#include "game/core/LevelManager.h"
#include "game/core/Progression.h"
#include "game/core/SaveGame.h"
#include "game/core/Sett.h"
#include "game/core/TargetRegistry.h"
#include "game/device/MobileVibrate.h"

namespace game {

void Findable::Reflect(vl::TypeBuilder<Findable>& b) {
    b.Field("targetSet", &Findable::targetSet)
        .Field("listOrder", &Findable::listOrder)
        .Field("foundSound", &Findable::foundSound)
        .Field("characterAnimationInInterface", &Findable::characterAnimationInInterface)
        .Field("componentsToRemoveInInterface", &Findable::componentsToRemoveInInterface);
    b.Method("TriggerQuickTap", &Findable::CallTriggerQuickTap);
}

std::string Findable::LevelName() const {
    const vl::GameObject* go = gameObject();
    return go && go->scene() ? go->scene()->name() : std::string();
}

const std::string& Findable::ObjectName() const {
    static const std::string none;
    return gameObject() ? gameObject()->name() : none;
}

void Findable::Awake() {
    const std::string level = LevelName();
    // Copies made for the interface carry "(Clone)" in their name while they are created and
    // must never count as targets of the level.
    if (targetSet == LevelManager::targetSet && ObjectName().find("(Clone)") == std::string::npos) {
        TargetRegistry::Add(*this, level, ObjectName());
        // A target without a record starts as found when the current level's session is marked all
        // found. A record that already exists is left as it is.
        if (!SaveGame::HasFindableData(level, ObjectName())) {
            SaveGame::AddFindableData(level, ObjectName(), targetSet);
            const std::string current = LevelManager::CurrentLevel();
            if (SaveGame::HasLevelSessionData(current) && SaveGame::GetLevelForceAllFound(current))
                SaveGame::SetFindableFound(level, ObjectName(), true);
        }
    }
    // Runs for copies and for targets of other sets too, since it stands outside the set check
    // above.
    onPrepareCharacter.Publish(*this);
    boxColliderRef = GetComponent<vl::BoxCollider2D>();
}

vl::Vec3 Findable::localCenter() {
    // Covers a call that comes before Awake, or a collider that was added later.
    if (!boxColliderRef) boxColliderRef = GetComponent<vl::BoxCollider2D>();
    const vl::BoxCollider2D* box = boxCollider();
    return box ? vl::Vec3{box->offset.x, box->offset.y, 0} : vl::Vec3{0, 0, 0};
}

void Findable::OnDestroy() {
    TargetRegistry::Remove(*this);
}

// Although const, it can write to the save: a missing record is created before the flag is read.
bool Findable::wasFound() const {
    const std::string level = LevelName();
    if (!SaveGame::HasFindableData(level, ObjectName()))
        SaveGame::AddFindableData(level, ObjectName(), targetSet);
    return SaveGame::GetFindableFound(level, ObjectName());
}

void Findable::SetWasFound(bool found) {
    const std::string level = LevelName();
    if (!SaveGame::HasFindableData(level, ObjectName()))
        SaveGame::AddFindableData(level, ObjectName(), targetSet);
    SaveGame::SetFindableFound(level, ObjectName(), found);
}

float Findable::GetCurrentValue() {
    _currentValue = wasFound() ? 1.0f : 0.0f;
    return _currentValue;
}

// The found state is read once, before anything is written, so the tap that finds the target does
// not also take the path of a repeated tap. With the interface hidden the method returns before
// the flag is saved, so such a tap records no find.
bool Findable::TriggerQuickTap() {
    const bool alreadyFound = wasFound();
    if (alreadyFound && !foundSound.name.empty()) {
        SoundManager::PlaySound(foundSound, transform()->position(), true);
        MobileVibrate::Success();
    }
    if (Sett::ings && Sett::ings->hideInterface) return true;
    if (alreadyFound) {
        onScrollTargetsPanelTo.Publish(*this);
        return true;
    }
    // Saved before the events go out, so a subscriber that asks wasFound() already gets true.
    SetWasFound(true);
    // The found circle plays the voice; without an interface to show one, the voice is
    // played here so the first find is never silent.
    if (onShowFoundFeedback.HasSubscribers())
        onShowFoundFeedback.Publish(*this);
    else if (!foundSound.name.empty())
        SoundManager::PlayInterfaceSound(foundSound);
    onScrollTargetsPanelTo.Publish(*this);
    LevelManager::TargetFound(LevelName());
    return true;
}

// Level "Forest", object "Owl" and property "Name" give "Targets/forest-owl-name". The level part
// comes from LevelManager, not from the scene the object lives in.
std::string Findable::GetLocalisationKey(std::string_view property) const {
    return "Targets/" + vl::ToLowerAscii(LevelManager::CurrentLevel()) + "-" +
           vl::ToLowerAscii(ObjectName()) + "-" + vl::ToLowerAscii(property);
}

bool Findable::AllFound() {
    return TargetRegistry::AllFound();
}
int Findable::FoundCount() {
    return TargetRegistry::FoundCount();
}
int Findable::RegisteredCount() {
    return TargetRegistry::RegisteredCount();
}
int Findable::GetUnlockAmountForTargetCount(int targetCount) {
    return Progression::UnlockAmountForTargetCount(targetCount);
}
int Findable::TargetsLeftForUnlock() {
    return TargetRegistry::TargetsLeftForUnlock();
}
int Findable::TargetsLeft() {
    return TargetRegistry::TargetsLeft();
}
bool Findable::LevelHasTargets() {
    return RegisteredCount() > 0;
}
bool Findable::HasFindableById(std::string_view name) {
    return TargetRegistry::FindByName(name) != nullptr;
}

// The cast relies on each registry owner being a Findable, as Awake registers it. An unknown name
// is logged as an error and gives null; HasFindableById asks the same without logging.
Findable* Findable::GetFindableById(std::string_view name) {
    if (const TargetRegistry::Entry* e = TargetRegistry::FindByName(name))
        return static_cast<Findable*>(e->owner.get());
    vl::Log::Error("Findable with name '" + std::string(name) + "' doesn't exist!");
    return nullptr;
}

VL_REGISTER_TYPE(Findable)

}  // namespace game
