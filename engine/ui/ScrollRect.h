#pragma once
// A scroll view: a content rectangle moved inside a viewport by dragging (with inertia and
// elastic edges), by the mouse wheel and by touchpad scrolling, horizontally, vertically
// or both. Snapping scrollers build on it.
#include "engine/core/ScriptEvent.h"
#include "engine/ui/EventSystem.h"

namespace vl {

enum class ScrollMovement { Unrestricted, Elastic, Clamped };
template <>
struct EnumNames<ScrollMovement> {
    static constexpr const char* const kNames[] = {"Unrestricted", "Elastic", "Clamped"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 3;
};

class ScrollRect : public Behaviour, public PointerHandler {
    VL_TYPE(ScrollRect, Behaviour)
  public:
    Ref<RectTransform> content;   // moved; usually a child of the viewport
    Ref<RectTransform> viewport;  // none: this object's own rectangle
    bool horizontal = true;
    bool vertical = true;
    ScrollMovement movementType = ScrollMovement::Elastic;
    float elasticity = 0.1f;  // seconds the content takes to come back inside
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed left after one second
    float scrollSensitivity = 40.0f;  // canvas units per wheel notch
    // Raised when the content moved, with the normalised position along the scroll axis
    // (the vertical one when only scrolling vertically, else the horizontal one).
    ScriptEvent onValueChanged;

    static void Reflect(TypeBuilder<ScrollRect>& b);
    void OnDisable() override;
    void Update() override;

    // 0..1 along each axis: 0 the content's left / bottom edge at the viewport's, 1 its
    // right / top edge at the viewport's. 0 on an axis where the content fits the view.
    Vec2 normalizedPosition();
    void SetNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v);
    void SetVerticalNormalizedPosition(float v);
    // Canvas units per second.
    Vec2 velocity() const { return velocity_; }
    void SetVelocity(Vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = Vec2(0.0f); }
    bool dragging() const { return dragging_; }

    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    bool TakesDrag() const override { return true; }
    bool OnScroll(const PointerEvent& e) override;

  private:
    RectTransform* View() const;
    // Content and view boxes in the viewport's space.
    bool Bounds(Rect2& view, Rect2& contentBox);
    // How far the content must move to be back inside its limits after moving by `delta`.
    Vec2 Offset(Vec2 delta);
    void SetContentPosition(Vec2 p);
    // Takes the position before a first move as the one already reported.
    void Prime();
    void NotifyIfMoved();

    bool dragging_ = false;
    Vec2 pointerStart_{0, 0};
    Vec2 contentStart_{0, 0};
    Vec2 velocity_{0, 0};
    Vec2 lastPosition_{0, 0};
    Vec2 lastNotified_{-1e30f, -1e30f};  // content position last reported
};

}  // namespace vl
