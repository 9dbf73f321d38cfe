#pragma once
// Stretches its object's vertical scale: breathing by itself, or pushed by a control with
// optional inertia. The value is the breath phase (automatic) or the stretch fraction.
#include "game/scene/ValueBehaviour.h"

namespace game {

class Stretcher : public ValueBehaviour {
    VL_TYPE(Stretcher, ValueBehaviour)
  public:
    bool automatic = true;
    float loopTime = 2;
    float multiplier = 1;
    float stretchTime = 2;
    bool inertia = false;
    bool shouldUpdateValue = false;
    float direction = 0;
    float smallest = 1;
    float largest = 2;
    float offset = 0;
    bool randomOffset = false;
    vl::Vec3 lowest{1, 1, 1};
    vl::Vec3 highest{1, 2, 1};
    vl::Transform* myTransform = nullptr;

    static void Reflect(vl::TypeBuilder<Stretcher>& b);
    void Awake() override;
    void Start() override;
    void Update() override;

    void SetScale(float scale);
    // A push for this frame; negative shrinks.
    void ChangeSize(float direction);
    void SetMultiplier(float mult);

  private:
    void Breathe();
    void StepManual(float dt);
};

}  // namespace game
