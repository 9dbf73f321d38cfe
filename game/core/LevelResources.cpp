/*
 * Registers the level settings for reflection and, on Awake, publishes the newest component
 * through the static instance.
 */
#include "game/core/LevelResources.h"

#include "engine/core/Log.h"

namespace game {

void LevelResources::Reflect(vl::TypeBuilder<LevelResources>& b) {
    b.Field("overrideTargetsToBeFound", &LevelResources::overrideTargetsToBeFound)
        .Field("targetsToBeFound", &LevelResources::targetsToBeFound)
        .Field("noInterface", &LevelResources::noInterface);
}

void LevelResources::Awake() {
    instance = this;
    // With the override on, a count of zero or less is reported but kept.
    if (overrideTargetsToBeFound && targetsToBeFound <= 0)
        vl::Log::Warning("targetsToBeFound still needs to be set!", gameObject());
}

VL_REGISTER_TYPE(LevelResources)

}  // namespace game
