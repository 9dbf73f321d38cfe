#pragma once
// The progression rules over the save records: how many finds unlock the next level, which
// levels open by themselves, the start-up repair, what counts as a completed level or set,
// how a second copy of the progress merges in, and the development overrides. The records
// and files know nothing of levels; these rules read the catalogue of `LevelManager`.
#include <string_view>

#include "game/save/SaveRecords.h"
#include "game/save/SaveStore.h"

namespace game {

class Progression {
  public:
    // The set being played.
    static TargetSet PlayedSet();
    // Finds needed to unlock the next level for a level with that many targets.
    static int UnlockAmountForTargetCount(int targetCount);

    // A new level record: the first level of each theme starts unlocked.
    static LevelSessionData NewLevelRecord(std::string_view levelName);
    // A new session container: the level loaded now and the set being played.
    static LevelSessionDataContainer NewSessionContainer();

    static bool LevelCompleted(const SaveStore& s, std::string_view levelName, TargetSet set);
    static bool SetCompleted(const SaveStore& s, TargetSet set);

    // Start-up repair: drops records of levels no longer in the catalogue, opens levels the
    // catalogue opens, settles the enough-found flag of levels that never had one, and sends a
    // stored last level that is not a level back to the level selection.
    static void VerifyLevels(SaveStore& s);
    // Drops target records of the set being played that no registered target has any more,
    // applies a forced all-found, and settles enough-found for the level; true when a record
    // changed.
    static bool VerifyFindables(SaveStore& s, std::string_view levelName);

    // Takes the union of two copies of the progress; the later last level wins. True when the
    // current copy changed.
    static bool Merge(FindableDataContainer& cur, LevelSessionDataContainer& curL,
                      const FindableDataContainer* newFdc,
                      const LevelSessionDataContainer* newLsdc);

    // Development overrides.
    static void ForceAllFoundInLevel(SaveStore& s, std::string_view levelName);
    static void ForceAllFoundUntilLevel(SaveStore& s, std::string_view levelName);
    static void ForceAllFoundForSet(SaveStore& s, std::string_view set);
    static void ReloadGame(const SaveStore& s);
};

}  // namespace game
