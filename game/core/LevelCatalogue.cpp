// The static side of the level manager: catalogue queries, progression rules and the road by
// which every scene is loaded.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/core/LevelManager.h"
#include "game/core/SaveGame.h"
#include "game/core/SceneCover.h"
#include "game/core/Sett.h"
#include "game/core/TargetRegistry.h"
#include "game/save/AchievementManager.h"
#include "game/save/GamePrefs.h"

namespace game {
namespace {

// Taken from the table itself, so it follows when levels are added. It is an int because indices
// are compared with -1.
constexpr int kLevelCount = static_cast<int>(LevelManager::levelSequence.size());

// The index is not checked; callers pass 0 to kLevelCount - 1.
std::string At(int index) {
    return std::string(LevelManager::levelSequence[static_cast<size_t>(index)]);
}

}  // namespace

// ---------------------------------------------------------------- queries
std::string LevelManager::CurrentLevel() {
    vl::World* w = vl::World::Current();
    // Without a world or an active scene the name is empty, which the queries below treat as a
    // scene that is neither a level nor a menu.
    return w && w->activeScene() ? w->activeScene()->name() : std::string();
}

// An exact, case-sensitive comparison. The -1 for an unknown name matters to callers: several of
// them turn it into the first level.
int LevelManager::IndexOf(std::string_view levelName) {
    for (int i = 0; i < kLevelCount; ++i)
        if (levelSequence[static_cast<size_t>(i)] == levelName) return i;
    return -1;
}

bool LevelManager::IsMenuName(std::string_view sceneName) {
    // The text may stand anywhere in the name. A level whose name contained it would be treated as
    // a menu: no interface is laid over it and its camera view is not stored.
    return sceneName.find(menuString) != std::string_view::npos;
}

bool LevelManager::CurrectLevelIsFirstLevel() {
    return CurrentLevel() == levelSequence.front();
}
bool LevelManager::CurrentLevelIsMenu() {
    return IsMenuName(CurrentLevel());
}
bool LevelManager::CurrentLevelIsLastLevel() {
    return CurrentLevel() == levelSequence.back();
}
bool LevelManager::HasLevel(std::string_view levelName) {
    return IndexOf(levelName) >= 0;
}

bool LevelManager::IsUnlockedLevel(std::string_view levelName) {
    // Answers from the catalogue alone: the first level of each theme is open from the start. What
    // the player has unlocked is kept separately in SaveGame. A theme needs at least one level,
    // since its front is read unchecked.
    const int i = IndexOf(levelName);
    if (i < 0) return false;
    for (const Theme& t : themes)
        if (i == t.levels.front()) return true;
    return false;
}

// The pointer leads into the static theme table, so the caller does not own it; null means no such
// name.
const LevelManager::Theme* LevelManager::ThemeByName(std::string_view name) {
    for (const Theme& t : themes)
        if (t.name == name) return &t;
    return nullptr;
}

std::string LevelManager::NextLevel() {
    const int i = IndexOf(CurrentLevel());
    // From a menu or another scene outside the catalogue, the first level comes next.
    if (i < 0) return At(0);
    // Callers never ask past the last level; answer nothing rather than wrap around.
    return i + 1 < kLevelCount ? At(i + 1) : std::string();
}

std::string LevelManager::PreviousLevel() {
    const int i = IndexOf(CurrentLevel());
    // Empty both on the first level (index 0) and outside the catalogue (-1), so callers check
    // before loading.
    return i > 0 ? At(i - 1) : std::string();
}

std::string LevelManager::NextLevel(std::string_view referenceLevel) {
    const int i = IndexOf(referenceLevel);
    if (i < 0) {
        vl::Log::Error("Tried getting a next level based on a reference level (" +
                       std::string(referenceLevel) +
                       ") that's not in the required level sequence!");
        return {};
    }
    // Unlike the version without an argument, this one stops at the end: in a catalogue of five,
    // index 4 gives min(5, 4) = 4, the last level itself.
    return At(std::min(i + 1, kLevelCount - 1));
}

std::string LevelManager::PreviousLevel(std::string_view referenceLevel) {
    const int i = IndexOf(referenceLevel);
    if (i < 0) {
        vl::Log::Error("Tried getting a previous level based on a reference level (" +
                       std::string(referenceLevel) +
                       ") that's not in the required level sequence!");
        return {};
    }
    // Index 0 gives max(-1, 0) = 0, so the first level is its own predecessor here.
    return At(std::max(i - 1, 0));
}

std::string LevelManager::LastLevel() {
    return At(kLevelCount - 1);
}

bool LevelManager::RequireReloadAfterProgressHack() {
    const std::string cur = CurrentLevel();
    return HasLevel(cur) || cur == menuLevelSelection;
}

// ---------------------------------------------------------------- progression
void LevelManager::TargetFound(std::string_view level) {
    // The find must already be marked in the registry, because the count read next has to include
    // it. With three targets needed, the third find brings it to 0 and unlocks the next level.
    bool unlockedNow = false;
    // Exactly 0: this find reached the unlock amount. Finds beyond it unlock nothing again.
    if (TargetRegistry::TargetsLeftForUnlock() == 0) {
        SaveGame::SetLevelEnoughFound(level, true, targetSet);
        UnlockNextLevel(level);
        unlockedNow = true;
    }
    // The achievement service writes its own file at once: what this find earns is reported
    // only once the find is on disk.
    AchievementManager::HeldReports achievements;
    DetermineProgress(level, unlockedNow, false);
    SaveGame::SaveAllData();
    achievements.Release();
}

void LevelManager::UnlockNextLevel() {
    UnlockNextLevel(CurrentLevel());
}

void LevelManager::UnlockNextLevel(std::string_view level) {
    const int i = IndexOf(level);
    // The last level has nothing to unlock. An unknown level passes, as -1 + 1 is 0.
    if (i + 1 >= kLevelCount) return;
    // Outside the catalogue the first level comes next, as for NextLevel().
    const std::string next = At(i < 0 ? 0 : i + 1);
    // The record is made before its flag is set, and only when absent, so existing progress is not
    // replaced. Repeated calls change nothing, which lets callers unlock without asking first.
    if (!SaveGame::HasLevelSessionData(next)) SaveGame::AddLevelSessionData(next);
    if (!SaveGame::GetLevelUnlocked(next)) SaveGame::SetLevelUnlocked(next, true);
}

void LevelManager::ChallengeCompleted() {
    const std::string cur = CurrentLevel();
    // A finished challenge unlocks the next level without looking at the target count. The
    // completion is recorded first because DetermineProgress reads it back from the save data.
    SaveGame::SetLevelChallengeCompleted(cur, true);
    UnlockNextLevel(cur);
    AchievementManager::HeldReports achievements;
    DetermineProgress(cur, true, true);
    SaveGame::SaveAllData();
    achievements.Release();
}

void LevelManager::DetermineProgress(bool unlockedNextLevelNow, bool completedAsChallenge) {
    DetermineProgress(CurrentLevel(), unlockedNextLevelNow, completedAsChallenge);
}

// Chooses what the player is shown after progress, in falling priority: level completed, next
// level just unlocked, targets still missing, or only the button to go on. It judges by the save
// data and the registry, so callers must have recorded their change before.
void LevelManager::DetermineProgress(std::string_view level, bool unlockedNextLevelNow,
                                     bool completedAsChallenge) {
    const TargetSet s = targetSet;
    const int index = IndexOf(level);
    const bool last = index == kLevelCount - 1;
    const bool currentComplete = SaveGame::GetLevelCompleted(level, s);
    const bool nextComplete =
        last ? false : SaveGame::GetLevelCompleted(At(index < 0 ? 0 : index + 1), s);
    const bool setComplete = SaveGame::GetSetCompleted(s);
    // The popup offers the way on only if there is a next level and it is not complete yet.
    const bool goToNextLevel = !nextComplete && !last;

    if (currentComplete) {
        CheckAllAchievements(level);
        // The whole set can only become complete along with a level, so it is checked only here.
        // The screen set below makes the next LoadLevel go through the in-between scene, and the
        // level selection becomes the place where a later start resumes.
        if (setComplete) {
            onOpenPopupForGameCompleted.Publish();
            onShowCreditsNext.Publish();
            AchievementManager::Report(AvailableAchievement::AllTargetsCompleted);
            screenToShow = InBetweenScreen::GameCompleted;
            SaveGame::SetLastLevel(menuLevelSelection);
            return;
        }
        onOpenPopup.Publish(!completedAsChallenge, completedAsChallenge, goToNextLevel);
        onShowLoadLevelButton.Publish();
    } else if (unlockedNextLevelNow) {
        onOpenPopup.Publish(false, false, goToNextLevel);
        onShowLoadLevelButton.Publish();
    } else if (TargetRegistry::TargetsLeftForUnlock() > 0) {
        onShowTargetsLeft.Publish();
    } else {
        // Reached when the next level was unlocked by an earlier find and this level still has
        // targets left: no popup, only the button.
        onShowLoadLevelButton.Publish();
    }
}

void LevelManager::CheckAllAchievements() {
    CheckAllAchievements(CurrentLevel());
}

void LevelManager::CheckAllAchievements(std::string_view level) {
    const int i = IndexOf(level);
    if (i < 0) {
        vl::Log::Warning("level isn't in required level sequence. skipping achievements check.");
        return;
    }
    // The search goes on after a match, so a level listed in several themes counts towards each of
    // them.
    for (const Theme& t : themes)
        if (std::find(t.levels.begin(), t.levels.end(), i) != t.levels.end())
            CheckAchievement(t.levels, t.achievement);
}

void LevelManager::CheckAchievement(std::span<const int> themeArray,
                                    AvailableAchievement achievement) {
    // One incomplete level in the current target set is enough to stop. A theme that was complete
    // before is reported again when one of its levels gets here once more.
    for (int i : themeArray)
        if (!SaveGame::GetLevelCompleted(At(i), targetSet)) return;
    AchievementManager::Report(achievement);
}

// ---------------------------------------------------------------- loading
void LevelManager::LoadLevel(std::string_view levelToLoad, float delay) {
    vl::World* w = vl::World::Current();
    // Only names in the scene list can be loaded; a name is never turned into a path.
    if (!w || levelToLoad.empty() || !w->CanLoad(levelToLoad)) return;
    const std::string leaving = CurrentLevel();

    // Has to run while the old scene is still active, because the view is read from its camera and
    // stored under its name.
    StoreCameraView(true);

    // The last level is where the next start resumes, so passing scenes such as the credits do not
    // replace it. Once the set is complete it stays on the level selection written by
    // DetermineProgress.
    const bool keepLast =
        levelToLoad == menuCredits || levelToLoad == menuInBetween ||
        (levelToLoad == menuLevelSelection && vl::Platform::Family() == vl::PlatformFamily::TvOS) ||
        SaveGame::GetSetCompleted(targetSet);
    if (!keepLast) SaveGame::SetLastLevel(levelToLoad);

    if (vl::Platform::Family() == vl::PlatformFamily::IOS && leaving == showRateGameAfterLevel &&
        Sett::ings && !Sett::ings->eventMode && !Sett::ings->enterpriseInstall) {
        const std::string rated = GamePrefs::GetString(PrefKeys::RatedGame, "1.0");
        const std::string version(vl::Platform::Version());
        // Only the first three characters count: 1.2.0 and 1.2.5 are both "1.2", so a player who
        // rated the one is not asked again in the other.
        if (rated.substr(0, 3) != version.substr(0, 3)) screenToShow = InBetweenScreen::Rate;
    }

    // Copied before the assignment below, because LoadLevelAfterInBetween passes
    // levelToLoadAfterInBetween itself as the argument.
    std::string scene(levelToLoad);
    // The wanted scene is set aside and the in-between scene loaded in its place.
    // LoadLevelAfterInBetween later comes through here again, so screenToShow must be None by
    // then, or it would lead back to the in-between scene.
    if (screenToShow != InBetweenScreen::None) {
        levelToLoadAfterInBetween = scene;
        scene = menuInBetween;
    }
    SceneCover::CoverAndLoad(scene, delay);
}

void LevelManager::LoadScene(std::string_view levelToLoad) {
    // Progress is written before the scenes are replaced. This step neither checks the scene list
    // nor updates the last level; LoadLevel does both.
    SaveGame::SaveAllData();
    if (vl::World* w = vl::World::Current()) w->LoadScene(levelToLoad, vl::LoadSceneMode::Single);
}

void LevelManager::LoadMenu() {
    LoadLevel(menuLevelSelection, 0);
}
void LevelManager::LoadCredits() {
    LoadLevel(menuCredits, 0);
}
void LevelManager::LoadFirstLevel() {
    LoadLevel(levelSequence.front(), 0);
}
void LevelManager::LoadNextLevel(float delay) {
    // The last level leads to the level selection, since NextLevel() would give an empty name
    // there and LoadLevel would ignore it.
    if (CurrentLevelIsLastLevel())
        LoadLevel(menuLevelSelection, delay);
    else
        LoadLevel(NextLevel(), delay);
}
void LevelManager::LoadLevelAfterInBetween() {
    LoadLevel(levelToLoadAfterInBetween, 0);
}

}  // namespace game
