#pragma once
// Moves its object along a line, jumps back to the start and runs again, with an optional
// random pause between runs; the value is the fraction of the run travelled.
#include "engine/core/ScriptEvent.h"
#include "game/interaction/InteractionRequirement.h"
#include "game/scene/ValueBehaviour.h"

namespace game {

class MovementLoop : public ValueBehaviour {
    VL_TYPE(MovementLoop, ValueBehaviour)
  public:
    float speed = 0.5f;  // units per second
    float speedMultiplier = 1;
    float direction = 0;  // 0 = up, clockwise, in the object's own frame
    float travelDistance = 1;
    float currentDistance = 0;
    MinMax timeAfterLoop{0, 0};
    bool randomOffsetOnStart = false;
    vl::ScriptEvent onStart;
    vl::ScriptEvent onEnd;
    double startTime = 0;  // game time before which it waits
    vl::Transform* myTransform = nullptr;

    static void Reflect(vl::TypeBuilder<MovementLoop>& b);
    void Awake() override;
    void Start() override;
    void Update() override;

    void SetSpeedMultiplier(float m);
    void SelfDestruct();

  private:
    void Move(float distance);
};

}  // namespace game
