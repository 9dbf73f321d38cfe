/*
 * Looks up the current world on each call and caches nothing, so code that runs between worlds
 * gets a fallback value.
 */
#include "game/tools/FrameTools.h"

#include "engine/core/World.h"

namespace game {

double FrameTools::Now() {
    const vl::World* w = vl::World::Current();
    return w ? w->time.time : 0.0;
}

float FrameTools::DeltaTime() {
    const vl::World* w = vl::World::Current();
    return w ? static_cast<float>(w->time.deltaTime) : 0.0f;
}

float FrameTools::Random01() {
    vl::World* w = vl::World::Current();
    return w ? w->random.Value() : 0.5f;
}

}  // namespace game
