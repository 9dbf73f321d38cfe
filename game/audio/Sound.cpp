/*
 * Hands a sound to SoundManager, either at a world position as an interaction or through the
 * interface.
 */
#include "game/audio/Sound.h"

#include "game/audio/SoundManager.h"

namespace game {

void Sound::PlayInWorld(const glm::vec3& position) const {
    if (!name.empty()) SoundManager::PlaySound(*this, position, true);
}

void Sound::PlayInInterface() const {
    SoundManager::PlayInterfaceSound(*this);
}

}  // namespace game
