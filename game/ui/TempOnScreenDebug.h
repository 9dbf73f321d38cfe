#pragma once
// A development overlay: before its first frame it gives every interface canvas the main
// camera, so that its text can be placed over the level.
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
