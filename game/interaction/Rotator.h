#pragma once
// Continuous spinning or a swing about the view axis; drivable from a value (a slider, a
// wiggle) through SetRotation.
#include "game/scene/ValueBehaviour.h"

namespace game {

class Rotator : public ValueBehaviour {
    VL_TYPE(Rotator, ValueBehaviour)
  public:
    bool automatic = true;
    bool clockwise = true;
    float loopTime = 1;
    bool offsetByPi = false;
    bool randomOffsetLoopTime = false;
    float spriteAngle = 0;
    // Full width of the swing; 0 spins continuously.
    float sineAngle = 0;
    float baseAngle = 0;
    float rotationT = 0;  // swing phase, radians
    float speed = 1;
    vl::Transform* myTransform = nullptr;
    vl::Quat originalRotation{1, 0, 0, 0};

    static void Reflect(vl::TypeBuilder<Rotator>& b);
    void Awake() override;
    void Start() override;
    void Update() override;

    void SetAutomatic(bool a) { automatic = a; }
    void ToggleAutomatic() { automatic = !automatic; }
    void SetLoopTime(float val);
    void SetSpeed(float val);
    void SetSineAngle(float val);
    // Pose from a value: 0.5 is the rest pose, 0 and 1 the two ends of the swing width.
    void SetRotation(float val);
    void SetRotationInverse(float val) { SetRotation(1 - val); }

  private:
    void Turn(float degrees);
};

}  // namespace game
