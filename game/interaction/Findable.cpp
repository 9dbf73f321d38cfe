#include "game/interaction/Findable.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/core/LevelManager.h"
#include "game/core/LevelResources.h"
#include "game/core/Sett.h"
#include "game/save/SaveGame.h"

namespace game {
namespace {

// Names and keys compare by ASCII letters only: the process locale (a Turkish dotless i, a
// Latin-1 byte) must never change which target a name finds.
char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

}  // namespace

void Findable::Reflect(vl::TypeBuilder<Findable>& b) {
    b.Field("targetSet", &Findable::targetSet)
        .Field("listOrder", &Findable::listOrder)
        .Field("foundSound", &Findable::foundSound)
        .Field("characterAnimationInInterface", &Findable::characterAnimationInInterface)
        .Field("componentsToRemoveInInterface", &Findable::componentsToRemoveInInterface);
    b.Method("TriggerQuickTap", &Findable::CallTriggerQuickTap);
}

const char* Findable::SetName(Set s) {
    switch (s) {
        case Set::One:
            return "One";
        case Set::Two:
            return "Two";
        case Set::Custom:
            return "Custom";
    }
    return "One";
}

std::string Findable::LevelName() const {
    const vl::GameObject* go = gameObject();
    return go && go->scene() ? go->scene()->name() : std::string();
}

const std::string& Findable::ObjectName() const {
    static const std::string none;
    return gameObject() ? gameObject()->name() : none;
}

void Findable::Prune() {
    std::erase_if(targets, [](const vl::Ref<Findable>& r) { return !r; });
}

void Findable::Awake() {
    Prune();
    // Copies made for the interface carry "(Clone)" in their name while they are created and
    // must never count as targets of the level.
    if (targetSet == LevelManager::targetSet && ObjectName().find("(Clone)") == std::string::npos) {
        targets.emplace_back(this);
        if (!SaveGame::HasFindableData(*this)) {
            SaveGame::AddFindableData(*this);
            const std::string level = LevelManager::CurrentLevel();
            if (SaveGame::HasLevelSessionData(level) && SaveGame::GetLevelForceAllFound(level))
                SaveGame::SetFindableFound(*this, true);
        }
    }
    if (FindableHooks::prepareCharacter) FindableHooks::prepareCharacter(*this);
    boxColliderRef = GetComponent<vl::BoxCollider2D>();
}

vl::Vec3 Findable::localCenter() {
    if (!boxColliderRef) boxColliderRef = GetComponent<vl::BoxCollider2D>();
    const vl::BoxCollider2D* box = boxCollider();
    return box ? vl::Vec3{box->offset.x, box->offset.y, 0} : vl::Vec3{0, 0, 0};
}

void Findable::OnDestroy() {
    std::erase_if(targets, [this](const vl::Ref<Findable>& r) { return !r || r.get() == this; });
}

bool Findable::wasFound() const {
    if (!SaveGame::HasFindableData(*this)) SaveGame::AddFindableData(*this);
    return SaveGame::GetFindableFound(*this);
}

void Findable::SetWasFound(bool found) {
    if (!SaveGame::HasFindableData(*this)) SaveGame::AddFindableData(*this);
    SaveGame::SetFindableFound(*this, found);
}

float Findable::GetCurrentValue() {
    _currentValue = wasFound() ? 1.0f : 0.0f;
    return _currentValue;
}

bool Findable::TriggerQuickTap() {
    const bool alreadyFound = wasFound();
    if (alreadyFound && !foundSound.name.empty()) {
        if (FindableHooks::playFoundSoundInWorld) FindableHooks::playFoundSoundInWorld(*this);
        if (FindableHooks::vibrateSuccess) FindableHooks::vibrateSuccess();
    }
    if (Sett::ings && Sett::ings->hideInterface) return true;
    if (alreadyFound) {
        if (FindableHooks::scrollTargetsPanelTo) FindableHooks::scrollTargetsPanelTo(*this);
        return true;
    }
    SetWasFound(true);
    if (FindableHooks::showFoundFeedback) FindableHooks::showFoundFeedback(*this);
    if (FindableHooks::scrollTargetsPanelTo) FindableHooks::scrollTargetsPanelTo(*this);
    LevelManager::TargetFound(this);
    return true;
}

std::string Findable::GetLocalisationKey(std::string_view property) const {
    return "Targets/" + Lower(LevelManager::CurrentLevel()) + "-" + Lower(ObjectName()) + "-" +
           Lower(property);
}

bool Findable::AllFound() {
    for (auto& r : targets)
        if (r && !r->wasFound()) return false;
    return true;
}

int Findable::FoundCount() {
    int n = 0;
    for (auto& r : targets)
        if (r && r->wasFound()) ++n;
    return n;
}

int Findable::RegisteredCount() {
    int n = 0;
    for (auto& r : targets)
        if (r) ++n;
    return n;
}

int Findable::GetUnlockAmountForTargetCount(int targetCount) {
    if (targetCount < 5) return targetCount;
    if (targetCount <= 7) return 4;
    if (targetCount <= 10) return 5;
    if (targetCount == 11) return 6;
    return targetCount - 6;
}

int Findable::TargetsLeftForUnlock() {
    int amount = GetUnlockAmountForTargetCount(RegisteredCount());
    if (LevelResources* res = LevelResources::instance.get(); res && res->overrideTargetsToBeFound)
        amount = res->targetsToBeFound;
    return amount - FoundCount();
}

int Findable::TargetsLeft() {
    return RegisteredCount() - FoundCount();
}

bool Findable::LevelHasTargets() {
    return RegisteredCount() > 0;
}

bool Findable::HasFindableById(std::string_view name) {
    for (auto& r : targets)
        if (r && EqualsIgnoreCase(r->ObjectName(), name)) return true;
    return false;
}

Findable* Findable::GetFindableById(std::string_view name) {
    for (auto& r : targets)
        if (r && EqualsIgnoreCase(r->ObjectName(), name)) return r.get();
    vl::Log::Error("Findable with name '" + std::string(name) + "' doesn't exist!");
    return nullptr;
}

VL_REGISTER_TYPE(Findable)

}  // namespace game
