// The level manager component: start-up restore, reaction to loaded scenes, saving on pause
// and quit, and the development shortcuts.
#include "game/core/LevelManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/RenderComponents.h"
#include "game/core/KeyInput.h"
#include "game/core/SaveGame.h"
#include "game/core/Sett.h"
#include "game/core/TargetRegistry.h"
#include "game/input/PointerCursor.h"

namespace game {

void LevelManager::Awake() {
    vl::World* w = vl::World::Current();
    // A second manager leaves before it adds a listener. Its listenerWorld_ stays null, so its
    // OnDestroy removes nothing.
    if (instance && instance.get() != this) {
        w->Destroy(gameObject());
        return;
    }
    instance = this;
    w->DontDestroyOnLoad(gameObject());
    // Remembered so that OnDestroy can tell whether the world that holds the listener is still the
    // current one.
    listenerWorld_ = w;
    listener_ = w->AddSceneLoadedListener(
        [this](vl::Scene& scene, vl::LoadSceneMode mode) { OnSceneLoaded(scene, mode); });

    SaveGame::VerifyLevels();
    targetSet = SaveGame::GetLastTargetSet();
    if (Sett::inEditor && Sett::ings) targetSet = Sett::ings->targetSetInEditor;

    // Back to where the last run ended: a level or the level selection. The name comes from
    // the file, so it only ever reaches loading through the catalogue and the scene list.
    const std::string last = SaveGame::GetLastLevel();
    const bool known = HasLevel(last) || last == menuLevelSelection;
    const bool allowed = !Sett::inEditor || (Sett::ings && !Sett::ings->playOpenScene);
    // Stays on the open scene if the saved name is unknown, if the editor is set to play the open
    // scene, or if that scene is already the right one.
    if (!known || !allowed || last == CurrentLevel()) return;
    if (w->CanLoad(last)) {
        // OnSceneLoaded uses up this flag on a single notice, so it is set only directly before a
        // load.
        SkipOnSceneLoaded = true;
        w->LoadScene(last, vl::LoadSceneMode::Single);
        return;
    }
    // A catalogue level this build's scene list lacks: staying here would leave the player on
    // the opening scene at every start.
    if (last == menuLevelSelection || !w->CanLoad(menuLevelSelection)) {
        vl::Log::Warning("The last scene played, " + last +
                             ", is not in the scene list, and neither is the level selection; "
                             "staying on the opening scene",
                         gameObject());
        return;
    }
    vl::Log::Warning("The last level played, " + last +
                         ", is not in the scene list; opening the level selection instead",
                     gameObject());
    // The saved name is replaced as well, so once this is saved, a later start goes to the level
    // selection without this detour.
    SaveGame::SetLastLevel(menuLevelSelection);
    if (CurrentLevel() == menuLevelSelection) return;
    SkipOnSceneLoaded = true;
    w->LoadScene(menuLevelSelection, vl::LoadSceneMode::Single);
}

void LevelManager::OnDestroy() {
    if (listenerWorld_ && listenerWorld_ == vl::World::Current())
        listenerWorld_->RemoveSceneLoadedListener(listener_);
    listenerWorld_ = nullptr;
}

void LevelManager::OnSceneLoaded(vl::Scene& /*scene*/, vl::LoadSceneMode mode) {
    if (SkipOnSceneLoaded) {
        SkipOnSceneLoaded = false;
        return;
    }
    // Also keeps this method from setting itself off: the interface scene loaded below is additive
    // and would otherwise ask for another one.
    if (mode == vl::LoadSceneMode::Additive) return;
    if (CurrentLevelIsMenu()) {
        // A level may have hidden the pointer during a grab, and a menu needs it.
        PointerCursor::SetVisible(true);
        return;
    }
    vl::World* w = vl::World::Current();
    w->LoadScene(inGameInterfaceScene, vl::LoadSceneMode::Additive);
    // Custom targets get the interface but leave no trace in the level records.
    if (targetSet == TargetSet::Custom) return;
    const std::string level = CurrentLevel();
    // Only catalogue levels get a record; another scene (the trailer) would only be removed
    // again by the next start's verification.
    if (!HasLevel(level)) return;
    if (!SaveGame::HasLevelSessionData(level)) SaveGame::AddLevelSessionData(level);
    SaveGame::SetLevelVisited(level, true);
    // No level comes before the first one to unlock it, so visiting it does.
    if (CurrectLevelIsFirstLevel()) SaveGame::SetLevelUnlocked(level, true);
}

void LevelManager::Update() {
    DebugShortcuts();
}

void LevelManager::DebugShortcuts() {
    // Every shortcut needs the setting and a held left Ctrl.
    if (!Sett::ings || !Sett::ings->enableDebugShortkeys || !KeyInput::GetKey(SDLK_LCTRL)) return;
    const std::string level = CurrentLevel();
    auto markAll = [](bool found) {
        for (const TargetRegistry::Entry& e : TargetRegistry::Entries())
            TargetRegistry::SetFound(e, found);
    };
    const bool hasTargets = TargetRegistry::RegisteredCount() > 0;

    if (KeyInput::GetKeyDown(SDLK_w)) {
        if (!HasLevel(level)) return;
        if (hasTargets) {
            // With all marks cleared, the count left is the full unlock amount. If that is 3, the
            // first three entries are marked, the count drops to 0, and TargetFound takes its
            // unlocking branch as after a real find.
            markAll(false);
            const int amount = TargetRegistry::TargetsLeftForUnlock();
            vl::Log::Info("unlocking amount of targets: " + std::to_string(amount), gameObject());
            int marked = 0;
            for (const TargetRegistry::Entry& e : TargetRegistry::Entries()) {
                if (marked >= amount) break;
                TargetRegistry::SetFound(e, true);
                ++marked;
            }
            TargetFound(level);
            UnlockNextLevel();
        }
    } else if (KeyInput::GetKeyDown(SDLK_e)) {
        if (!HasLevel(level)) return;
        if (hasTargets) {
            markAll(true);
            TargetFound(level);
        } else {
            // A level without registered targets can only be finished as a challenge.
            ChallengeCompleted();
        }
        UnlockNextLevel();
    } else if (KeyInput::GetKeyDown(SDLK_r)) {
        if (hasTargets) markAll(false);
        if (SaveGame::HasLevelSessionData(level))
            SaveGame::SetLevelChallengeCompleted(level, false);
        // Loading the current level again rebuilds it with the cleared marks.
        LoadLevel(level, 0);
    }

    if (KeyInput::GetKeyDown(SDLK_PERIOD)) {
        // In a menu this opens the first level, because NextLevel() starts there for scenes
        // outside the catalogue.
        if (!CurrentLevelIsLastLevel()) LoadLevel(NextLevel(), 0);
    }
    if (KeyInput::GetKeyDown(SDLK_COMMA)) {
        if (!CurrectLevelIsFirstLevel() && !CurrentLevelIsMenu()) {
            const std::string previous = PreviousLevel();
            if (!previous.empty()) LoadLevel(previous, 0);
        }
    }
    // L is held along with Ctrl, and the digit pressed last triggers the load.
    if (KeyInput::GetKey(SDLK_l)) {
        if (KeyInput::GetKeyDown(SDLK_0)) LoadLevel(menuLevelSelection, 0);
        if (KeyInput::GetKeyDown(SDLK_1)) LoadLevel(trailerScene, 0);
    }
}

void LevelManager::StoreCameraView(bool onlyWhenAViewIsStored) {
    const std::string level = CurrentLevel();
    // Menus have no view worth keeping, and without a record there is nowhere to store one.
    if (CurrentLevelIsMenu() || !SaveGame::HasLevelSessionData(level)) return;
    // A stored size of 0 marks a level that was just reset: its view is not kept.
    if (onlyWhenAViewIsStored && SaveGame::GetLastCameraOrthographicSize(level) == 0) return;
    // Without a main camera nothing is written and the earlier view remains.
    if (auto view = MainCameraView())
        SaveGame::SetCameraData(level, view->position, view->orthographicSize);
}

std::optional<CameraView> LevelManager::MainCameraView() {
    vl::Camera* c = vl::Camera::main();
    if (!c) return std::nullopt;
    return CameraView{c->transform()->position(), c->orthographicSize};
}

void LevelManager::OnApplicationPause(bool paused) {
    if (!paused) return;
    // Passing false stores the view even where the saved size is 0, unlike the call in LoadLevel.
    // A paused app may be ended by a phone's system without a quit notice, so everything is saved
    // now.
    StoreCameraView(false);
    SaveGame::SaveAllData();
}

void LevelManager::OnApplicationQuit() {
    // Quitting saves by the same steps as a pause.
    OnApplicationPause(true);
}

VL_REGISTER_TYPE(LevelManager)

}  // namespace game
