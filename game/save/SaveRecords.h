#pragma once
// The player's progress as plain records: one per target (keyed by level and object name),
// one per level (keyed by level name) and one per achievement waiting to be reported. The
// containers look records up through an index by key; the record vectors stay public for
// reading and for the file form, and a record's key fields are not changed in place.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "game/save/TargetSet.h"

namespace game {

struct FindableData {
    std::string level = "undefined";
    std::string setString = "One";
    std::string name = "undefined";
    bool found = false;
    TargetSet set() const { return TargetSetFromName(setString); }
    // Whether the record belongs to that set by its stored name (an unknown name to none).
    bool IsOfSet(TargetSet s) const { return setString == TargetSetName(s); }
    void SetSet(TargetSet s) { setString = TargetSetName(s); }
};

struct LevelSessionData {
    LevelSessionData() = default;
    explicit LevelSessionData(std::string levelName) : level(std::move(levelName)) {}
    std::string level = "undefined";
    bool unlocked = false;
    bool visited = false;
    bool challengeCompleted = false;
    vl::Vec3 cameraPosition{0, 0, -10};
    float cameraOrthographicSize = 0;
    float timeSpent = 0;
    // Parallel lists: the enough-found flag of each set that has one.
    std::vector<std::string> enoughFoundSetName;
    std::vector<bool> enoughFoundSetValue;
    bool forceAllFound = false;

    void SetEnoughFound(TargetSet set, bool enoughFound);
    bool GetEnoughFound(TargetSet set) const;
    // Whether a flag is stored for the set at all.
    bool HasEnoughFound(TargetSet set) const;
};

struct AchievementData {
    std::string achievementId = "undefined";
};

namespace detail {
// Looks records up by a string key; rebuilt whenever the vector changed size behind its back.
class RecordIndex {
  public:
    template <class Vec, class KeyOf>
    long Find(const Vec& records, std::string_view key, KeyOf keyOf) const {
        if (built_ != records.size()) Rebuild(records, keyOf);
        auto it = map_.find(std::string(key));
        if (it == map_.end()) return -1;
        // A record whose key changed in place is found again by a rebuild.
        if (it->second >= records.size() || keyOf(records[it->second]) != key) {
            Rebuild(records, keyOf);
            it = map_.find(std::string(key));
            if (it == map_.end()) return -1;
        }
        return static_cast<long>(it->second);
    }
    template <class Vec, class KeyOf>
    void Added(const Vec& records, KeyOf keyOf) {
        if (built_ + 1 != records.size()) {
            built_ = static_cast<size_t>(-1);
            return;
        }
        map_.emplace(keyOf(records.back()), records.size() - 1);
        built_ = records.size();
    }
    void Invalidate() { built_ = static_cast<size_t>(-1); }

  private:
    template <class Vec, class KeyOf>
    void Rebuild(const Vec& records, KeyOf keyOf) const {
        map_.clear();
        map_.reserve(records.size());
        // The first record of a key wins, as a front-to-back search would find it.
        for (size_t i = 0; i < records.size(); ++i) map_.emplace(keyOf(records[i]), i);
        built_ = records.size();
    }
    mutable std::unordered_map<std::string, size_t> map_;
    mutable size_t built_ = 0;
};
}  // namespace detail

// The key of a target record: level and object name (a name never holds a NUL).
std::string TargetKey(std::string_view level, std::string_view name);

struct FindableDataContainer {
    std::vector<FindableData> findableData;
    // The matching target record, or none.
    FindableData* HasFindableData(std::string_view level, std::string_view name);
    const FindableData* HasFindableData(std::string_view level, std::string_view name) const;
    void AddFindableData(FindableData record);
    // Removes every record the predicate accepts; returns how many went.
    template <class Pred>
    size_t RemoveIf(Pred pred) {
        const size_t n = std::erase_if(findableData, pred);
        if (n) index_.Invalidate();
        return n;
    }

  private:
    detail::RecordIndex index_;
};

struct LevelSessionDataContainer {
    std::string lastLevelName;
    std::string lastLevelSet = "One";
    std::int64_t lastResetTime = 0;  // Windows file time (100 ns since 1601-01-01 UTC)
    std::vector<LevelSessionData> levelSessions;
    LevelSessionData* GetData(std::string_view levelName);
    const LevelSessionData* GetData(std::string_view levelName) const;
    void AddSessionData(LevelSessionData record);
    template <class Pred>
    size_t RemoveIf(Pred pred) {
        const size_t n = std::erase_if(levelSessions, pred);
        if (n) index_.Invalidate();
        return n;
    }

  private:
    detail::RecordIndex index_;
};

struct AchievementDataContainer {
    std::vector<AchievementData> achievementData;
    void AddAchievementData(AchievementData record);
    bool HasAchievementData(std::string_view achievementId) const;
    void RemoveAchievementData(std::string_view achievementId);
    void ClearAchievementData() { achievementData.clear(); }
};

// Now as a Windows file time (the form `lastResetTime` is stored in).
std::int64_t NowFileTime();

}  // namespace game
