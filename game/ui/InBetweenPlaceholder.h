#pragma once
// Stands in for the in-between screen until that screen exists: it clears the screen's request
// and leads straight on to the scene that was asked for before it, so a run never stays in the
// in-between scene.
#include "engine/core/World.h"

namespace game {

class InBetweenPlaceholder : public vl::Behaviour {
    VL_TYPE(InBetweenPlaceholder, vl::Behaviour)
  public:
    static void Reflect(vl::TypeBuilder<InBetweenPlaceholder>&) {}
    void Start() override;
};

}  // namespace game
