#pragma once
// Switches its scene object off at creation in a translation build, unless it is meant for
// that build (or runs in the authoring editor and is asked to stay there).
#include "engine/core/World.h"

namespace game {

class SettingsDependentEnabler : public vl::Behaviour {
    VL_TYPE(SettingsDependentEnabler, vl::Behaviour)
  public:
    bool alwaysEnableInEditor = false;
    bool enableIfTranslationBuild = false;

    static void Reflect(vl::TypeBuilder<SettingsDependentEnabler>& b);
    void Awake() override;
};

}  // namespace game
