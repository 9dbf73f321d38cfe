#pragma once
// A development overlay: before its first frame it asks for every canvas to get the main
// camera (the interface's canvas helper does that when it exists).
#include "engine/core/Event.h"
#include "engine/core/World.h"

namespace game {

class TempOnScreenDebug : public vl::Behaviour {
    VL_TYPE(TempOnScreenDebug, vl::Behaviour)
  public:
    // The object carrying the overlay's text widget (nothing writes to it yet).
    vl::Ref<vl::GameObject> debugText;
    static inline vl::Event<> onStart;

    static void Reflect(vl::TypeBuilder<TempOnScreenDebug>& b);
    void Start() override;
};

}  // namespace game
