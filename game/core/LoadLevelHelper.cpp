/*
 * Forwards two reflected operations to LevelManager's static progression calls, but only while a
 * LevelManager instance exists; otherwise each logs a message and does nothing.
 */
#include "game/core/LoadLevelHelper.h"

#include "engine/core/Log.h"
#include "game/core/LevelManager.h"
#include "game/core/SaveGame.h"

namespace game {

void LoadLevelHelper::Reflect(vl::TypeBuilder<LoadLevelHelper>& b) {
    b.Field("loadLevelDelay", &LoadLevelHelper::loadLevelDelay);
    b.Method("LoadNextLevel", &LoadLevelHelper::LoadNextLevel);
    b.Method("FinishChallenge", &LoadLevelHelper::FinishChallenge);
}

void LoadLevelHelper::LoadNextLevel() {
    if (!LevelManager::instance) {
        vl::Log::Info("No LevelManager was found, so we can't load a level!", gameObject());
        return;
    }
    LevelManager::LoadNextLevel(loadLevelDelay);
}

void LoadLevelHelper::FinishChallenge() {
    const std::string level = LevelManager::CurrentLevel();
    // A challenge already recorded as completed ends here, so repeated script events don't
    // complete it twice. The record's existence is tested first, and a level without one goes on.
    if (SaveGame::HasLevelSessionData(level) && SaveGame::GetLevelChallengeCompleted(level)) return;
    if (!LevelManager::instance) {
        vl::Log::Info("No LevelManager was found, so we can't finish this challenge!",
                      gameObject());
        return;
    }
    LevelManager::ChallengeCompleted();
}

VL_REGISTER_TYPE(LoadLevelHelper)

}  // namespace game
