/*
 * Finds, adds and removes save records, and reads the clock as a file time. Targets and levels are
 * looked up through an index that receives the vector and a key function on each call and answers
 * with a position, negative for no match. Additions go into the vector first and are then
 * announced to the index. Achievements have no index and are scanned.
 */
#include "game/save/SaveRecords.h"

#include <chrono>

namespace game {

std::string TargetKey(std::string_view level, std::string_view name) {
    std::string key;
    key.reserve(level.size() + name.size() + 1);
    key.append(level);
    // The zero character keeps the parts apart: without it, "ab" with "c" and "a" with "bc" would
    // both give "abc".
    key.push_back('\0');
    key.append(name);
    return key;
}

namespace {
std::string KeyOfTarget(const FindableData& r) {
    return TargetKey(r.level, r.name);
}
// Returns a reference to the stored name, avoiding a copy; target keys have to be built, so they
// are returned by value.
const std::string& KeyOfLevel(const LevelSessionData& r) {
    return r.level;
}
}  // namespace

// ---------------------------------------------------------------- level record
void LevelSessionData::SetEnoughFound(TargetSet set, bool enoughFound) {
    const char* name = TargetSetName(set);
    for (size_t i = 0; i < enoughFoundSetName.size() && i < enoughFoundSetValue.size(); ++i)
        if (enoughFoundSetName[i] == name) {
            enoughFoundSetValue[i] = enoughFound;
            return;
        }
    // Name and value are appended together, so the two vectors stay paired.
    enoughFoundSetName.emplace_back(name);
    enoughFoundSetValue.push_back(enoughFound);
}

bool LevelSessionData::GetEnoughFound(TargetSet set) const {
    const char* name = TargetSetName(set);
    for (size_t i = 0; i < enoughFoundSetName.size() && i < enoughFoundSetValue.size(); ++i)
        if (enoughFoundSetName[i] == name) return enoughFoundSetValue[i];
    // A set with no flag reads the same as one stored false; HasEnoughFound tells them apart.
    return false;
}

bool LevelSessionData::HasEnoughFound(TargetSet set) const {
    const char* name = TargetSetName(set);
    for (size_t i = 0; i < enoughFoundSetName.size() && i < enoughFoundSetValue.size(); ++i)
        if (enoughFoundSetName[i] == name) return true;
    return false;
}

// ---------------------------------------------------------------- containers
FindableData* FindableDataContainer::HasFindableData(std::string_view level,
                                                     std::string_view name) {
    const long i = index_.Find(findableData, TargetKey(level, name), KeyOfTarget);
    // The pointer is good only until the next addition, which may move the vector.
    return i < 0 ? nullptr : &findableData[static_cast<size_t>(i)];
}

const FindableData* FindableDataContainer::HasFindableData(std::string_view level,
                                                           std::string_view name) const {
    return const_cast<FindableDataContainer*>(this)->HasFindableData(level, name);
}

// Does not look for an existing record with the same key; callers must check first if they want no
// duplicates.
void FindableDataContainer::AddFindableData(FindableData record) {
    findableData.push_back(std::move(record));
    index_.Added(findableData, KeyOfTarget);
}

LevelSessionData* LevelSessionDataContainer::GetData(std::string_view levelName) {
    const long i = index_.Find(levelSessions, levelName, KeyOfLevel);
    return i < 0 ? nullptr : &levelSessions[static_cast<size_t>(i)];
}

const LevelSessionData* LevelSessionDataContainer::GetData(std::string_view levelName) const {
    return const_cast<LevelSessionDataContainer*>(this)->GetData(levelName);
}

void LevelSessionDataContainer::AddSessionData(LevelSessionData record) {
    levelSessions.push_back(std::move(record));
    index_.Added(levelSessions, KeyOfLevel);
}

void AchievementDataContainer::AddAchievementData(AchievementData record) {
    achievementData.push_back(std::move(record));
}

bool AchievementDataContainer::HasAchievementData(std::string_view id) const {
    for (auto& r : achievementData)
        if (r.achievementId == id) return true;
    return false;
}

void AchievementDataContainer::RemoveAchievementData(std::string_view id) {
    // Removes every entry with this id, including repeats, and does nothing if there is none.
    std::erase_if(achievementData, [&](const AchievementData& r) { return r.achievementId == id; });
}

std::int64_t NowFileTime() {
    using namespace std::chrono;
    // 100-nanosecond ticks between 1601-01-01 and 1970-01-01.
    constexpr std::int64_t kEpochOffset = 116444736000000000LL;
    // The ratio makes one tick 100 ns, so one second after the start of 1970 gives 10000000 ticks
    // and a result of 116444736010000000.
    const auto ticks = duration_cast<duration<std::int64_t, std::ratio<1, 10000000>>>(
                           system_clock::now().time_since_epoch())
                           .count();
    return ticks + kEpochOffset;
}

}  // namespace game
