#pragma once
// A development overlay: before its first frame it gives every canvas the main camera.
#include "engine/core/World.h"

namespace game {

class TempOnScreenDebug : public vl::Behaviour {
    VL_TYPE(TempOnScreenDebug, vl::Behaviour)
  public:
    // The object carrying the overlay's text widget (nothing writes to it yet).
    vl::Ref<vl::GameObject> debugText;

    static void Reflect(vl::TypeBuilder<TempOnScreenDebug>& b);
    void Start() override;
};

}  // namespace game
