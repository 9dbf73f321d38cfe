#pragma once
// The game's scroller for lists of pages or cards (the level-selection themes, the targets
// strip). One content rectangle moves along one axis under the finger or the mouse, may be
// dragged past its ends against a rubber band, and after release glides (eased) until the
// item nearest the viewport's centre sits exactly in the centre. A quick tap on an item
// centres it and reports it; a controller's secondary stick steps from item to item (with
// auto-repeat), the mouse wheel steps one item per notch, and the touch surface of a TV
// remote drags it. Items are the content's active children.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/ScriptEvent.h"
#include "engine/core/World.h"

namespace vl {
class Button;
class Camera;
class RectTransform;
}  // namespace vl

namespace game {

class ScrollViewSnappable : public vl::Behaviour {
    VL_TYPE(ScrollViewSnappable, vl::Behaviour)
  public:
    static inline vl::Ref<ScrollViewSnappable> instance;

    static constexpr float glideDuration = 0.3f;
    static constexpr float repeatGlideDuration = 0.1f;
    static constexpr float repeatDelay = 0.75f;
    static constexpr float rubberBandFactor = 0.55f;

    vl::Ref<vl::RectTransform> viewport;
    vl::Ref<vl::RectTransform> content;
    vl::Ref<vl::RectTransform> window;
    vl::Ref<vl::Camera> cam;
    bool scrollingEnabled = true;
    bool scrollHorizontally = true;
    bool enableMouseScrolling = false;
    bool enableSecondaryControls = false;
    // Authored callbacks; a dynamic call receives the item (an object argument).
    vl::ScriptEvent OnRectCentered;
    vl::ScriptEvent OnRectQuickTap;
    // The same two reports for code.
    vl::Event<vl::RectTransform*> onRectCentered;
    vl::Event<vl::RectTransform*> onRectQuickTap;

    bool snapping = false;
    vl::Vec2 contentTouchEndPosition{0.0f, 0.0f};
    float touchEndTime = 0;
    vl::Vec2 contentRetreatPosition{0.0f, 0.0f};
    bool snapToClosestContentChild = true;
    bool requireControllerReset = false;
    float controllerStartSnapTime = -1;
    float controllerLastSnapTime = 0;
    bool isDragging = false;
    vl::Vec2 touchStartLocalInRect{0.0f, 0.0f};
    vl::Vec2 contentTouchStartPosition{0.0f, 0.0f};
    float overshot = 0;
    vl::Ref<vl::RectTransform> rectClosestToCenter;
    float retreatSpeed = glideDuration;
    std::vector<vl::Ref<vl::Button>> buttonsInScrollView;

    static void Reflect(vl::TypeBuilder<ScrollViewSnappable>& b);
    void Awake() override;
    void OnDisable() override;
    void Update() override;

    void ToggleScrolling(bool enable) { scrollingEnabled = enable; }
    void SnapToRectClosestToCenter(bool invokeOnRectCentered);
    void AnimateTo(vl::RectTransform* item);
    void AnimateTo(int index);
    void SetTo(vl::RectTransform* item);
    void SetTo(int index);
    vl::RectTransform* GetRectClosestToCenter();
    void AnimateScrollToNeightbor(bool left);

    // Where the pivot of `inside` lies in `outside`'s own space, measured from the centre of
    // `outside`'s rectangle.
    vl::Vec2 GetRectInRectPosition(const vl::RectTransform& inside,
                                   const vl::RectTransform& outside) const;
    vl::RectTransform* GetRectActiveNeightbor(vl::RectTransform* start, bool left) const;
    bool HasMultipleActiveChildren() const;

  private:
    float Axis(vl::Vec2 v) const { return scrollHorizontally ? v.x : v.y; }
    vl::Vec2 OnAxis(float v) const {
        return scrollHorizontally ? vl::Vec2{v, 0.0f} : vl::Vec2{0.0f, v};
    }
    void SetContentPosition(vl::Vec2 p);
    void SnapAfterRelease();
    void CollectButtons();
    void SetButtonsInteractable(bool interactable);
    void RaiseCentered(vl::RectTransform* item);
    void RaiseQuickTap(vl::RectTransform* item);
    void PointerStep();
    void RemoteStep();
    void StickStep();
    void DragStep(bool controller);
    void GlideStep();
    vl::RectTransform* TappedChild() const;
    // The item the running glide centres.
    vl::Ref<vl::RectTransform> glideTarget_;
    std::vector<vl::Button*> buttonScratch_;
    bool buttonsDisabled_ = false;
    bool remoteTouching_ = false;
};

}  // namespace game
