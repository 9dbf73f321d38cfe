#pragma once
// Moves its object at a constant speed along a direction of its own frame, for ever.
#include "engine/core/World.h"

namespace game {

class MoveSimple : public vl::Behaviour {
    VL_TYPE(MoveSimple, vl::Behaviour)
  public:
    float speed = 0.5f;
    vl::Vec3 direction{0, 1, 0};
    vl::Transform* myTransform = nullptr;

    static void Reflect(vl::TypeBuilder<MoveSimple>& b);
    void Awake() override;
    void Update() override;
};

}  // namespace game
