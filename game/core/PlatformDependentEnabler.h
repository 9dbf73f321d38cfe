#pragma once
// Keeps its scene object only on the platforms it is meant for: an enable list or a disable
// list of the engine's platform identifiers ("linux", "android", "tvos", ...).
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace game {

class PlatformDependentEnabler : public vl::Behaviour {
    VL_TYPE(PlatformDependentEnabler, vl::Behaviour)
  public:
    bool alwaysEnableInEditor = true;
    bool enableInTranslationBuild = false;
    bool enableForSpecificPlatforms = false;
    bool disableForSpecificPlatforms = false;
    std::vector<std::string> platforms;

    static void Reflect(vl::TypeBuilder<PlatformDependentEnabler>& b);
    void Awake() override;

  private:
    bool RunningPlatformListed() const;
};

}  // namespace game
