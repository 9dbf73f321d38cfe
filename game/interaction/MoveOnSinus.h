#pragma once
// Bobs its object back and forth along one direction on a sine curve; the value is the
// phase 0..1. It moves by the change of the sine each frame, so with moveRelative other
// movers may act on the same object.
#include <limits>

#include "game/scene/ValueBehaviour.h"

namespace vl {
class SpriteRenderer;
}

namespace game {

class MoveOnSinus : public ValueBehaviour {
    VL_TYPE(MoveOnSinus, ValueBehaviour)
  public:
    float loopTime = 3;
    float height = 0.02f;  // full travel
    float angle = 0;       // 0 = up, clockwise
    vl::Vec3 dir{0, 0, 0};
    float startOffset = 0;
    bool addRandomOffset = true;
    bool flipSpriteOnEnds = false;
    bool moveRelative = false;
    vl::Ref<vl::SpriteRenderer> sr;
    bool flippedOnStart = false;
    float speedMultiplier = 1;
    vl::Transform* myTransform = nullptr;
    vl::Vec3 localPosition{0, 0, 0};

    static void Reflect(vl::TypeBuilder<MoveOnSinus>& b);
    void Awake() override;
    void Start() override;
    void Update() override;

    void SetSpeedMultiplier(float mult);
    void SetSpeedMultiplierInverted(float mult);

  private:
    // The sine of the phase the last frame ended on: the next frame's previous sine, as
    // long as nothing else set the value in between.
    float sinePhase_ = std::numeric_limits<float>::quiet_NaN();
    float sineOfPhase_ = 0;
};

}  // namespace game
