#pragma once
// An object pushed along a line by script events (a drag, a button held down), optionally
// sliding on after the push stops; the value is the position fraction on the line.
#include "game/scene/ValueBehaviour.h"

namespace game {

class SlideManual : public ValueBehaviour {
    VL_TYPE(SlideManual, ValueBehaviour)
  public:
    // Line points for the values 0 and 1, in the parent's units relative to the start.
    vl::Vec2 point0Red{0, 0};
    vl::Vec2 point1Green{0, 0};
    float maxSpeed = 0.5f;  // value change per second at full push
    bool invertedValue = false;
    bool inertia = true;
    float direction = 0;
    vl::Vec3 startLocalPosition{0, 0, 0};
    vl::Vec3 offsetToLine{0, 0, 0};
    bool shouldUpdateValue = false;
    SendValueEvent onValueSet;

    static void Reflect(vl::TypeBuilder<SlideManual>& b);
    void Awake() override;
    void Update() override;

    void SetSliderValue(float val);
    // A push for this frame, -1..1 at full speed.
    void ChangeValue(float direction);
};

}  // namespace game
