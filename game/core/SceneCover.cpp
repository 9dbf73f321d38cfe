/*
 * Sends a scene change through the cover registered in `current`, or straight to LevelManager
 * without one; derived covers override the Start methods.
 */
#include "game/core/SceneCover.h"

#include "game/core/LevelManager.h"

namespace game {

void SceneCover::CoverAndLoad(std::string_view scene, float delay) {
    if (SceneCover* c = current.get())
        c->StartCoverAndLoad(scene, delay);
    else
        LevelManager::LoadScene(scene);  // nothing to cover: replace the scene at once
}

void SceneCover::CoverNow() {
    if (SceneCover* c = current.get()) c->StartCoverNow();
}

// The base shows nothing, so it ignores the delay and loads at once.
void SceneCover::StartCoverAndLoad(std::string_view scene, float) {
    LevelManager::LoadScene(scene);
}

VL_REGISTER_TYPE(SceneCover)

}  // namespace game
