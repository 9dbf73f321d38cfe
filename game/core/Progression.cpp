/*
 * Works out level progress from a SaveStore and LevelManager's catalogue. VerifyLevels and
 * VerifyFindables bring saved records into line with the catalogue and with the registered
 * targets, while Merge folds a second save into the current one so that progress reached in either
 * is kept. The ForceAllFound functions write progress into the level records and leave a
 * forceAllFound flag there; the target records follow when VerifyFindables runs for that level.
 */
#include "game/core/Progression.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/core/LevelManager.h"
#include "game/core/TargetRegistry.h"

namespace game {
namespace {

// A new record carries only the level name, so the caller sets its unlocked flag; NewLevelRecord
// asks LevelManager instead. Taking back() relies on AddSessionData appending at the end.
LevelSessionData& RecordOrNew(SaveStore& s, std::string_view levelName) {
    if (LevelSessionData* r = s.sessionData.GetData(levelName)) return *r;
    s.sessionData.AddSessionData(LevelSessionData{std::string(levelName)});
    return s.sessionData.levelSessions.back();
}

}  // namespace

TargetSet Progression::PlayedSet() {
    return LevelManager::targetSet;
}

// Levels with fewer than 5 targets need all of them: 3 gives 3. From there 5 to 7 need 4, 8 to 10
// need 5, and 11 needs 6. Larger counts may leave six unfound, so 12 needs 6 and 13 needs 7.
int Progression::UnlockAmountForTargetCount(int targetCount) {
    if (targetCount < 5) return targetCount;
    if (targetCount <= 7) return 4;
    if (targetCount <= 10) return 5;
    if (targetCount == 11) return 6;
    return targetCount - 6;
}

LevelSessionData Progression::NewLevelRecord(std::string_view levelName) {
    LevelSessionData r{std::string(levelName)};
    r.unlocked = LevelManager::IsUnlockedLevel(levelName);
    return r;
}

// The level and set names are stored together; VerifyLevels later reads the set name back to know
// which set's unlocks to repair.
LevelSessionDataContainer Progression::NewSessionContainer() {
    LevelSessionDataContainer c;
    c.lastLevelName = LevelManager::CurrentLevel();
    c.lastLevelSet = TargetSetName(LevelManager::targetSet);
    return c;
}

// A level that is locked, unvisited or without a record is not completed, whatever its targets
// say. With 3 targets in the set and 2 found the result is false.
bool Progression::LevelCompleted(const SaveStore& s, std::string_view levelName, TargetSet set) {
    const LevelSessionData* r = s.sessionData.GetData(levelName);
    if (!r || !r->unlocked || !r->visited) return false;
    int total = 0;
    int found = 0;
    for (auto& t : s.findableData.findableData)
        if (t.level == levelName && t.IsOfSet(set)) {
            ++total;
            if (t.found) ++found;
        }
    // Without target records in this set the finished challenge decides; comparing 0 found with 0
    // in total would count every such level as completed.
    if (total == 0) return r->challengeCompleted;
    return found == total;
}

bool Progression::SetCompleted(const SaveStore& s, TargetSet set) {
    for (std::string_view level : LevelManager::levelSequence)
        if (!LevelCompleted(s, level, set)) return false;
    return true;
}

// The order matters: records of unknown levels go first, then the enough-found flags are settled,
// and only then are next levels unlocked from those flags.
void Progression::VerifyLevels(SaveStore& s) {
    s.sessionData.RemoveIf([](const LevelSessionData& r) {
        if (LevelManager::HasLevel(r.level)) return false;
        vl::Log::Info("Removing saved data for " + r.level +
                      " because it doesn't (or no longer) appears in the required level "
                      "sequence in the level manager.");
        return true;
    });
    for (auto& r : s.sessionData.levelSessions) {
        if (!r.unlocked && LevelManager::IsUnlockedLevel(r.level)) {
            vl::Log::Info("Unlocking level because of level structure change: " + r.level);
            r.unlocked = true;
        }
        // A set name already present means the flag was settled earlier, so it is not worked out
        // again.
        if (!r.enoughFoundSetName.empty()) continue;
        int count = 0;
        int found = 0;
        for (auto& t : s.findableData.findableData)
            if (t.level == r.level) {
                ++count;
                if (t.found) ++found;
            }
        // A level without any target records has found nothing: "all of them found" would be
        // vacuously true there, so it is settled as not enough found and not looked at again.
        if (count == 0) {
            r.SetEnoughFound(TargetSet::One, false);
            continue;
        }
        if (found == count || found >= UnlockAmountForTargetCount(count)) {
            vl::Log::Info("Adding confirmed 'enoughfound' during level verification for " +
                          r.level);
            r.SetEnoughFound(TargetSet::One, true);
        }
    }
    // A level with enough found for the set being played has earned the next level. A save cut
    // short between the two files (the finds written, the level records not) leaves the flag
    // to the step above and the unlock to this one; without it later finds, which unlock only
    // at exactly the unlock amount, would never open the next level.
    const TargetSet played = TargetSetFromName(s.sessionData.lastLevelSet);
    if (played != TargetSet::Custom) {
        // Stops one short of the end, since the last level has no next one to unlock.
        for (size_t i = 0; i + 1 < LevelManager::levelSequence.size(); ++i) {
            const LevelSessionData* r = s.sessionData.GetData(LevelManager::levelSequence[i]);
            if (!r || !r->GetEnoughFound(played)) continue;
            const std::string_view next = LevelManager::levelSequence[i + 1];
            LevelSessionData* n = s.sessionData.GetData(next);
            if (n && n->unlocked) continue;
            vl::Log::Info("Unlocking " + std::string(next) + " because " + r->level +
                          " has enough targets found (repairing an interrupted save)");
            // The added record is looked up again to get a pointer to the stored copy. r is not
            // used after the add, which could move the records it points into.
            if (!n) {
                s.sessionData.AddSessionData(NewLevelRecord(next));
                n = s.sessionData.GetData(next);
            }
            n->unlocked = true;
        }
    }
    // A last level outside the catalogue, including a menu scene, falls back to level selection.
    if (!LevelManager::HasLevel(s.sessionData.lastLevelName))
        s.sessionData.lastLevelName = LevelManager::menuLevelSelection;
}

// The registry must already hold the targets of levelName when this runs, because a record of the
// played set whose name isn't registered is deleted. The result reports removed records and
// targets newly marked as found.
bool Progression::VerifyFindables(SaveStore& s, std::string_view levelName) {
    bool changed = false;
    const TargetSet played = PlayedSet();
    // Only records of the set being played can be checked against the registry, which
    // holds that set alone; records of the other sets stay as they are.
    const size_t removed = s.findableData.RemoveIf([&](const FindableData& r) {
        if (r.level != levelName || !r.IsOfSet(played)) return false;
        if (TargetRegistry::FindByName(r.name)) return false;
        vl::Log::Info("Removing saved data for old target: " + r.name);
        return true;
    });
    changed = removed > 0;
    // Carries out the request left by ForceAllFoundInLevel. Unlike the removal above, this covers
    // the level's records of every set.
    if (const LevelSessionData* l = s.sessionData.GetData(levelName); l && l->forceAllFound) {
        for (auto& r : s.findableData.findableData)
            if (r.level == levelName && !r.found) {
                r.found = true;
                changed = true;
            }
    }
    if (TargetRegistry::TargetsLeftForUnlock() <= 0) {
        const std::string current = LevelManager::CurrentLevel();
        // The flag goes to the current level's record; a missing record is reported, not created.
        if (LevelSessionData* l = s.sessionData.GetData(current))
            l->SetEnoughFound(played, true);
        else
            vl::Log::Write(vl::LogLevel::Warning,
                           "Tried setting enough found of level " + current +
                               ", which has no save data; nothing changed.",
                           current);
    }
    return changed;
}

// Progress flags only go from false to true here: a target found in either save ends up found, and
// one found only in the current save stays so. Either incoming container may be null and is then
// skipped.
bool Progression::Merge(FindableDataContainer& cur, LevelSessionDataContainer& curL,
                        const FindableDataContainer* newFdc,
                        const LevelSessionDataContainer* newLsdc) {
    bool changed = false;
    if (newFdc) {
        for (const FindableData& n : newFdc->findableData) {
            FindableData* c = cur.HasFindableData(n.level, n.name);
            if (!c) {
                cur.AddFindableData(n);
                changed = true;
            } else if (!c->found && n.found) {
                c->found = true;
                changed = true;
            }
        }
    }
    // The empty container lets the loop below run zero times when no level records were passed.
    const LevelSessionDataContainer empty;
    const LevelSessionDataContainer& nl = newLsdc ? *newLsdc : empty;
    for (const LevelSessionData& n : nl.levelSessions) {
        LevelSessionData* c = curL.GetData(n.level);
        if (!c) {
            curL.AddSessionData(n);
            changed = true;
            continue;
        }
        if (!c->visited && n.visited) changed = true;
        c->visited = c->visited || n.visited;
        if (!c->challengeCompleted && n.challengeCompleted) changed = true;
        c->challengeCompleted = c->challengeCompleted || n.challengeCompleted;
        for (TargetSet set : kAllTargetSets) {
            // A set with no entry on either side is left without one, rather than gaining an entry
            // that says false.
            if (!c->HasEnoughFound(set) && !n.HasEnoughFound(set)) continue;
            const bool before = c->GetEnoughFound(set);
            const bool merged = before || n.GetEnoughFound(set);
            c->SetEnoughFound(set, merged);
            if (merged != before) changed = true;
        }
        if (c->unlocked != (c->unlocked || n.unlocked)) changed = true;
        c->unlocked = c->unlocked || n.unlocked;
        // The longer time is kept rather than the sum, so merging the same save again adds
        // nothing. It doesn't count as a change.
        c->timeSpent = std::max(c->timeSpent, n.timeSpent);
    }
    if (newLsdc) {
        const int curIndex = LevelManager::IndexOf(curL.lastLevelName);
        const int newIndex = LevelManager::IndexOf(nl.lastLevelName);
        // The level further along the catalogue wins: Camping at 4 replaces Jungle at 1. Names
        // outside the catalogue have index -1, so any level beats a menu, and two such names
        // settle on level selection.
        if (newIndex > curIndex) {
            curL.lastLevelName = nl.lastLevelName;
            changed = true;
        } else if (curIndex == -1 && newIndex == -1 &&
                   curL.lastLevelName != LevelManager::menuLevelSelection) {
            curL.lastLevelName = LevelManager::menuLevelSelection;
            changed = true;
        }
        curL.lastResetTime = std::max(curL.lastResetTime, nl.lastResetTime);
    }
    return changed;
}

// Doesn't reload the game, so that callers can force several levels and reload once at the end.
void Progression::ForceAllFoundInLevel(SaveStore& s, std::string_view levelName) {
    if (!LevelManager::HasLevel(levelName)) {
        vl::Log::Error("Couldn't find a level named " + std::string(levelName) +
                       " so couldn't unlock everything in it.");
        return;
    }
    LevelSessionData& r = RecordOrNew(s, levelName);
    r.challengeCompleted = true;
    r.unlocked = true;
    r.visited = true;
    // Target records aren't touched here; VerifyFindables marks them as found when it sees this
    // flag.
    r.forceAllFound = true;
    r.SetEnoughFound(TargetSet::One, true);
    s.sessionData.lastResetTime = NowFileTime();
}

void Progression::ForceAllFoundUntilLevel(SaveStore& s, std::string_view levelName) {
    const int index = LevelManager::IndexOf(levelName);
    if (index < 0) {
        vl::Log::Error("Couldn't find a level named " + std::string(levelName) +
                       " so couldn't unlock everything up to that point.");
        return;
    }
    vl::Log::Info("Forcing everything up to " + std::string(levelName) + " to unlock.");
    for (int i = 0; i <= index; ++i)
        ForceAllFoundInLevel(s, LevelManager::levelSequence[static_cast<size_t>(i)]);
    // The level after the forced ones is unlocked but otherwise unchanged. Forcing up to Jungle,
    // index 1, completes levels 0 and 1 and opens TreetopWalk; the last level has no successor.
    if (index + 1 < static_cast<int>(LevelManager::levelSequence.size()))
        RecordOrNew(s, LevelManager::levelSequence[static_cast<size_t>(index + 1)]).unlocked = true;
    ReloadGame(s);
}

// The name is that of a theme, not of a TargetSet: Snow forces levels 13, 14 and 15. The level
// after the theme is not unlocked.
void Progression::ForceAllFoundForSet(SaveStore& s, std::string_view set) {
    const LevelManager::Theme* theme = LevelManager::ThemeByName(set);
    if (!theme) {
        vl::Log::Error("Couldn't find a set named " + std::string(set) +
                       " so couldn't unlock everything in it.");
        return;
    }
    for (int i : theme->levels)
        ForceAllFoundInLevel(s, LevelManager::levelSequence[static_cast<size_t>(i)]);
    ReloadGame(s);
}

// Reloads the save's last level without delay, and only if LevelManager says the current scene
// needs it.
void Progression::ReloadGame(const SaveStore& s) {
    if (LevelManager::RequireReloadAfterProgressHack())
        LevelManager::LoadLevel(s.sessionData.lastLevelName, 0);
}

}  // namespace game
