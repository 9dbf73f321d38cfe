/*
 * Lists the living target components with their level and name, and answers how many are found or
 * left by looking up each entry's record through SaveGame. The list refers to its owners without
 * keeping them alive, so entries whose owner is gone are pruned before each read. Found state
 * lives only in the save records.
 */
#include "game/core/TargetRegistry.h"

#include <algorithm>

#include "engine/core/AsciiCase.h"
#include "engine/core/Log.h"
#include "game/core/LevelResources.h"
#include "game/core/Progression.h"
#include "game/core/SaveGame.h"

namespace game {

void TargetRegistry::Prune() {
    std::erase_if(entries_, [](const Entry& e) { return !e.owner; });
}

void TargetRegistry::Add(vl::Component& owner, std::string level, std::string name) {
    Prune();
    // Two targets of a level under one name share one save record: a tap on either finds
    // both, and the level counts one target too few.
    for (const Entry& e : entries_) {
        if (e.level == level && e.name == name) {
            vl::Log::Warning("Target " + vl::LogQuote(name) + " of level " + vl::LogQuote(level) +
                                 " has the name of another target; they share one save record, "
                                 "so one find counts for both",
                             owner.gameObject());
            break;
        }
    }
    entries_.push_back(Entry{vl::Ref<vl::Component>(&owner), std::move(level), std::move(name)});
}

void TargetRegistry::Remove(const vl::Component& owner) {
    std::erase_if(entries_, [&](const Entry& e) { return !e.owner || e.owner.get() == &owner; });
}

const std::vector<TargetRegistry::Entry>& TargetRegistry::Entries() {
    Prune();
    return entries_;
}

// Asking also writes: a target without a record gets one, not found, under the set being played.
bool TargetRegistry::IsFound(const Entry& e) {
    if (!SaveGame::HasFindableData(e.level, e.name))
        SaveGame::AddFindableData(e.level, e.name, Progression::PlayedSet());
    return SaveGame::GetFindableFound(e.level, e.name);
}

void TargetRegistry::SetFound(const Entry& e, bool found) {
    if (!SaveGame::HasFindableData(e.level, e.name))
        SaveGame::AddFindableData(e.level, e.name, Progression::PlayedSet());
    SaveGame::SetFindableFound(e.level, e.name, found);
}

int TargetRegistry::RegisteredCount() {
    return static_cast<int>(Entries().size());
}

int TargetRegistry::FoundCount() {
    int n = 0;
    for (const Entry& e : Entries())
        if (IsFound(e)) ++n;
    return n;
}

// True when no target is registered. It stops at the first unfound one, so later targets may not
// get a record here.
bool TargetRegistry::AllFound() {
    for (const Entry& e : Entries())
        if (!IsFound(e)) return false;
    return true;
}

int TargetRegistry::TargetsLeft() {
    return RegisteredCount() - FoundCount();
}

// An override replaces the computed amount. With 8 needed and 5 found this gives 3; with 10 found
// it gives -2, so callers must expect values below zero.
int TargetRegistry::TargetsLeftForUnlock() {
    int amount = Progression::UnlockAmountForTargetCount(RegisteredCount());
    if (LevelResources* res = LevelResources::instance.get(); res && res->overrideTargetsToBeFound)
        amount = res->targetsToBeFound;
    return amount - FoundCount();
}

// Returns the first match of any level, ignoring ASCII case. The pointer goes into the list, so
// use it before the next Add, Remove or prune.
const TargetRegistry::Entry* TargetRegistry::FindByName(std::string_view name) {
    for (const Entry& e : Entries())
        if (vl::EqualsIgnoreCaseAscii(e.name, name)) return &e;
    return nullptr;
}

}  // namespace game
