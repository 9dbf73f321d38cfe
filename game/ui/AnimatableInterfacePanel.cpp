/*
 * Moves a panel's rectangle between two anchored positions over time. AnimateIn and AnimateOut
 * only choose the direction and raise isAnimating; Update then advances animatablePosition each
 * frame and passes it to Set, which runs it through the curve for that direction and places the
 * rectangle. On reaching an end, Update stores the exact end value, stops and fires the matching
 * event.
 */
#include "game/ui/AnimatableInterfacePanel.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Ui.h"
#include "game/tools/FrameTools.h"
#include "game/ui/CanvasHelper.h"

namespace game {

void AnimatableInterfacePanel::Reflect(vl::TypeBuilder<AnimatableInterfacePanel>& b) {
    b.Field("animatablePosition", &AnimatableInterfacePanel::animatablePosition)
        .Field("positionAtZero", &AnimatableInterfacePanel::positionAtZero)
        .Field("positionAtOne", &AnimatableInterfacePanel::positionAtOne)
        .Field("curveIn", &AnimatableInterfacePanel::curveIn)
        .Field("curveOut", &AnimatableInterfacePanel::curveOut)
        .Field("animationDuration", &AnimatableInterfacePanel::animationDuration)
        .Field("onStartAnimatingToZero", &AnimatableInterfacePanel::onStartAnimatingToZero)
        .Field("onStartAnimatingToOne", &AnimatableInterfacePanel::onStartAnimatingToOne)
        .Field("onPositionAtZero", &AnimatableInterfacePanel::onPositionAtZero)
        .Field("onPositionAtOne", &AnimatableInterfacePanel::onPositionAtOne)
        .Field("safeAreaCompensation", &AnimatableInterfacePanel::safeAreaCompensation);
    b.Method("AnimateIn", &AnimatableInterfacePanel::AnimateIn)
        .Method("AnimateOut", &AnimatableInterfacePanel::AnimateOut)
        .Method("Set", &AnimatableInterfacePanel::Set)
        .Method("RecalculatePosition", &AnimatableInterfacePanel::RecalculatePosition);
}

// Looked up on first need rather than in Awake, so Set does not depend on Awake having run.
vl::RectTransform* AnimatableInterfacePanel::Rect() {
    if (!rect_) rect_ = GetComponent<vl::RectTransform>();
    return rect_.get();
}

void AnimatableInterfacePanel::Awake() {
    RecalculatePosition();
}

void AnimatableInterfacePanel::RecalculatePosition() {
    if (safeAreaCompensation != Edge::None) {
        // Starts from positionAtZero each time, so repeated calls do not add the gap twice: with x
        // = -300 and a left gap of 40 the result stays -340. The gap is 0 while no CanvasHelper is
        // registered.
        vl::Vec2 p = positionAtZero;
        switch (safeAreaCompensation) {
            case Edge::Left:
                p.x -= CanvasHelper::GetSafeAreaGap({-1, 0});
                break;
            case Edge::Right:
                p.x += CanvasHelper::GetSafeAreaGap({1, 0});
                break;
            case Edge::Top:
                p.y += CanvasHelper::GetSafeAreaGap({0, 1});
                break;
            case Edge::Bottom:
                p.y -= CanvasHelper::GetSafeAreaGap({0, -1});
                break;
            case Edge::None:
                break;
        }
        compensatedPositionAtZero = p;
    }
    Set(animatablePosition);
}

void AnimatableInterfacePanel::Set(float p) {
    // A NaN must not be stored: adding steps to it leaves NaN, and Update's end tests would never
    // pass.
    if (!std::isfinite(p)) p = 0;
    animatablePosition = p;
    vl::RectTransform* rt = Rect();
    if (!rt) return;
    const vl::AnimationCurve& curve = animateIn ? curveIn : curveOut;
    float t = curve.Evaluate(p);
    if (!std::isfinite(t)) t = 0;
    t = std::clamp(t, 0.0f, 1.0f);
    const vl::Vec2 from = hiddenPosition();
    rt->SetAnchoredPosition(from + (positionAtOne - from) * t);
}

void AnimatableInterfacePanel::AnimateIn() {
    // Invoked before the flags change, so animateIn still holds the previous direction at this
    // point.
    onStartAnimatingToOne.Invoke();
    animateIn = true;
    isAnimating = true;
}

void AnimatableInterfacePanel::AnimateOut() {
    onStartAnimatingToZero.Invoke();
    animateIn = false;
    isAnimating = true;
}

void AnimatableInterfacePanel::Update() {
    if (!isAnimating) return;
    const float dt = static_cast<float>(FrameTools::DeltaTime());
    // With a duration of 0.75 a frame of 0.015 seconds moves 0.02. A duration of 0 or less
    // finishes in one update.
    const float step = animationDuration > 0 ? dt / animationDuration : 1.0f;
    float p = animatablePosition + (animateIn ? step : -step);
    if (animateIn && p >= 1.0f) {
        // The state is settled before the event fires, so a listener that starts the opposite move
        // is not overwritten. The exact 1 is what isAtOne compares against, and positionAtOne is
        // used directly so the panel lands there whatever value the curve ends on.
        isAnimating = false;
        animatablePosition = 1;
        if (vl::RectTransform* rt = Rect()) rt->SetAnchoredPosition(positionAtOne);
        onPositionAtOne.Invoke();
        return;
    }
    if (!animateIn && p <= 0.0f) {
        isAnimating = false;
        animatablePosition = 0;
        if (vl::RectTransform* rt = Rect()) rt->SetAnchoredPosition(hiddenPosition());
        onPositionAtZero.Invoke();
        return;
    }
    Set(p);
}

VL_REGISTER_TYPE(AnimatableInterfacePanel)

}  // namespace game
