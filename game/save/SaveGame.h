/*
 * Declares the records that make up a save and the class that holds them. Targets, levels and
 * queued achievements each have a container with its own conversion to and from JSON text. Callers
 * mostly use static functions keyed by a Findable or a level name, while loading and reloading are
 * instance members. Shared() holds the one object, and the private lookup helpers return raw
 * pointers to records, so such a pointer must not be kept across an addition or DropInstance().
 */
#pragma once
// The player's progress: which targets are found, what is known of each level, which level
// was played last and which achievements wait to be reported. One shared object, loaded on
// first use, kept in three one-line JSON files in the persistent data folder. Setters never
// write files; callers decide when to save.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "game/interaction/Findable.h"

namespace game {

class SaveGame {
  public:
    using Set = Findable::Set;

    // Level and name together identify a target. The defaults are also what the JSON reader leaves
    // for absent members: {"found":true} becomes a found target whose level and name are both
    // "undefined".
    struct FindableData {
        std::string level = "undefined";
        // The set is kept as text, so the file holds a word and not an enum number. Renumbering
        // the enum does not change what existing files say.
        std::string setString = "One";
        std::string name = "undefined";
        bool found = false;
        Set set() const;
        void SetSet(Set s);
    };

    struct FindableDataContainer {
        std::vector<FindableData> findableData;
        // The result points into the vector above. Adding a record can move the whole vector, so
        // look the record up again after any addition.
        FindableData* GetData(const Findable& findable);
        // The matching target record, or none.
        FindableData* HasFindableData(std::string_view level, std::string_view name);
        void AddFindableData(FindableData record);
    };

    // A record built from a name starts locked and unvisited, with no time spent and no set flags.
    struct LevelSessionData {
        // Must be spelled out because the constructor below would otherwise suppress it, and the
        // JSON code creates records without a name.
        LevelSessionData() = default;
        explicit LevelSessionData(std::string levelName) : level(std::move(levelName)) {}
        std::string level = "undefined";
        bool unlocked = false;
        bool visited = false;
        bool challengeCompleted = false;
        // This default also replaces a coordinate that is not finite when the record is written: a
        // NaN in z is saved as -10, while good x and y values are kept.
        vl::Vec3 cameraPosition{0, 0, -10};
        float cameraOrthographicSize = 0;
        float timeSpent = 0;
        // Runs parallel to enoughFoundSetValue: entry i here names the set whose flag is entry i
        // there. Both must grow together and a name may appear only once, since lookups stop at
        // the first match.
        std::vector<std::string> enoughFoundSetName;
        std::vector<bool> enoughFoundSetValue;
        // Saved with the level and separate from the found flags of its targets, which live in the
        // other container.
        bool forceAllFound = false;

        void SetEnoughFound(Set set, bool enoughFound);
        bool GetEnoughFound(Set set) const;
        // Whether a flag is stored for the set at all.
        bool HasEnoughFound(Set set) const;
    };

    struct LevelSessionDataContainer {
        std::string lastLevelName;
        std::string lastLevelSet = "One";
        // Zero is both the value of a new container and what the reader leaves when the stored
        // value is absent or unusable, so it cannot serve as proof of a reset in 1601.
        std::int64_t lastResetTime = 0;  // Windows file time (100 ns since 1601-01-01 UTC)
        std::vector<LevelSessionData> levelSessions;
        LevelSessionData* GetData(std::string_view levelName);
        void AddSessionData(LevelSessionData record);
    };

    // A struct around a single string makes each queue entry a JSON object, so a member can be
    // added later without changing the shape of the array.
    struct AchievementData {
        std::string achievementId = "undefined";
    };

    struct AchievementDataContainer {
        std::vector<AchievementData> achievementData;
        void AddAchievementData(AchievementData record);
        bool HasAchievementData(std::string_view achievementId) const;
        void RemoveAchievementData(std::string_view achievementId);
        void ClearAchievementData() { achievementData.clear(); }
    };

