/*
 * The component destroys itself in Awake, and OnDestroy clears the shared reference only when it
 * points to this instance.
 */
#include "game/save/SteamManager.h"

namespace game {

void SteamManager::Awake() {
    vl::World::Current()->Destroy(this);
}

void SteamManager::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void SteamManager::SetAchievementUnlocked(std::string_view /*achievementId*/) {}

VL_REGISTER_TYPE(SteamManager)

}  // namespace game
