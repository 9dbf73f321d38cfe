/*
 * Checks the build settings once, on waking, and only ever switches its object off; with no
 * settings object it leaves it alone.
 */
#include "game/core/SettingsDependentEnabler.h"

#include "game/core/Sett.h"

namespace game {

void SettingsDependentEnabler::Reflect(vl::TypeBuilder<SettingsDependentEnabler>& b) {
    b.Field("alwaysEnableInEditor", &SettingsDependentEnabler::alwaysEnableInEditor)
        .Field("enableIfTranslationBuild", &SettingsDependentEnabler::enableIfTranslationBuild);
}

void SettingsDependentEnabler::Awake() {
    if (Sett::inEditor && alwaysEnableInEditor) return;
    // Sett must have woken earlier, since this test is not repeated.
    if (Sett::ings && Sett::ings->translationBuild && !enableIfTranslationBuild)
        gameObject()->SetActive(false);
}

VL_REGISTER_TYPE(SettingsDependentEnabler)

}  // namespace game
