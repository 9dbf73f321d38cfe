/*
 * Keeps the player's progress in memory as three containers (targets, level sessions, queued
 * achievements) and moves them to and from the data directory. The first call to instance() loads
 * them; the per-level and per-target methods then look a record up by name in that shared object
 * and change it in place. The setters do not touch the files, so a caller has to follow with
 * SaveAllData or, for the queue, SaveAchievementData. The Verify methods fit loaded records to the
 * levels and targets the game has now, and merging folds a second copy in so that found, visited
 * and unlocked flags never go back.
 */
#include "game/save/SaveGame.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"
#include "game/core/LevelManager.h"
#include "game/core/Sett.h"
#include "game/save/GamePrefs.h"

namespace game {
namespace {

// StringToTargetSet casts the index in this array to Set, so the order must follow the values of
// the enum: "Custom" at index 2 becomes static_cast<Set>(2).
const char* const kSetNames[] = {"One", "Two", "Custom"};

// Needed for building messages, because std::string and std::string_view cannot be joined with +
// in C++20; the copy also owns its bytes.
std::string Str(std::string_view v) {
    return std::string(v);
}

// Joins the two parts without adding a separator, so one has to be there already, at the end of
// the directory or the start of the relative path.
std::string DataPath(const char* relative) {
    return vl::Paths::DataDir() + relative;
}

// Reads one container: the preference-store copy when asked to prefer it, else the file,
// else the preference-store copy. A file that is there but cannot be read or parsed is set
// aside (the newest damaged copy is kept beside the file) so that the fresh file written
// next does not destroy it.
template <class C, class Parse>
std::optional<C> LoadContainer(const char* relative, bool preferStore, Parse parse) {
    std::string text;
    std::string source;
    bool fromFile = false;
    const std::string file = DataPath(relative);
    // The error_code overload keeps a failing query from throwing. symlink_status looks at the
    // link itself, so a link whose target is gone still counts as a file that is there and is not
    // passed over for the preference store.
    std::error_code ec;
    // The relative path doubles as the key in the preference store, so changing a path also
    // changes the key that is looked up.
    if (preferStore && GamePrefs::HasKey(relative)) {
        text = GamePrefs::GetString(relative, "");
        source = std::string("preference store key ") + relative;
    } else if (std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        // Remembered for the parse step below: a file with bad content is moved aside, while a bad
        // value in the preference store is just logged and left in place.
        fromFile = true;
        source = file;
        if (!vl::ReadFile(file, text)) {
            const std::string aside = vl::SetAside(file, ".corrupt");
            vl::Log::Write(vl::LogLevel::Error,
                           "Could not read save file " + file + "; " +
                               (aside.empty() ? std::string("it could not be moved aside")
                                              : "the damaged copy was moved to " + aside) +
                               " and empty data is used",
                           file);
            return std::nullopt;
        }
    } else if (GamePrefs::HasKey(relative)) {
        text = GamePrefs::GetString(relative, "");
        source = std::string("preference store key ") + relative;
    } else {
        return std::nullopt;
    }
    std::string error;
    std::optional<C> c = parse(text, error);
    // The parser returns none with an empty error for empty text. Such a file is treated like a
    // missing one: nothing is logged or set aside, and the caller starts with new data.
    if (!c && !error.empty()) {
        std::string line = "Could not parse save data from " + source + ": " + error;
        if (fromFile) {
            const std::string aside = vl::SetAside(file, ".corrupt");
            line += aside.empty() ? "; it could not be moved aside"
                                  : "; the damaged copy was moved to " + aside;
        }
        vl::Log::Write(vl::LogLevel::Error, line + " and empty data is used", source);
    }
    return c;
}

bool SaveContainer(const char* relative, const std::string& text) {
    const std::string file = DataPath(relative);
    // The atomic write logs the failing step and the system's reason itself.
    if (vl::WriteFileAtomic(file, text)) return true;
    vl::Log::Write(vl::LogLevel::Error,
                   "Could not save " + file +
                       "; the progress stays in memory and is written "
                       "at the next save",
                   file);
    return false;
}

// Does not go through instance(), so it can run while the shared object is still loading. Without
// a world or an active scene lastLevelName keeps its default. lastResetTime is left at its default
// too; callers that mean a reset set it afterwards.
SaveGame::LevelSessionDataContainer NewSessionContainer() {
    SaveGame::LevelSessionDataContainer c;
    vl::World* w = vl::World::Current();
    if (w && w->activeScene()) c.lastLevelName = w->activeScene()->name();
    c.lastLevelSet = Findable::SetName(LevelManager::targetSet);
    return c;
}

// Compares the stored text directly, without the fallback of StringToTargetSet. A record with an
// unknown set name therefore matches none of the sets in counts and resets, although its set()
// reports One.
bool SameSet(const std::string& setString, SaveGame::Set set) {
    return setString == Findable::SetName(set);
}

}  // namespace

// ---------------------------------------------------------------- records
SaveGame::Set SaveGame::FindableData::set() const {
    return StringToTargetSet(setString);
}
void SaveGame::FindableData::SetSet(Set s) {
    setString = Findable::SetName(s);
}

SaveGame::FindableData* SaveGame::FindableDataContainer::GetData(const Findable& findable) {
    return HasFindableData(findable.LevelName(), findable.ObjectName());
}
// A record is identified by level and object name; the set is not part of the key. The first match
// wins. The pointer goes into the vector, so adding or erasing a record makes it invalid.
SaveGame::FindableData* SaveGame::FindableDataContainer::HasFindableData(std::string_view level,
                                                                         std::string_view name) {
    for (auto& r : findableData)
        if (r.level == level && r.name == name) return &r;
    return nullptr;
}
// Does not look for duplicates; both callers here, SaveGame::AddFindableData and MergeSaveData,
// search for the key first.
void SaveGame::FindableDataContainer::AddFindableData(FindableData record) {
    findableData.push_back(std::move(record));
}

// Name i belongs to value i, so the two lists must keep the same length and are always appended to
// together. A set already listed has its value overwritten, which keeps each name in the list
// once.
void SaveGame::LevelSessionData::SetEnoughFound(Set set, bool enoughFound) {
    const char* name = Findable::SetName(set);
    for (size_t i = 0; i < enoughFoundSetName.size() && i < enoughFoundSetValue.size(); ++i)
        if (enoughFoundSetName[i] == name) {
            enoughFoundSetValue[i] = enoughFound;
            return;
        }
    enoughFoundSetName.emplace_back(name);
    enoughFoundSetValue.push_back(enoughFound);
}
// False can mean "stored as false" or "no entry yet". HasEnoughFound tells the two apart, which
// matters to MergeSaveData.
bool SaveGame::LevelSessionData::GetEnoughFound(Set set) const {
    const char* name = Findable::SetName(set);
    for (size_t i = 0; i < enoughFoundSetName.size() && i < enoughFoundSetValue.size(); ++i)
        if (enoughFoundSetName[i] == name) return enoughFoundSetValue[i];
    return false;
}
bool SaveGame::LevelSessionData::HasEnoughFound(Set set) const {
    const char* name = Findable::SetName(set);
    for (size_t i = 0; i < enoughFoundSetName.size() && i < enoughFoundSetValue.size(); ++i)
        if (enoughFoundSetName[i] == name) return true;
    return false;
}

// The pointer goes into levelSessions and stays good until a session is added or erased; null
// means the level has no record.
SaveGame::LevelSessionData* SaveGame::LevelSessionDataContainer::GetData(
    std::string_view levelName) {
    for (auto& r : levelSessions)
        if (r.level == levelName) return &r;
    return nullptr;
}
void SaveGame::LevelSessionDataContainer::AddSessionData(LevelSessionData record) {
    levelSessions.push_back(std::move(record));
}

void SaveGame::AchievementDataContainer::AddAchievementData(AchievementData record) {
    achievementData.push_back(std::move(record));
}
bool SaveGame::AchievementDataContainer::HasAchievementData(std::string_view id) const {
    for (auto& r : achievementData)
        if (r.achievementId == id) return true;
    return false;
}
// Drops every entry with this id and does nothing when there is none.
void SaveGame::AchievementDataContainer::RemoveAchievementData(std::string_view id) {
    std::erase_if(achievementData, [&](const AchievementData& r) { return r.achievementId == id; });
}

// ---------------------------------------------------------------- life cycle
std::unique_ptr<SaveGame>& SaveGame::Shared() {
    static std::unique_ptr<SaveGame> shared;
    return shared;
}

SaveGame& SaveGame::instance() {
    auto& s = Shared();
    if (!s) {
        // The pointer is stored before loading starts. A call to instance() from inside
        // LoadAllData, as SaveAllData makes in event mode, then gets this object back instead of
        // creating and loading another without end.
        s = std::make_unique<SaveGame>();
        s->LoadAllData();
    }
    return *s;
}

// Saves nothing, so changes since the last save are lost. The next instance() call loads from disk
// again, and references or record pointers taken earlier are no longer valid.
void SaveGame::DropInstance() {
    Shared().reset();
}

void SaveGame::LoadAllData() {
    if (Sett::ings && Sett::ings->eventMode) {
        // Every run of an event build starts from empty progress. The containers are set
        // directly: this runs while the shared object is being made.
        findableData = {};
        sessionData = NewSessionContainer();
        sessionData.lastResetTime = NowFileTime();
        achievementData = {};
        // SaveAllData writes the shared object, not this one, so it may run here just when the two
        // are the same; otherwise another object's data would be written.
        if (Shared().get() == this) SaveAllData();
        return;
    }
    // Set when the targets or the sessions had to be started anew. A missing achievement file does
    // not count: it is first written by SaveAchievementData.
    bool created = false;
    auto fdc = LoadContainer<FindableDataContainer>(targetsDataPath, false, FindablesFromJson);
    if (fdc) {
        findableData = std::move(*fdc);
    } else {
        findableData = {};
        created = true;
    }
    auto lsdc = LoadContainer<LevelSessionDataContainer>(sessionsDataPath, false, SessionsFromJson);
    if (lsdc) {
        sessionData = std::move(*lsdc);
    } else {
        sessionData = NewSessionContainer();
        created = true;
    }
    auto adc =
        LoadContainer<AchievementDataContainer>(achievementsDataPath, false, AchievementsFromJson);
    achievementData = adc ? std::move(*adc) : AchievementDataContainer{};
    // Writes the members of this object directly rather than through SaveAllData, so it is right
    // for an object that is not the shared one too. Both files are written even if one of them
    // loaded well.
    if (created) {
        SaveContainer(targetsDataPath, ToJson(findableData));
        SaveContainer(sessionsDataPath, ToJson(sessionData));
    }
}

// Writes targets and sessions of the shared object. The achievement queue is left out and has its
// own SaveAchievementData.
void SaveGame::SaveAllData() {
    SaveGame& s = instance();
    SaveContainer(targetsDataPath, ToJson(s.findableData));
    SaveContainer(sessionsDataPath, ToJson(s.sessionData));
}

void SaveGame::SaveAchievementData() {
    SaveContainer(achievementsDataPath, ToJson(instance().achievementData));
}

void SaveGame::ClearAllData(bool saveImmediately) {
    SaveGame& s = instance();
    s.findableData = {};
    s.sessionData = NewSessionContainer();
    s.achievementData = {};
    // Has to come after the container is replaced, since the new one carries the default reset
    // time.
    s.sessionData.lastResetTime = NowFileTime();
    if (saveImmediately) SaveAllData();
}

// Gives the time as 100-nanosecond ticks since 1601, the Windows FILETIME scale. At 1970-01-01
// 00:00:00 UTC the result is 116444736000000000, and one second later it is 10000000 more.
std::int64_t SaveGame::NowFileTime() {
    using namespace std::chrono;
    // 100-nanosecond ticks between 1601-01-01 and 1970-01-01.
    constexpr std::int64_t kEpochOffset = 116444736000000000LL;
    const auto ticks = duration_cast<duration<std::int64_t, std::ratio<1, 10000000>>>(
                           system_clock::now().time_since_epoch())
                           .count();
    return ticks + kEpochOffset;
}

// ---------------------------------------------------------------- targets
SaveGame::FindableData* SaveGame::TargetRecord(const Findable& findable) {
    // Null when the target has no record. As it goes through instance(), the first call of any
    // target method may load the save files.
    return instance().findableData.GetData(findable);
}

bool SaveGame::HasFindableData(const Findable& findable) {
    return TargetRecord(findable) != nullptr;
}

// Adds the record in memory as not found. An existing record is kept with its found state, so a
// second call for the same target cannot wipe progress.
void SaveGame::AddFindableData(const Findable& findable) {
    if (HasFindableData(findable)) {
        vl::Log::Warning(
            "Tried adding findable data while there is already an entry of this findable in "
            "the data!",
            findable.gameObject());
        return;
    }
    FindableData r;
    r.level = findable.LevelName();
    r.SetSet(findable.targetSet);
    r.name = findable.ObjectName();
    r.found = false;
    instance().findableData.AddFindableData(std::move(r));
}

void SaveGame::SetFindableFound(const Findable& findable, bool found) {
    if (FindableData* r = TargetRecord(findable)) {
        r->found = found;
        return;
    }
    vl::Log::Warning(
        "Tried setting the found state of a target without save data; nothing "
        "changed.",
        findable.gameObject());
}

bool SaveGame::GetFindableFound(const Findable& findable) {
    const FindableData* r = TargetRecord(findable);
    // The default comes from a fresh record, so the value for "no data" is defined in one place,
    // the record type. The level getters below do the same.
    return r ? r->found : FindableData{}.found;
}

// Counts saved records, not objects in the scene, so targets that have not been added yet are
// missing from this number and from the total below.
int SaveGame::GetFindablesFoundCount(std::string_view levelName, Set set) {
    int n = 0;
    for (auto& r : instance().findableData.findableData)
        if (r.level == levelName && SameSet(r.setString, set) && r.found) ++n;
    return n;
}

int SaveGame::GetFindablesTotalCount(std::string_view levelName, Set set) {
    int n = 0;
    for (auto& r : instance().findableData.findableData)
        if (r.level == levelName && SameSet(r.setString, set)) ++n;
    return n;
}

// Must run after the registry of targets has been filled for this level. With an empty registry
// every record of the level in the current set would look outdated and be erased.
void SaveGame::VerifyFindables(std::string_view levelName) {
    auto& records = instance().findableData.findableData;
    bool changed = false;
    // Only records of the set being played can be checked against the registry, which
    // holds that set alone; records of the other sets stay as they are.
    for (size_t i = records.size(); i-- > 0;) {
        const FindableData& r = records[i];
        if (r.level != levelName || !SameSet(r.setString, LevelManager::targetSet)) continue;
        if (Findable::HasFindableById(r.name)) continue;
        // Logged before the erase because r refers into the vector and would no longer name this
        // record afterwards.
        vl::Log::Info("Removing saved data for old target: " + r.name);
        // Going from the back, an erase moves just entries that were already checked. If index 3
        // of 5 goes, old index 4 becomes 3 and the loop carries on with 2.
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
    }
    // ForceAllFoundInLevel sets the flag but not the target records; they are marked here at the
    // next verification. This covers the records of all sets in the level, not just the set being
    // played.
    if (const LevelSessionData* s = Record(levelName); s && s->forceAllFound) {
        for (auto& r : records)
            if (r.level == levelName && !r.found) {
                r.found = true;
                changed = true;
            }
    }
    // The flag is only raised here. While targets are still left it stays as stored, so a level
    // that once had enough is not taken back.
    if (Findable::TargetsLeftForUnlock() <= 0)
        SetLevelEnoughFound(LevelManager::CurrentLevel(), true, LevelManager::targetSet);
    if (changed) SaveAllData();
}

// ---------------------------------------------------------------- levels
SaveGame::LevelSessionData* SaveGame::Record(std::string_view levelName) {
    return instance().sessionData.GetData(levelName);
}

// Lookup for most setters: a level without a record gives a warning and null, and no record is
// created on the fly. The text in what just names the value in the log.
SaveGame::LevelSessionData* SaveGame::RecordOrWarn(std::string_view levelName,
                                                   std::string_view what) {
    LevelSessionData* r = Record(levelName);
    if (!r)
        vl::Log::Write(vl::LogLevel::Warning,
                       "Tried setting " + Str(what) + " of level " + Str(levelName) +
                           ", which has no save data; nothing changed.",
                       levelName);
    return r;
}

bool SaveGame::HasLevelSessionData(std::string_view levelName) {
    return Record(levelName) != nullptr;
}

void SaveGame::AddLevelSessionData(std::string_view levelName) {
    if (HasLevelSessionData(levelName)) {
        vl::Log::Write(vl::LogLevel::Warning,
                       "Tried adding level session data while there is already an entry of this "
                       "level in the data!",
                       levelName);
        return;
    }
    LevelSessionData r{Str(levelName)};
    // The starting state comes from the level structure. VerifyLevels asks the same question again
    // for existing records, in case the structure has changed since.
    r.unlocked = LevelManager::IsUnlockedLevel(levelName);
    instance().sessionData.AddSessionData(std::move(r));
}

void SaveGame::SetLevelUnlocked(std::string_view levelName, bool value) {
    if (auto* r = RecordOrWarn(levelName, "unlocked")) r->unlocked = value;
}
bool SaveGame::GetLevelUnlocked(std::string_view levelName) {
    const auto* r = Record(levelName);
    return r ? r->unlocked : LevelSessionData{}.unlocked;
}
void SaveGame::SetLevelVisited(std::string_view levelName, bool value) {
    if (auto* r = RecordOrWarn(levelName, "visited")) r->visited = value;
}
bool SaveGame::GetLevelVisited(std::string_view levelName) {
    const auto* r = Record(levelName);
    return r ? r->visited : LevelSessionData{}.visited;
}
void SaveGame::SetLevelChallengeCompleted(std::string_view levelName, bool value) {
    if (auto* r = RecordOrWarn(levelName, "challengeCompleted")) r->challengeCompleted = value;
}
bool SaveGame::GetLevelChallengeCompleted(std::string_view levelName) {
    const auto* r = Record(levelName);
    return r ? r->challengeCompleted : LevelSessionData{}.challengeCompleted;
}
void SaveGame::SetLevelEnoughFound(std::string_view levelName, bool enoughFound, Set set) {
    if (auto* r = RecordOrWarn(levelName, "enough found")) r->SetEnoughFound(set, enoughFound);
}
bool SaveGame::GetLevelEnoughFound(std::string_view levelName, Set set) {
    const auto* r = Record(levelName);
    return r ? r->GetEnoughFound(set) : false;
}
bool SaveGame::GetLevelForceAllFound(std::string_view levelName) {
    const auto* r = Record(levelName);
    return r ? r->forceAllFound : LevelSessionData{}.forceAllFound;
}

void SaveGame::SetCameraData(std::string_view levelName, vl::Vec3 cameraPosition,
                             float orthographicSize) {
    // Uses the plain lookup, so a level without a record is passed over without a warning, unlike
    // in the other setters.
    LevelSessionData* r = Record(levelName);
    if (!r) return;
    // One bad value rejects both, so position and size are not mixed from two calls. The file form
    // cannot hold a value that is not finite and would write the default in its place.
    if (!vl::IsFinite(cameraPosition) || !std::isfinite(orthographicSize)) {
        vl::Log::Write(vl::LogLevel::Warning,
                       "Ignored a camera view with a value that is not a finite number for level " +
                           Str(levelName),
                       levelName);
        return;
    }
    r->cameraPosition = cameraPosition;
    r->cameraOrthographicSize = orthographicSize;
}
vl::Vec3 SaveGame::GetLastCameraPosition(std::string_view levelName) {
    const auto* r = Record(levelName);
    return r ? r->cameraPosition : LevelSessionData{}.cameraPosition;
}
float SaveGame::GetLastCameraOrthographicSize(std::string_view levelName) {
    const auto* r = Record(levelName);
    return r ? r->cameraOrthographicSize : LevelSessionData{}.cameraOrthographicSize;
}
void SaveGame::AddTimeSpentInLevel(std::string_view levelName, float timeSpent) {
    auto* r = RecordOrWarn(levelName, "time spent");
    if (!r) return;
    // The sum is checked as well as the addend: two finite floats near 3.4e38 add up to infinity,
    // which would spoil the stored total for good.
    if (!std::isfinite(timeSpent) || !std::isfinite(r->timeSpent + timeSpent)) {
        vl::Log::Write(
            vl::LogLevel::Warning,
            "Ignored a time spent that is not a finite number for level " + Str(levelName),
            levelName);
        return;
    }
    r->timeSpent += timeSpent;
}
float SaveGame::GetTimeSpentInLevel(std::string_view levelName) {
    const auto* r = Record(levelName);
    return r ? r->timeSpent : LevelSessionData{}.timeSpent;
}

// A locked or unvisited level is never complete, even with all targets found. Otherwise every
// record of the set must be found: 11 of 12 gives false.
bool SaveGame::GetLevelCompleted(std::string_view levelName, Set set) {
    const LevelSessionData* r = Record(levelName);
    if (!r || !r->unlocked || !r->visited) return false;
    int total = 0;
    int found = 0;
    for (auto& t : instance().findableData.findableData)
        if (t.level == levelName && SameSet(t.setString, set)) {
            ++total;
            if (t.found) ++found;
        }
    // Without targets in this set the challenge decides. Leaving this out would make 0 == 0 count
    // as completed.
    if (total == 0) return r->challengeCompleted;
    return found == total;
}

bool SaveGame::GetSetCompleted(Set set) {
    // Levels of the sequence without a session record count as not completed, so one of them is
    // enough to make the whole set incomplete.
    for (std::string_view level : LevelManager::levelSequence)
        if (!GetLevelCompleted(level, set)) return false;
    return true;
}

// Changes the data in memory without saving it. Records of removed levels go first, so the second
// loop does not spend work or log lines on them.
void SaveGame::VerifyLevels() {
    SaveGame& s = instance();
    auto& levels = s.sessionData.levelSessions;
    for (size_t i = levels.size(); i-- > 0;) {
        if (LevelManager::HasLevel(levels[i].level)) continue;
        vl::Log::Info("Removing saved data for " + levels[i].level +
                      " because it doesn't (or no longer) appears in the required level "
                      "sequence in the level manager.");
        levels.erase(levels.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (auto& r : levels) {
        // Only ever unlocks. A level the player has opened stays open even if the level structure
        // would now keep it locked.
        if (!r.unlocked && LevelManager::IsUnlockedLevel(r.level)) {
            vl::Log::Info("Unlocking level because of level structure change: " + r.level);
            r.unlocked = true;
        }
        // Any entry, true or false and for whichever set, means the level has been settled before
        // and is not counted again.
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
            r.SetEnoughFound(Set::One, false);
            continue;
        }
        // If the unlock amount for 10 targets were 8, then 8 found would pass and 7 would not.
        // With 7 no entry is written, so the next verification counts again. The first test covers
        // an unlock amount larger than the number of targets.
        if (found == count || found >= Findable::GetUnlockAmountForTargetCount(count)) {
            vl::Log::Info("Adding confirmed 'enoughfound' during level verification for " +
                          r.level);
            r.SetEnoughFound(Set::One, true);
        }
    }
    if (!LevelManager::HasLevel(s.sessionData.lastLevelName))
        s.sessionData.lastLevelName = LevelManager::menuLevelSelection;
}

// Takes back the found targets and the enough-found flag of one set, while challenge and camera
// size belong to the level as a whole. Unlocked, visited, time spent and camera position stay. The
// change is in memory until the next save.
void SaveGame::ResetLevel(std::string_view levelName, Set set) {
    SaveGame& s = instance();
    for (auto& t : s.findableData.findableData)
        if (t.level == levelName && SameSet(t.setString, set)) t.found = false;
    if (LevelSessionData* r = Record(levelName)) {
        r->challengeCompleted = false;
        r->cameraOrthographicSize = 0;
        // Stores an explicit false rather than removing the entry, so VerifyLevels regards the
        // level as settled and does not work the flag out again.
        r->SetEnoughFound(set, false);
    }
    s.sessionData.lastResetTime = NowFileTime();
}

void SaveGame::SetLastLevel(std::string_view levelName) {
    instance().sessionData.lastLevelName = Str(levelName);
}
std::string SaveGame::GetLastLevel() {
    return instance().sessionData.lastLevelName;
}
void SaveGame::SetLastTargetSet(Set set) {
    instance().sessionData.lastLevelSet = Findable::SetName(set);
}
SaveGame::Set SaveGame::GetLastTargetSet() {
    return StringToTargetSet(instance().sessionData.lastLevelSet);
}

SaveGame::Set SaveGame::StringToTargetSet(std::string_view text) {
    // The bound is the number of names in kSetNames and has to grow with it. The match is exact,
    // so "one" is not "One".
    for (int i = 0; i < 3; ++i)
        if (text == kSetNames[i]) return static_cast<Set>(i);
    // An unknown name plays the main set rather than a set nobody authored.
    return Set::One;
}

// ---------------------------------------------------------------- achievement queue
void SaveGame::AddAchievementToUnlock(std::string_view id) {
    auto& c = instance().achievementData;
    if (c.HasAchievementData(id)) {
        vl::Log::Info("Achievement " + Str(id) + " already in save file");
        return;
    }
    c.AddAchievementData(AchievementData{Str(id)});
}
bool SaveGame::HasAchievementData(std::string_view id) {
    return instance().achievementData.HasAchievementData(id);
}
// This is the live list, not a copy. Adding or removing an achievement while looping over it
// breaks the loop, so copy the ids first if entries are to be removed on the way.
const std::vector<SaveGame::AchievementData>& SaveGame::GetAchievementsToUnlock() {
    return instance().achievementData.achievementData;
}
void SaveGame::RemoveAchievementData(std::string_view id) {
    instance().achievementData.RemoveAchievementData(id);
}

// ---------------------------------------------------------------- merging
bool SaveGame::MergeSavedDataFromDisk() {
    vl::Log::Info("Merging data from disk into current save data.");
    auto fdc = LoadContainer<FindableDataContainer>(targetsDataPath, false, FindablesFromJson);
    auto lsdc = LoadContainer<LevelSessionDataContainer>(sessionsDataPath, false, SessionsFromJson);
    return MergeDataIntoCurrentData(fdc ? &*fdc : nullptr, lsdc ? &*lsdc : nullptr);
}

void SaveGame::MergeSavedDataFromPreferenceStore() {
    vl::Log::Info("Merging data from the preference store into current save data.");
    // Passing true puts the preference store first; the file is read when the key is not there.
    auto fdc = LoadContainer<FindableDataContainer>(targetsDataPath, true, FindablesFromJson);
    auto lsdc = LoadContainer<LevelSessionDataContainer>(sessionsDataPath, true, SessionsFromJson);
    MergeDataIntoCurrentData(fdc ? &*fdc : nullptr, lsdc ? &*lsdc : nullptr);
}

bool SaveGame::MergeDataIntoCurrentData(const FindableDataContainer* newFdc,
                                        const LevelSessionDataContainer* newLsdc) {
    // Merges into the members of this object, while the save after it writes the shared one, so
    // this has to be called on the shared object.
    const bool changed = MergeSaveData(findableData, sessionData, newFdc, newLsdc);
    // Saved even when changed is false, because time spent and last reset time can rise without
    // being reported as a change.
    SaveAllData();
    return changed;
}

// Folds the new data into cur and curL, either of which may get nothing if its pointer is null.
// The result says whether progress was gained or the last level changed.
bool SaveGame::MergeSaveData(FindableDataContainer& cur, LevelSessionDataContainer& curL,
                             const FindableDataContainer* newFdc,
                             const LevelSessionDataContainer* newLsdc) {
    bool changed = false;
    if (newFdc) {
        for (const FindableData& n : newFdc->findableData) {
            // Looked up afresh for each record, since adding one may move the vector and leave
            // older pointers dangling.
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
    // Stands in for a null newLsdc so that the loop below simply runs zero times.
    const LevelSessionDataContainer empty;
    const LevelSessionDataContainer& nl = newLsdc ? *newLsdc : empty;
    for (const LevelSessionData& n : nl.levelSessions) {
        LevelSessionData* c = curL.GetData(n.level);
        if (!c) {
            curL.AddSessionData(n);
            changed = true;
            continue;
        }
        // The comparison has to come before the assignment; afterwards the old value is gone and
        // the change would go unnoticed. The same order holds for the other flags.
        if (!c->visited && n.visited) changed = true;
        c->visited = c->visited || n.visited;
        if (!c->challengeCompleted && n.challengeCompleted) changed = true;
        c->challengeCompleted = c->challengeCompleted || n.challengeCompleted;
        for (Set set : {Set::One, Set::Two, Set::Custom}) {
            // Without this skip SetEnoughFound would create a false entry for a set neither side
            // knows, and VerifyLevels would then take the level as settled and not count its
            // targets.
            if (!c->HasEnoughFound(set) && !n.HasEnoughFound(set)) continue;
            const bool before = c->GetEnoughFound(set);
            const bool merged = before || n.GetEnoughFound(set);
            c->SetEnoughFound(set, merged);
            if (merged != before) changed = true;
        }
        if (c->unlocked != (c->unlocked || n.unlocked)) changed = true;
        c->unlocked = c->unlocked || n.unlocked;
        // Takes the larger time, not the sum: 300 and 450 give 450. Merging the same data twice
        // therefore does not inflate the total.
        c->timeSpent = std::max(c->timeSpent, n.timeSpent);
    }
    if (newLsdc) {
        const int curIndex = LevelManager::IndexOf(curL.lastLevelName);
        const int newIndex = LevelManager::IndexOf(nl.lastLevelName);
        // The level further along the sequence wins: current 3 and new 5 takes the new one, 5 and
        // 3 keeps the current one. An unknown name has index -1 and loses to any known level; if
        // both are unknown the menu is used.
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

// ---------------------------------------------------------------- overrides
void SaveGame::ForceAllFoundInLevel(std::string_view levelName) {
    // Checked before anything is stored, so a mistyped name does not leave a record behind for a
    // level that does not exist.
    if (!LevelManager::HasLevel(levelName)) {
        vl::Log::Error("Couldn't find a level named " + Str(levelName) +
                       " so couldn't unlock everything in it.");
        return;
    }
    SaveGame& s = instance();
    LevelSessionData* r = Record(levelName);
    if (!r) {
        s.sessionData.AddSessionData(LevelSessionData{Str(levelName)});
        // AddSessionData appends, so the last element is the new record. The pointer must be taken
        // after the append, which may move the vector.
        r = &s.sessionData.levelSessions.back();
    }
    r->challengeCompleted = true;
    r->unlocked = true;
    r->visited = true;
    // Makes VerifyFindables mark the target records of this level as found; they are not touched
    // here.
    r->forceAllFound = true;
    r->SetEnoughFound(Set::One, true);
    s.sessionData.lastResetTime = NowFileTime();
}

void SaveGame::ForceAllFoundUntilLevel(std::string_view levelName) {
    const int index = LevelManager::IndexOf(levelName);
    if (index < 0) {
        vl::Log::Error("Couldn't find a level named " + Str(levelName) +
                       " so couldn't unlock everything up to that point.");
        return;
    }
    vl::Log::Info("Forcing everything up to " + Str(levelName) + " to unlock.");
    // The named level is included: for index 4, levels 0 to 4 are forced and level 5 is merely
    // unlocked below. For the last level of the sequence there is nothing left to unlock.
    for (int i = 0; i <= index; ++i) ForceAllFoundInLevel(LevelManager::levelSequence[i]);
    if (index + 1 < static_cast<int>(LevelManager::levelSequence.size())) {
        std::string_view next = LevelManager::levelSequence[static_cast<size_t>(index + 1)];
        SaveGame& s = instance();
        LevelSessionData* r = Record(next);
        if (!r) {
            s.sessionData.AddSessionData(LevelSessionData{Str(next)});
            r = &s.sessionData.levelSessions.back();
        }
        r->unlocked = true;
    }
    // Called once after all records are set, so a forced reload happens a single time and sees the
    // finished state.
    instance().ReloadGame();
}

void SaveGame::ForceAllFoundForSet(std::string_view set) {
    // A theme is a list of indices into levelSequence, unrelated to the Set enum despite the
    // parameter name. The span views the list in LevelManager without copying it.
    std::span<const int> theme;
    if (set == "Forest")
        theme = LevelManager::themeForest;
    else if (set == "DryLands")
        theme = LevelManager::themeDryLands;
    else if (set == "City")
        theme = LevelManager::themeCity;
    else if (set == "Snow")
        theme = LevelManager::themeSnow;
    else if (set == "Band")
        theme = LevelManager::themeBand;
    else if (set == "Beach")
        theme = LevelManager::themeBeach;
    else if (set == "Factory")
        theme = LevelManager::themeFactory;
    else {
        vl::Log::Error("Couldn't find a set named " + Str(set) +
                       " so couldn't unlock everything in it.");
        // Leaves before the reload, so an unknown name changes nothing. The names above are
        // matched exactly, including case.
        return;
    }
    // The index is not checked, so each entry of a theme list must lie within levelSequence.
    for (int i : theme) ForceAllFoundInLevel(LevelManager::levelSequence[static_cast<size_t>(i)]);
    instance().ReloadGame();
}

void SaveGame::ReloadGame() {
    // Loads the last level again if LevelManager asks for it and otherwise does nothing.
    // GetLastLevel returns a copy, which lives until the LoadLevel call has ended.
    if (LevelManager::RequireReloadAfterProgressHack()) LevelManager::LoadLevel(GetLastLevel(), 0);
}

}  // namespace game
