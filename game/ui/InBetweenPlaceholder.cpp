/*
 * Takes the stored scene name, clears it together with the screen request and loads that scene
 * from Start, falling back to the level selection when the name is empty, no world exists or the
 * world can't load it.
 */
#include "game/ui/InBetweenPlaceholder.h"

#include "engine/core/Log.h"
#include "game/core/LevelManager.h"

namespace game {

void InBetweenPlaceholder::Start() {
    LevelManager::screenToShow = InBetweenScreen::None;
    std::string next = LevelManager::levelToLoadAfterInBetween;
    LevelManager::levelToLoadAfterInBetween.clear();
    vl::World* w = vl::World::Current();
    if (next.empty() || !w || !w->CanLoad(next)) {
        vl::Log::Warning(
            "The in-between screen has no scene to lead on to; going to the level selection",
            gameObject());
        next = LevelManager::menuLevelSelection;
    }
    LevelManager::LoadLevel(next, 0);
}

VL_REGISTER_TYPE(InBetweenPlaceholder)

}  // namespace game
