#pragma once
// Where the save records live: one shared copy of the three containers, and the files they
// are kept in (one line of JSON each in the persistent data folder, written atomically). A
// file that is there but cannot be read or parsed is set aside beside it so that the fresh
// file written next does not destroy it. The store knows nothing of levels or rules.
#include <memory>
#include <optional>

#include "game/save/SaveFields.h"
#include "game/save/SaveRecords.h"

namespace game {

class SaveStore {
  public:
    static constexpr const char* targetsDataPath = "/targets.data";
    static constexpr const char* sessionsDataPath = "/sessions.data";
    static constexpr const char* achievementsDataPath = "/achievements.data";

    LevelSessionDataContainer sessionData;
    FindableDataContainer findableData;
    AchievementDataContainer achievementData;

    // The shared copy, or null before anything made it (the save facade makes and loads it).
    static SaveStore* Existing() { return Shared().get(); }
    static SaveStore& Create();
    static void Drop() { Shared().reset(); }

    // One container from its file, or, with `preferStore` or when there is no file, from
    // the preference-store copy under the same name. None when there is neither or it is
    // unusable (logged, and a damaged file set aside).
    static std::optional<FindableDataContainer> LoadTargets(bool preferStore);
    static std::optional<LevelSessionDataContainer> LoadSessions(bool preferStore);
    static std::optional<AchievementDataContainer> LoadAchievements(bool preferStore);

    // Writes the files; false (logged) when a write failed, the data staying in memory.
    bool SaveTargetsAndSessions() const;
    bool SaveAchievements() const;

  private:
    static std::unique_ptr<SaveStore>& Shared();
};

}  // namespace game
