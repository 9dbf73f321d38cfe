#pragma once
// A panel that slides between a hidden position (0) and a shown one (1) along easing
// curves: one curve for moving in, one for moving out. The hidden position may be pushed
// outward by the safe-area gap of one screen edge, so that a panel hiding behind a notch
// really leaves the screen. A new move reverses a running one from where it is.
#include "engine/anim/AnimationCurve.h"
#include "engine/core/ScriptEvent.h"
#include "engine/core/World.h"

namespace vl {
class RectTransform;
}

namespace game {

class AnimatableInterfacePanel : public vl::Behaviour {
    VL_TYPE(AnimatableInterfacePanel, vl::Behaviour)
  public:
    enum class Edge { None = 0, Left = 1, Right = 2, Top = 3, Bottom = 4 };

    float animatablePosition = 0;
    vl::Vec2 positionAtZero{0.0f, 0.0f};
    vl::Vec2 positionAtOne{0.0f, 0.0f};
    vl::AnimationCurve curveIn = vl::AnimationCurve::EaseInOut(0, 0, 1, 1);
    vl::AnimationCurve curveOut = vl::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float animationDuration = 0.75f;
    vl::ScriptEvent onStartAnimatingToZero;
    vl::ScriptEvent onStartAnimatingToOne;
    vl::ScriptEvent onPositionAtZero;
    vl::ScriptEvent onPositionAtOne;
    bool animateIn = true;
    bool isAnimating = false;
    Edge safeAreaCompensation = Edge::None;
    vl::Vec2 compensatedPositionAtZero{0.0f, 0.0f};

    static void Reflect(vl::TypeBuilder<AnimatableInterfacePanel>& b);
    void Awake() override;
    void Update() override;

    void AnimateIn();
    void AnimateOut();
    // Jumps to a position between hidden (0) and shown (1).
    void Set(float normalizedPosition);
    // Works out the hidden position again (the safe area may have changed) and re-applies
    // the current position.
    void RecalculatePosition();
    float currentAnimatablePosition() const { return animatablePosition; }
    bool isAtOne() const { return animatablePosition == 1.0f; }
    // The hidden position in use: pushed outward when an edge is compensated.
    vl::Vec2 hiddenPosition() const {
        return safeAreaCompensation == Edge::None ? positionAtZero : compensatedPositionAtZero;
    }

  private:
    vl::RectTransform* Rect();
    vl::Ref<vl::RectTransform> rect_;
};

}  // namespace game

namespace vl {
template <>
struct EnumNames<game::AnimatableInterfacePanel::Edge> {
    static constexpr const char* const kNames[] = {"None", "Left", "Right", "Top", "Bottom"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 5;
};
}  // namespace vl
