#pragma once
// Plays a walk cycle on the spot: the character never moves (a treadmill, a figure on a
// moving platform that carries it).
#include "engine/anim/Animator.h"
#include "game/scene/Character.h"

namespace game {

class CharacterFakeWalk : public vl::Behaviour {
    VL_TYPE(CharacterFakeWalk, vl::Behaviour)
  public:
    bool walking = true;
    bool walkingRight = true;
    float speed = 0.2f;
    vl::Ref<vl::Animator> animator;
    int walkDirection = 1;

    static void Reflect(vl::TypeBuilder<CharacterFakeWalk>& b);
    void Awake() override;
    void StartWalking();
    void StopWalking();
    void ToggleWalking();
};

}  // namespace game
