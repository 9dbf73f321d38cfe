/*
 * Decides once, on Awake, whether its scene object stays active: two exceptions are tried first,
 * then the running platform is looked up in one shared list. The object is only ever switched off
 * here, not on.
 */
#include "game/core/PlatformDependentEnabler.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/core/Sett.h"

namespace game {

void PlatformDependentEnabler::Reflect(vl::TypeBuilder<PlatformDependentEnabler>& b) {
    b.Field("alwaysEnableInEditor", &PlatformDependentEnabler::alwaysEnableInEditor)
        .Field("enableInTranslationBuild", &PlatformDependentEnabler::enableInTranslationBuild)
        .Field("enableForSpecificPlatforms", &PlatformDependentEnabler::enableForSpecificPlatforms)
        .Field("disableForSpecificPlatforms",
               &PlatformDependentEnabler::disableForSpecificPlatforms)
        .Field("platforms", &PlatformDependentEnabler::platforms);
}

bool PlatformDependentEnabler::RunningPlatformListed() const {
    const std::string_view running = vl::Platform::Identifier();
    // The match is exact and case-sensitive. An empty list matches nothing, so enabling by list
    // then switches the object off everywhere, and disabling by list keeps it everywhere.
    return std::any_of(platforms.begin(), platforms.end(),
                       [&](const std::string& p) { return p == running; });
}

void PlatformDependentEnabler::Awake() {
    if (enableForSpecificPlatforms && disableForSpecificPlatforms)
        vl::Log::Error(
            "Both enableForSpecificPlatforms and disableForSpecificPlatforms are enabled, and "
            "this won't work for the PlatformDependentEnabler.",
            gameObject());
    // Both exceptions return before the lists are read, so they win over them.
    if (Sett::inEditor && alwaysEnableInEditor) return;
    if (enableInTranslationBuild && Sett::ings && Sett::ings->translationBuild) return;
    bool keep = true;
    // With both flags set the enable list decides; with neither, the object stays.
    if (enableForSpecificPlatforms)
        keep = RunningPlatformListed();
    else if (disableForSpecificPlatforms)
        keep = !RunningPlatformListed();
    if (!keep) gameObject()->SetActive(false);
}

VL_REGISTER_TYPE(PlatformDependentEnabler)

}  // namespace game
