#pragma once
// An object the player grabs and turns about its pivot by dragging round it; its angle is a
// value for other components. A quick tap gives it a short rock.
//
// Angles are degrees about the view axis, counter-clockwise positive. `currentAngle` is kept
// one turn above the allowed range round the wrapped base angle, which lets an unlimited
// rotor (maxAngles 360) keep turning one way.
#include "game/interaction/TriggerBehaviour.h"

namespace game {

class TriggerRotate : public TriggerBehaviour {
    VL_TYPE(TriggerRotate, TriggerBehaviour)
  public:
    // The controller press marks the previous angle with this until the stick gives one.
    static constexpr float kNoPreviousAngle = -12345;

    float spriteAngle = 0;
    float maxAnglesBase = 0;
    float maxAngles = 90;
    bool centerIsZero = false;
    bool sendValueWhileReleased = false;
    bool sendValueOnEnable = false;
    bool sendValueChange = false;
    SendValueEvent OnRotationChange;

    float currentAngle = 0;
    bool isDragging = false;
    bool isWiggling = false;
    float previousTouchAngle = 0;
    bool insideJoystickDeadzone = true;
    vl::Vec2 touchStart{0, 0};
    vl::Vec2 touchDelta{0, 0};

    static void Reflect(vl::TypeBuilder<TriggerRotate>& b);
    void Start() override;
    void Update() override;

    bool TriggerDown() override;
    bool TriggerUp() override;
    bool TriggerQuickTap() override;

    void SetCurrentValueBasedOnRotation();
    vl::Routine AddDecayingWiggle();

    // Base and half width of the allowed range (the base not wrapped).
    float BaseAngle() const { return spriteAngle + (360 - maxAnglesBase); }
    float HalfRange() const { return maxAngles * 0.5f; }
    // Shortest signed turn from `from` to `to`, in (-180, 180].
    static float DeltaAngle(float from, float to);

  private:
    float PointerAngle();
    void FireRotationChange();
    void ApplyRotation();
};

}  // namespace game
