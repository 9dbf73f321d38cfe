#pragma once
// Jitters its object round the place it stood before the first frame, a number of jumps per
// second; the value is the shake strength.
#include "game/scene/ValueBehaviour.h"

namespace game {

class Shaker : public ValueBehaviour {
    VL_TYPE(Shaker, ValueBehaviour)
  public:
    vl::Vec2 shakeIntensity{0.01f, 0.01f};
    int framesPerSecond = 15;
    vl::Vec3 startPosition{0, 0, 0};
    float timer = 0;
    float spf = 1;  // seconds per jump
    vl::Transform* myTransform = nullptr;

    static void Reflect(vl::TypeBuilder<Shaker>& b);
    void Awake() override;
    void Start() override;
    void Update() override;

    void SetShakeIntensity(float val);
};

}  // namespace game
