#pragma once
// Something the player drags along a straight line fixed in the world at level start: a gate,
// a drawer, a lever. Its place along the line is its value (0 to 1, or -1 to 1 with 0 in the
// middle), sent every dragged frame; it can snap to the middle, glide back to rest after a
// delay, and jiggle along its line on a quick tap.
#include "game/interaction/TriggerBehaviour.h"

namespace game {

class TriggerSlider : public TriggerBehaviour {
    VL_TYPE(TriggerSlider, TriggerBehaviour)
  public:
    vl::Vec2 maxPosition{0, 1};
    vl::Vec2 minPosition{0, 0};
    bool centerIsZero = false;
    bool snapToZeroIfClose = true;
    bool sendValueWhileReleased = false;
    bool invertedControls = false;
    SendValueEvent OnSliderChange;
    bool animateBackToZero = false;
    float backToZeroDelay = 5;
    vl::Vec3 animateBackStart{0, 0, 0};
    float animateBackT = 0;
    vl::Vec3 max{0, 0, 0};
    vl::Vec3 min{0, 0, 0};
    float minMaxMagnitude = 0;
    bool isDragging = false;
    bool isWiggling = false;
    float lastDraggingTime = 0;
    vl::Vec2 touchStart{0, 0};
    vl::Vec2 touchDelta{0, 0};
    vl::Vec3 offsetToTouch{0, 0, 0};
    vl::Vec3 offsetToLine{0, 0, 0};
    bool isDraggable = true;

    static void Reflect(vl::TypeBuilder<TriggerSlider>& b);
    void Start() override;
    void Update() override;

    bool TriggerDown() override;
    bool TriggerUp() override;
    bool TriggerQuickTap() override;
    void EnableDraggable(bool enable) { isDraggable = enable; }
    void SetCurrentValueBasedOnPosition();
    vl::Routine AddDecayingWiggle();

    // The point of the segment nearest to p, in the plane (depth of min). A segment of no
    // length is its one point.
    vl::Vec3 ClosestOnSegment(const vl::Vec3& p) const;
    vl::Vec3 SliderPoint() const;

  private:
    void PlaceAt(const vl::Vec3& pointOnSegment);
    vl::Vec3 Middle() const { return min + (max - min) * 0.5f; }
    bool SnapsToMiddle() const;
};

}  // namespace game
