#pragma once
// The player's progress, reached through one set of static operations: which targets are
// found, what is known of each level, which level was played last and which achievements wait
// to be reported. A thin front over the records and their file form (game/save), the store
// that keeps them in three one-line JSON files, and the progression rules (Progression). The
// shared copy is loaded on first use. Setters never write files; callers decide when to save.
// Targets are named by their level and object name.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "game/save/SaveFields.h"
#include "game/save/SaveRecords.h"
#include "game/save/SaveStore.h"

namespace game {

class SaveGame {
  public:
    using Set = TargetSet;
    using FindableData = game::FindableData;
    using FindableDataContainer = game::FindableDataContainer;
    using LevelSessionData = game::LevelSessionData;
    using LevelSessionDataContainer = game::LevelSessionDataContainer;
    using AchievementData = game::AchievementData;
    using AchievementDataContainer = game::AchievementDataContainer;

    static constexpr const char* targetsDataPath = SaveStore::targetsDataPath;
    static constexpr const char* sessionsDataPath = SaveStore::sessionsDataPath;
    static constexpr const char* achievementsDataPath = SaveStore::achievementsDataPath;

    // The shared copy; created and loaded from disk on first use.
    static SaveStore& instance();
    static bool HasInstance() { return SaveStore::Existing() != nullptr; }
    // Forgets the shared copy so the next use loads from disk again (a new run).
    static void DropInstance() { SaveStore::Drop(); }

    static void LoadAllData();
    static void SaveAllData();
    static void SaveAchievementData();
    static void ClearAllData(bool saveImmediately);
    static std::string GetLevelSessionDataAsString(std::string_view levelName);

    // ---- targets
    static bool HasFindableData(std::string_view level, std::string_view name);
    static void AddFindableData(std::string_view level, std::string_view name, Set set);
    static void SetFindableFound(std::string_view level, std::string_view name, bool found);
    static bool GetFindableFound(std::string_view level, std::string_view name);
    static int GetFindablesFoundCount(std::string_view levelName, Set set);
    static int GetFindablesTotalCount(std::string_view levelName, Set set);
    static void VerifyFindables(std::string_view levelName);

    // ---- levels
    static bool HasLevelSessionData(std::string_view levelName);
    static void AddLevelSessionData(std::string_view levelName);
    static void SetLevelUnlocked(std::string_view levelName, bool value);
    static bool GetLevelUnlocked(std::string_view levelName);
    static void SetLevelVisited(std::string_view levelName, bool value);
    static bool GetLevelVisited(std::string_view levelName);
    static void SetLevelChallengeCompleted(std::string_view levelName, bool value);
    static bool GetLevelChallengeCompleted(std::string_view levelName);
    static void SetLevelEnoughFound(std::string_view levelName, bool enoughFound, Set set);
    static bool GetLevelEnoughFound(std::string_view levelName, Set set);
    static bool GetLevelForceAllFound(std::string_view levelName);
    static void SetCameraData(std::string_view levelName, vl::Vec3 cameraPosition,
                              float orthographicSize);
    static vl::Vec3 GetLastCameraPosition(std::string_view levelName);
    static float GetLastCameraOrthographicSize(std::string_view levelName);
    static void AddTimeSpentInLevel(std::string_view levelName, float timeSpent);
    static float GetTimeSpentInLevel(std::string_view levelName);
    static bool GetLevelCompleted(std::string_view levelName, Set set);
    static bool GetSetCompleted(Set set);
    static void VerifyLevels();
    static void ResetLevel(std::string_view levelName, Set set);
    static void SetLastLevel(std::string_view levelName);
    static std::string GetLastLevel();
    static void SetLastTargetSet(Set set);
    static Set GetLastTargetSet();
    static Set StringToTargetSet(std::string_view targetSetString) {
        return TargetSetFromName(targetSetString);
    }

    // ---- achievement queue
    static void AddAchievementToUnlock(std::string_view achievementId);
    static bool HasAchievementData(std::string_view achievementId);
    static const std::vector<AchievementData>& GetAchievementsToUnlock();
    static void RemoveAchievementData(std::string_view achievementId);

    // ---- merging a second copy
    static bool MergeSavedDataFromDisk();
    static void MergeSavedDataFromPreferenceStore();
    static bool MergeDataIntoCurrentData(const FindableDataContainer* newFdc,
                                         const LevelSessionDataContainer* newLsdc);
    static bool MergeSaveData(FindableDataContainer& originalFdc,
                              LevelSessionDataContainer& originalLsdc,
                              const FindableDataContainer* newFdc,
                              const LevelSessionDataContainer* newLsdc);

    // ---- progress overrides
    static void ForceAllFoundInLevel(std::string_view levelName);
    static void ForceAllFoundUntilLevel(std::string_view levelName);
    static void ForceAllFoundForSet(std::string_view set);
    static void ReloadGame();

    // ---- file form (exposed for tests and tools)
    template <class C>
    static std::string ToJson(const C& c) {
        return SaveFields::ToJson(c);
    }
    static std::optional<FindableDataContainer> FindablesFromJson(std::string_view text,
                                                                  std::string& error) {
        return SaveFields::FindablesFromJson(text, error);
    }
    static std::optional<LevelSessionDataContainer> SessionsFromJson(std::string_view text,
                                                                     std::string& error) {
        return SaveFields::SessionsFromJson(text, error);
    }
    static std::optional<AchievementDataContainer> AchievementsFromJson(std::string_view text,
                                                                        std::string& error) {
        return SaveFields::AchievementsFromJson(text, error);
    }

    static std::int64_t NowFileTime() { return game::NowFileTime(); }

  private:
    static LevelSessionData* Record(std::string_view levelName);
    static LevelSessionData* RecordOrWarn(std::string_view levelName, std::string_view what);
};

}  // namespace game
