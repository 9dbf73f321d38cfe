/*
 * Every call reaches the shared store through instance(), which fills it on first use, and then
 * reads or edits records in the store's three in-memory containers. Rules that need the level
 * catalogue are handed to Progression with the store as an argument. Edits stay in memory until a
 * save; the calls here that save by themselves are a merge, a target check that changed something,
 * a clear that asks for it, and a load that had to start progress afresh. Targets and sessions are
 * saved together, the achievement queue separately.
 */
#include "game/core/SaveGame.h"

#include <cmath>

#include "engine/core/Log.h"
#include "game/core/Progression.h"
#include "game/core/Sett.h"

namespace game {
namespace {

// Without a settings object this is false, so an event build gets its empty start only when Sett
// has woken before the first load.
bool EventMode() {
    return Sett::ings && Sett::ings->eventMode;
}

// Loads the three containers into the shared copy; a container that is missing or unusable
// starts empty, and new files are written for the two progress containers.
void Load(SaveStore& s) {
    if (EventMode()) {
        // Every run of an event build starts from empty progress.
        s.findableData = {};
        // Not a plain `{}` like the other two containers: the session container also carries the
        // last level and set, which must name what is being played now.
        s.sessionData = Progression::NewSessionContainer();
        s.sessionData.lastResetTime = NowFileTime();
        s.achievementData = {};
        // The achievement queue is not part of this write; it goes to its file only through
        // SaveAchievements.
        s.SaveTargetsAndSessions();
        return;
    }
    // One flag serves both progress containers because they are written as a pair: if only the
    // targets fail to load, the sessions just read are written back unchanged beside the new empty
    // targets.
    bool created = false;
    if (auto fdc = SaveStore::LoadTargets(false)) {
        s.findableData = std::move(*fdc);
    } else {
        s.findableData = {};
        created = true;
    }
    if (auto lsdc = SaveStore::LoadSessions(false)) {
        s.sessionData = std::move(*lsdc);
    } else {
        s.sessionData = Progression::NewSessionContainer();
        created = true;
    }
    // A missing queue does not set `created`, so an absent achievement file alone causes no write.
    auto adc = SaveStore::LoadAchievements(false);
    s.achievementData = adc ? std::move(*adc) : AchievementDataContainer{};
    if (created) s.SaveTargetsAndSessions();
}

}  // namespace

// ---------------------------------------------------------------- life cycle
SaveStore& SaveGame::instance() {
    // Only the call that creates the store loads it. Later calls return it as it stands, with its
    // unsaved edits, until DropInstance.
    if (SaveStore* s = SaveStore::Existing()) return *s;
    SaveStore& s = SaveStore::Create();
    Load(s);
    return s;
}

// Replaces what is in memory, so edits not yet saved are lost. In event mode it empties the
// progress instead of reading it.
void SaveGame::LoadAllData() {
    Load(instance());
}

void SaveGame::SaveAllData() {
    instance().SaveTargetsAndSessions();
}

void SaveGame::SaveAchievementData() {
    instance().SaveAchievements();
}

// Without `saveImmediately` the files keep the old progress, and outside event mode a LoadAllData
// before the next save brings it back. The save covers targets and sessions; the emptied
// achievement queue needs SaveAchievementData.
void SaveGame::ClearAllData(bool saveImmediately) {
    SaveStore& s = instance();
    s.findableData = {};
    s.sessionData = Progression::NewSessionContainer();
    s.achievementData = {};
    s.sessionData.lastResetTime = NowFileTime();
    if (saveImmediately) SaveAllData();
}

// Gives an empty string for a level without a record.
std::string SaveGame::GetLevelSessionDataAsString(std::string_view levelName) {
    const LevelSessionData* r = Record(levelName);
    return r ? SaveFields::ToPrettyJson(*r) : std::string();
}

// ---------------------------------------------------------------- targets
bool SaveGame::HasFindableData(std::string_view level, std::string_view name) {
    return instance().findableData.HasFindableData(level, name) != nullptr;
}

// Level and name alone identify a record; the set is not part of the key. Adding the same pair for
// another set therefore only warns, and the first record keeps its set and its found state.
void SaveGame::AddFindableData(std::string_view level, std::string_view name, Set set) {
    if (HasFindableData(level, name)) {
        vl::Log::Write(vl::LogLevel::Warning,
                       "Tried adding findable data while there is already an entry of this "
                       "findable in the data!",
                       std::string(level) + "/" + std::string(name));
        return;
    }
    FindableData r;
    r.level = std::string(level);
    r.SetSet(set);
    r.name = std::string(name);
    r.found = false;
    instance().findableData.AddFindableData(std::move(r));
}

void SaveGame::SetFindableFound(std::string_view level, std::string_view name, bool found) {
    if (FindableData* r = instance().findableData.HasFindableData(level, name)) {
        r->found = found;
        return;
    }
    vl::Log::Write(vl::LogLevel::Warning,
                   "Tried setting the found state of a target without save data; nothing "
                   "changed.",
                   std::string(level) + "/" + std::string(name));
}

bool SaveGame::GetFindableFound(std::string_view level, std::string_view name) {
    const FindableData* r = instance().findableData.HasFindableData(level, name);
    // The fallback comes from a default-built record, so the default is defined once, in the
    // record type. The level getters below do the same.
    return r ? r->found : FindableData{}.found;
}

// Counts save records, not targets in the scene: with five targets of which three have records and
// two of those are found, this gives 2 and GetFindablesTotalCount gives 3.
int SaveGame::GetFindablesFoundCount(std::string_view levelName, Set set) {
    int n = 0;
    for (auto& r : instance().findableData.findableData)
        if (r.level == levelName && r.IsOfSet(set) && r.found) ++n;
    return n;
}

int SaveGame::GetFindablesTotalCount(std::string_view levelName, Set set) {
    int n = 0;
    for (auto& r : instance().findableData.findableData)
        if (r.level == levelName && r.IsOfSet(set)) ++n;
    return n;
}

void SaveGame::VerifyFindables(std::string_view levelName) {
    // The result tells whether a record changed, which spares rewriting both files on a check that
    // found nothing to do.
    if (Progression::VerifyFindables(instance(), levelName)) SaveAllData();
}

// ---------------------------------------------------------------- levels
SaveGame::LevelSessionData* SaveGame::Record(std::string_view levelName) {
    // Null when the level has no record; callers test it before use.
    return instance().sessionData.GetData(levelName);
}

// `what` is only text for the warning. The null passed back is what makes the setters below leave
// everything alone for an unknown level.
SaveGame::LevelSessionData* SaveGame::RecordOrWarn(std::string_view levelName,
                                                   std::string_view what) {
    LevelSessionData* r = Record(levelName);
    if (!r)
        vl::Log::Write(vl::LogLevel::Warning,
                       "Tried setting " + std::string(what) + " of level " +
                           std::string(levelName) + ", which has no save data; nothing changed.",
                       levelName);
    return r;
}

bool SaveGame::HasLevelSessionData(std::string_view levelName) {
    return Record(levelName) != nullptr;
}

void SaveGame::AddLevelSessionData(std::string_view levelName) {
    // Adding again would put a fresh record beside the real progress, so the existing one is kept
    // untouched.
    if (HasLevelSessionData(levelName)) {
        vl::Log::Write(vl::LogLevel::Warning,
                       "Tried adding level session data while there is already an entry of this "
                       "level in the data!",
                       levelName);
        return;
    }
    instance().sessionData.AddSessionData(Progression::NewLevelRecord(levelName));
}

void SaveGame::SetLevelUnlocked(std::string_view levelName, bool value) {
    if (auto* r = RecordOrWarn(levelName, "unlocked")) r->unlocked = value;
}
bool SaveGame::GetLevelUnlocked(std::string_view levelName) {
    const auto* r = Record(levelName);
    // A level without a record reads the record type's default, not the rule of NewLevelRecord.
    // The first level of a theme gets its unlocked start only once AddLevelSessionData has run for
    // it.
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
    // Uses Record and not RecordOrWarn, so a view for a level without a record is dropped
    // silently.
    LevelSessionData* r = Record(levelName);
    if (!r) return;
    // Both values are checked before either is stored, so a bad one leaves the previous view
    // whole. JSON has no number form for NaN or infinity.
    if (!vl::IsFinite(cameraPosition) || !std::isfinite(orthographicSize)) {
        vl::Log::Write(vl::LogLevel::Warning,
                       "Ignored a camera view with a value that is not a finite number for level " +
                           std::string(levelName),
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
    // The sum is tested as well, because two finite floats can overflow: 3e38 + 3e38 exceeds the
    // float maximum of about 3.4e38 and becomes infinity. Once stored, infinity or NaN would spoil
    // every later addition. A negative finite value passes and lowers the total.
    if (!std::isfinite(timeSpent) || !std::isfinite(r->timeSpent + timeSpent)) {
        vl::Log::Write(
            vl::LogLevel::Warning,
            "Ignored a time spent that is not a finite number for level " + std::string(levelName),
            levelName);
        return;
    }
    r->timeSpent += timeSpent;
}
float SaveGame::GetTimeSpentInLevel(std::string_view levelName) {
    const auto* r = Record(levelName);
    return r ? r->timeSpent : LevelSessionData{}.timeSpent;
}

bool SaveGame::GetLevelCompleted(std::string_view levelName, Set set) {
    return Progression::LevelCompleted(instance(), levelName, set);
}

bool SaveGame::GetSetCompleted(Set set) {
    return Progression::SetCompleted(instance(), set);
}

void SaveGame::VerifyLevels() {
    // Unlike VerifyFindables, this gets no changed flag back and calls no save itself.
    Progression::VerifyLevels(instance());
}

// Target records are kept with their found flag cleared, so a level at 7 of 10 goes to 0 of 10.
// Found and enough-found are cleared for the given set only, but the challenge and camera size
// belong to the whole level and are reset whichever set is given. Unlocked, visited, time spent,
// camera position and the forced all-found flag stay.
void SaveGame::ResetLevel(std::string_view levelName, Set set) {
    SaveStore& s = instance();
    for (auto& t : s.findableData.findableData)
        if (t.level == levelName && t.IsOfSet(set)) t.found = false;
    if (LevelSessionData* r = Record(levelName)) {
        r->challengeCompleted = false;
        r->cameraOrthographicSize = 0;
        r->SetEnoughFound(set, false);
    }
    // Stamped even when the level has no record.
    s.sessionData.lastResetTime = NowFileTime();
}

void SaveGame::SetLastLevel(std::string_view levelName) {
    instance().sessionData.lastLevelName = std::string(levelName);
}
std::string SaveGame::GetLastLevel() {
    return instance().sessionData.lastLevelName;
}
void SaveGame::SetLastTargetSet(Set set) {
    // The set is stored by name, so GetLastTargetSet has to turn the text back through
    // TargetSetFromName.
    instance().sessionData.lastLevelSet = TargetSetName(set);
}
SaveGame::Set SaveGame::GetLastTargetSet() {
    return TargetSetFromName(instance().sessionData.lastLevelSet);
}

// ---------------------------------------------------------------- achievement queue
void SaveGame::AddAchievementToUnlock(std::string_view id) {
    auto& c = instance().achievementData;
    // Queuing an id twice is harmless and logged as information only; the queue holds it once.
    if (c.HasAchievementData(id)) {
        vl::Log::Info("Achievement " + std::string(id) + " already in save file");
        return;
    }
    c.AddAchievementData(AchievementData{std::string(id)});
}
bool SaveGame::HasAchievementData(std::string_view id) {
    return instance().achievementData.HasAchievementData(id);
}
const std::vector<SaveGame::AchievementData>& SaveGame::GetAchievementsToUnlock() {
    // This is the live queue, not a copy. RemoveAchievementData changes the same vector, so a
    // caller must not remove entries while looping over it.
    return instance().achievementData.achievementData;
}
void SaveGame::RemoveAchievementData(std::string_view id) {
    instance().achievementData.RemoveAchievementData(id);
}

// ---------------------------------------------------------------- merging
bool SaveGame::MergeSavedDataFromDisk() {
    vl::Log::Info("Merging data from disk into current save data.");
    // `false` selects the files and `true` the preference store. A half that does not load is
    // passed on as a null pointer; the pointers refer to these locals and are valid only during
    // the call.
    auto fdc = SaveStore::LoadTargets(false);
    auto lsdc = SaveStore::LoadSessions(false);
    return MergeDataIntoCurrentData(fdc ? &*fdc : nullptr, lsdc ? &*lsdc : nullptr);
}

void SaveGame::MergeSavedDataFromPreferenceStore() {
    vl::Log::Info("Merging data from the preference store into current save data.");
    auto fdc = SaveStore::LoadTargets(true);
    auto lsdc = SaveStore::LoadSessions(true);
    MergeDataIntoCurrentData(fdc ? &*fdc : nullptr, lsdc ? &*lsdc : nullptr);
}

bool SaveGame::MergeDataIntoCurrentData(const FindableDataContainer* newFdc,
                                        const LevelSessionDataContainer* newLsdc) {
    SaveStore& s = instance();
    const bool changed = MergeSaveData(s.findableData, s.sessionData, newFdc, newLsdc);
    // Saves even when the merge changed nothing, so earlier unsaved edits reach the files too.
    SaveAllData();
    return changed;
}

// Works on the containers it is given and not on the shared copy, so two copies can be merged
// without loading or saving anything here.
bool SaveGame::MergeSaveData(FindableDataContainer& cur, LevelSessionDataContainer& curL,
                             const FindableDataContainer* newFdc,
                             const LevelSessionDataContainer* newLsdc) {
    return Progression::Merge(cur, curL, newFdc, newLsdc);
}

// ---------------------------------------------------------------- overrides
void SaveGame::ForceAllFoundInLevel(std::string_view levelName) {
    // The overrides edit the shared copy through Progression; no save is called here.
    Progression::ForceAllFoundInLevel(instance(), levelName);
}
void SaveGame::ForceAllFoundUntilLevel(std::string_view levelName) {
    Progression::ForceAllFoundUntilLevel(instance(), levelName);
}
void SaveGame::ForceAllFoundForSet(std::string_view set) {
    Progression::ForceAllFoundForSet(instance(), set);
}
void SaveGame::ReloadGame() {
    Progression::ReloadGame(instance());
}

}  // namespace game
