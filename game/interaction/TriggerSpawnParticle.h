#pragma once
// Places a short-lived copy of an effect object (a puff, leaves, splashes) where the player
// tapped, but only when no trigger of another object reacted to the same tap: the manager
// never presses it and fires it at the end of a quick tap. The effect is a template copy that
// plays itself: a frame animator on it is started, and a particle emitter that plays on
// waking bursts on its own.
#include <string>

#include "engine/core/World.h"
#include "game/audio/Sound.h"
#include "game/interaction/TriggerBehaviour.h"

namespace game {

class TriggerSpawnParticle : public TriggerBehaviour {
    VL_TYPE(TriggerSpawnParticle, TriggerBehaviour)
  public:
    // Content path of the effect template copied on each spawn.
    std::string objectToSpawn;
    Sound soundOnSpawn{"", false};
    float lifetime = 3;
    float cooldown = 0;
    bool spawnAtInput = true;
    vl::Vec2 spawnPosition{0, 0};
    float spawnRadius = 0.4f;
    float lastTapTime = 0;

    static void Reflect(vl::TypeBuilder<TriggerSpawnParticle>& b);

    bool ShouldBeOnlyObjectTriggered() override { return true; }
    // False within the cooldown; otherwise spawns and answers true.
    bool TriggerQuickTap() override;
    void SpawnParticle();

    // The copy of the last spawn (none once it is gone).
    vl::Ref<vl::GameObject> lastSpawned;

  private:
    vl::Routine ResetValueAfterLifetime();
    bool spawnedOnce_ = false;
};

}  // namespace game
