#pragma once
// Swims a character to and fro along a line path: only head and arms show above the water,
// and at each end it floats still for a moment before it turns.
#include "game/scene/Character.h"
#include "game/scene/LinePath.h"

namespace game {

class CharacterSwimmer : public vl::Behaviour {
    VL_TYPE(CharacterSwimmer, vl::Behaviour)
  public:
    vl::Ref<LinePath> path;
    bool swimming = true;
    float speed = 0.2f;
    bool pause = false;
    double unpauseTime = 0;  // seconds of game time
    vl::Ref<Character> character;

    static void Reflect(vl::TypeBuilder<CharacterSwimmer>& b);
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // "Idle" while paused or still, otherwise the swim of the heading.
    const char* AnimationState() const;
    void UpdateAnimation();

  private:
    MoverWarnings warnings_;
};

}  // namespace game