    // The leading slash lets the name be appended directly to a folder path that has no trailing
    // separator.
    static constexpr const char* targetsDataPath = "/targets.data";
    static constexpr const char* sessionsDataPath = "/sessions.data";
    static constexpr const char* achievementsDataPath = "/achievements.data";

    LevelSessionDataContainer sessionData;
    FindableDataContainer findableData;
    AchievementDataContainer achievementData;

    // The shared object; created and loaded from disk on first use.
    static SaveGame& instance();
    // Looks only at the owning pointer, so asking does not create the object or trigger a load as
    // instance() would.
    static bool HasInstance() { return Shared() != nullptr; }
    // Forgets the shared object so the next use loads from disk again (a new run).
    static void DropInstance();

    void LoadAllData();
    static void SaveAllData();
    static void SaveAchievementData();
    static void ClearAllData(bool saveImmediately);
    static std::string GetLevelSessionDataAsString(std::string_view levelName);

    // ---- targets
    static bool HasFindableData(const Findable& findable);
    static void AddFindableData(const Findable& findable);
    static void SetFindableFound(const Findable& findable, bool found);
    static bool GetFindableFound(const Findable& findable);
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
    static Set StringToTargetSet(std::string_view targetSetString);

    // ---- achievement queue
    static void AddAchievementToUnlock(std::string_view achievementId);
    static bool HasAchievementData(std::string_view achievementId);
    // Hands out a reference, not a copy. A loop that removes entries as it reports them should
    // walk over its own copy of the ids.
    static const std::vector<AchievementData>& GetAchievementsToUnlock();
    static void RemoveAchievementData(std::string_view achievementId);

    // ---- merging a second copy
    bool MergeSavedDataFromDisk();
    void MergeSavedDataFromPreferenceStore();
    bool MergeDataIntoCurrentData(const FindableDataContainer* newFdc,
                                  const LevelSessionDataContainer* newLsdc);
    // Works on whatever containers it is given and needs no shared object. The originals are taken
    // by reference so they can be changed; the new data is const and stays as it was.
    static bool MergeSaveData(FindableDataContainer& originalFdc,
                              LevelSessionDataContainer& originalLsdc,
                              const FindableDataContainer* newFdc,
                              const LevelSessionDataContainer* newLsdc);

    // ---- progress overrides
    static void ForceAllFoundInLevel(std::string_view levelName);
    static void ForceAllFoundUntilLevel(std::string_view levelName);
    static void ForceAllFoundForSet(std::string_view set);
    void ReloadGame();

    // ---- file form (exposed for tests and tools)
    static std::string ToJson(const FindableDataContainer& c);
    static std::string ToJson(const LevelSessionDataContainer& c);
    static std::string ToJson(const AchievementDataContainer& c);
    // None when the text is empty or does not hold a container; `error` says why.
    static std::optional<FindableDataContainer> FindablesFromJson(std::string_view text,
                                                                  std::string& error);
    static std::optional<LevelSessionDataContainer> SessionsFromJson(std::string_view text,
                                                                     std::string& error);
    static std::optional<AchievementDataContainer> AchievementsFromJson(std::string_view text,
                                                                        std::string& error);

    // Now as a Windows file time.
    static std::int64_t NowFileTime();

  private:
    // Returns the owning pointer by reference so that it can be filled and reset through this one
    // place. Resetting it destroys the object, and every record pointer obtained earlier then
    // dangles.
    static std::unique_ptr<SaveGame>& Shared();
    // Null when the level has no record, so check the result before use, as
    // GetLevelSessionDataAsString does.
    static LevelSessionData* Record(std::string_view levelName);
    static LevelSessionData* RecordOrWarn(std::string_view levelName, std::string_view what);
    static FindableData* TargetRecord(const Findable& findable);
};

}  // namespace game
