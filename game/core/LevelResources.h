#pragma once
// Per-level settings a level scene may carry.
#include "engine/core/World.h"

namespace game {

class LevelResources : public vl::Behaviour {
    VL_TYPE(LevelResources, vl::Behaviour)
  public:
    // The component of the level created most recently; may belong to a level already gone,
    // so readers test it.
    static inline vl::Ref<LevelResources> instance;

    bool overrideTargetsToBeFound = false;
    int targetsToBeFound = 0;
    bool noInterface = false;

    static void Reflect(vl::TypeBuilder<LevelResources>& b);
    void Awake() override;
};

}  // namespace game
