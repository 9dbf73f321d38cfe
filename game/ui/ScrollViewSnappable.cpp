/*
 * Update runs one input step per frame, chosen by input type and platform: pointer and wheel, TV
 * remote, or stick. That step begins or ends a drag, or asks for the next item. While isDragging
 * is set, DragStep places the content from its position at the press plus the distance moved; on
 * release the nearest item becomes the target of a glide. AnimateTo records start, target and
 * time, and GlideStep carries the content there while snapping is set and no drag holds it. Target
 * positions are computed on one axis, with the other coordinate zero.
 */
#include "game/ui/ScrollViewSnappable.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Ui.h"
#include "game/core/ApplicationManager.h"
#include "game/input/Inp.h"
#include "game/tools/FrameTools.h"

namespace game {
namespace {

// The "Zoom" axis reads one per wheel notch (fractions from touchpads): half a notch steps,
// and the wheel counts as resting below a tenth of one.
constexpr float kWheelStep = 0.5f;
constexpr float kWheelRest = 0.1f;
// A step needs more than 0.2 and a release less than 0.1, so a stick trembling around either value
// does not step again and again.
constexpr float kStickStep = 0.2f;
constexpr float kStickRest = 0.1f;
constexpr float kRemoteDragFactor = 0.3f;

bool Inside(const vl::Rect2& r, vl::Vec2 p) {
    return p.x >= r.min.x && p.x <= r.max.x && p.y >= r.min.y && p.y <= r.max.y;
}

float Now() {
    return static_cast<float>(FrameTools::Now());
}

}  // namespace

void ScrollViewSnappable::Reflect(vl::TypeBuilder<ScrollViewSnappable>& b) {
    b.Field("viewport", &ScrollViewSnappable::viewport)
        .Field("content", &ScrollViewSnappable::content)
        .Field("window", &ScrollViewSnappable::window)
        .Field("cam", &ScrollViewSnappable::cam)
        .Field("scrollingEnabled", &ScrollViewSnappable::scrollingEnabled)
        .Field("scrollHorizontally", &ScrollViewSnappable::scrollHorizontally)
        .Field("enableMouseScrolling", &ScrollViewSnappable::enableMouseScrolling)
        .Field("enableSecondaryControls", &ScrollViewSnappable::enableSecondaryControls)
        .Field("OnRectCentered", &ScrollViewSnappable::OnRectCentered)
        .Field("OnRectQuickTap", &ScrollViewSnappable::OnRectQuickTap)
        .Field("snapToClosestContentChild", &ScrollViewSnappable::snapToClosestContentChild);
    b.Method("ToggleScrolling", &ScrollViewSnappable::ToggleScrolling)
        .Method("SnapToRectClosestToCenter", &ScrollViewSnappable::SnapToRectClosestToCenter)
        .Method("AnimateScrollToNeightbor", &ScrollViewSnappable::AnimateScrollToNeightbor)
        .Method("AnimateToIndex",
                static_cast<void (ScrollViewSnappable::*)(int)>(&ScrollViewSnappable::AnimateTo))
        .Method("SetToIndex",
                static_cast<void (ScrollViewSnappable::*)(int)>(&ScrollViewSnappable::SetTo))
        .Method("AnimateTo", static_cast<void (ScrollViewSnappable::*)(vl::RectTransform*)>(
                                 &ScrollViewSnappable::AnimateTo))
        .Method("SetTo", static_cast<void (ScrollViewSnappable::*)(vl::RectTransform*)>(
                             &ScrollViewSnappable::SetTo));
}

// ---------------------------------------------------------------- lifecycle

void ScrollViewSnappable::Awake() {
    instance = this;
    if (!viewport) viewport = GetComponent<vl::RectTransform>();
    if (!cam) {
        vl::Canvas* canvas = gameObject()->GetComponentInParent<vl::Canvas>(true);
        cam = canvas && canvas->worldCamera ? canvas->worldCamera.get() : vl::Camera::main();
    }
    // On tvOS no input begins a movement until ToggleScrolling(true) is called after this.
    if (vl::Platform::Family() == vl::PlatformFamily::TvOS) scrollingEnabled = false;
    CollectButtons();
    if (!content) vl::Log::Warning("ScrollViewSnappable has no content to scroll.", gameObject());
}

void ScrollViewSnappable::OnDisable() {
    // A glide under way stays pending and goes on when the scroller is enabled again.
    isDragging = false;
    remoteTouching_ = false;
}

void ScrollViewSnappable::Update() {
    const bool controller = ApplicationManager::currentInputType == InputType::Controller;
    if (!controller) {
        PointerStep();
    } else if (vl::Platform::Family() == vl::PlatformFamily::TvOS) {
        RemoteStep();
    } else {
        StickStep();
    }
    if (isDragging) DragStep(controller);
    // The input step ran first, so a press stops the glide in the same frame and a release can
    // begin one. The press only holds the glide back: snapping stays set.
    if (snapping && !isDragging) GlideStep();
}

// ---------------------------------------------------------------- input

void ScrollViewSnappable::PointerStep() {
    Inp* in = Inp::ut();
    vl::RectTransform* vp = viewport.get();
    vl::RectTransform* ct = content.get();
    if (!in || !vp || !ct) return;
    if (scrollingEnabled && in->firstDown() && in->isOverUI()) {
        vl::Vec2 local;
        if (vp->ScreenPointToLocalPoint(in->firstPosition(), local) && Inside(vp->rect(), local)) {
            isDragging = true;
            // Items added after creation (a strip's entries) carry buttons too.
            CollectButtons();
            // Both origins stay fixed for the whole drag. DragStep measures from them each frame,
            // so rounding does not add up.
            touchStartLocalInRect = local;
            contentTouchStartPosition = ct->anchoredPosition();
        }
    }
    if (isDragging && in->firstUp()) {
        isDragging = false;
        if (in->firstQuickTap()) {
            if (vl::RectTransform* child = TappedChild()) {
                AnimateTo(child);
                RaiseQuickTap(child);
            }
        } else {
            SnapAfterRelease();
            SetButtonsInteractable(true);
            if (vl::EventSystem* es = vl::EventSystem::current.get())
                es->SetSelectedGameObject(nullptr);
        }
    }
    if (isDragging || !scrollingEnabled || !enableMouseScrolling) return;
    const float z = vl::Input::Actions().GetAxis("Zoom");
    // AnimateScrollToNeightbor sets requireControllerReset, which blocks further steps until the
    // wheel rests or repeatDelay has passed. After a step at 10.0 s a wheel held at 1 steps again
    // just after 10.75 s, as the block is lifted before the test below.
    if (requireControllerReset &&
        (std::fabs(z) < kWheelRest || Now() > controllerLastSnapTime + repeatDelay))
        requireControllerReset = false;
    if (std::fabs(z) > kWheelStep && !requireControllerReset) AnimateScrollToNeightbor(z <= 0);
}

// The remote gives movements and no place on the list, so the drag begins at zero and
// touchStartLocalInRect gathers the scaled movements; DragStep then reads it as the whole
// distance. Three frames of 20 units after the first touch make 3 * 20 * 0.3 = 18.
void ScrollViewSnappable::RemoteStep() {
    Inp* in = Inp::ut();
    vl::RectTransform* ct = content.get();
    if (!in || !ct) return;
    if (scrollingEnabled && in->any()) {
        if (!remoteTouching_) {
            remoteTouching_ = true;
            isDragging = true;
            touchStartLocalInRect = {0.0f, 0.0f};
            contentTouchStartPosition = ct->anchoredPosition();
        } else {
            touchStartLocalInRect += in->DeltaPosition(0) * kRemoteDragFactor;
        }
        return;
    }
    // Reached when the finger has lifted, and also when scrolling is switched off during a touch,
    // which therefore ends like a release.
    if (!remoteTouching_) return;
    remoteTouching_ = false;
    // SetTo may have ended the drag while the finger was still down; its position must then stand,
    // without a snap.
    if (isDragging) {
        isDragging = false;
        SnapAfterRelease();
    }
}

void ScrollViewSnappable::StickStep() {
    if (!scrollingEnabled || !enableSecondaryControls || !HasMultipleActiveChildren()) return;
    const float a = vl::Input::Actions().GetAxisRaw(scrollHorizontally ? "UIHorizontalSecondary"
                                                                       : "UIVerticalSecondary");
    const float now = Now();
    // Timing of a held stick: the first step at 0 s glides for 0.3 s. The second waits until both
    // 0.75 s since the run began and 0.35 s since the last step have passed, so it comes just
    // after 0.75 s. From then on retreatSpeed is 0.1 and steps follow about every 0.15 s.
    if (requireControllerReset) {
        if (std::fabs(a) < kStickRest) {
            retreatSpeed = glideDuration;
            controllerStartSnapTime = -1;
            requireControllerReset = false;
        } else if (now > controllerStartSnapTime + repeatDelay &&
                   now > controllerLastSnapTime + retreatSpeed + 0.05f) {
            // Held long enough: auto-repeat with quicker glides.
            retreatSpeed = repeatGlideDuration;
            requireControllerReset = false;
        }
    }
    if (std::fabs(a) > kStickStep && !requireControllerReset) AnimateScrollToNeightbor(a <= 0);
}

void ScrollViewSnappable::DragStep(bool controller) {
    vl::RectTransform* vp = viewport.get();
    vl::RectTransform* ct = content.get();
    if (!vp || !ct) return;
    float d = 0;
    Inp* in = Inp::ut();
    if (controller) {
        d = Axis(touchStartLocalInRect);
    } else {
        vl::Vec2 local;
        if (!in || !vp->ScreenPointToLocalPoint(in->firstPosition(), local)) return;
        d = Axis(local) - Axis(touchStartLocalInRect);
    }
    if (d == 0) return;
    // A press that became a drag must not press the button of the card it started on.
    if (!controller && in && in->firstIsPastQuickTap() && !buttonsDisabled_)
        SetButtonsInteractable(false);

    float p = Axis(contentTouchStartPosition) + d;
    // The content's edges are taken as p - h and p + h, which holds for a pivot in its middle.
    // Without a window both limits are 0.
    const float h = Axis(ct->rect().Size()) * 0.5f;
    float lo = 0, hi = 0;
    if (const vl::RectTransform* w = window.get()) {
        // Canvas units run up as they run right, so one rule serves both axes: the content's
        // lower edge may come up to the window's lower offset, its upper edge down to the upper.
        lo = Axis(w->offsetMin());
        hi = Axis(w->offsetMax());
    }
    // Only the end toward which the drag runs is tested. With h = 500, lo = -200 and p = 340 the
    // lower edge stands at -160, so overshot is 40; at the other end it is negative.
    if (d > 0 && lo < p - h)
        overshot = p - h - lo;
    else if (d < 0 && hi > p + h)
        overshot = p + h - hi;
    else
        overshot = 0;
    if (overshot != 0) {
        // The shown overshoot grows ever more slowly and never reaches half the viewport.
        const float H = Axis(vp->rect().Size()) * 0.5f;
        // With overshot 40 and a viewport 400 long, H is 200 and x is 22, so shown is 200 * 22 /
        // 222, about 19.8, and p goes from 340 to about 319.8.
        const float x = std::fabs(overshot) * rubberBandFactor;
        const float shown = H + x > 0 ? H * x / (H + x) : 0.0f;
        p = p - overshot + std::copysign(shown, overshot);
    }
    SetContentPosition(OnAxis(p));

    // Reported when the nearest item changes, not on every frame. Glides do not pass here, so they
    // report nothing on the way.
    vl::RectTransform* nearest = GetRectClosestToCenter();
    if (nearest && nearest != rectClosestToCenter.get()) {
        rectClosestToCenter = nearest;
        RaiseCentered(nearest);
    }
}

void ScrollViewSnappable::GlideStep() {
    vl::RectTransform* ct = content.get();
    if (!ct) {
        snapping = false;
        return;
    }
    // retreatSpeed is a duration in seconds; zero or less falls back to glideDuration.
    const float span = retreatSpeed > 0 ? retreatSpeed : glideDuration;
    // Progress comes from the clock rather than from counted frames, so a glide resumed after a
    // long pause lands at once.
    const float t = std::clamp((Now() - touchEndTime) / span, 0.0f, 1.0f);
    if (t >= 1.0f) {
        // Exactly on the target: the eased sum may miss it by a rounding step.
        SetContentPosition(contentRetreatPosition);
        snapping = false;
        return;
    }
    // Smooth start and stop: a quarter of the time gives 0.0625 * 2.5, about 0.16 of the way, and
    // half the time gives half.
    const float e = t * t * (3.0f - 2.0f * t);
    const vl::Vec2 p =
        contentTouchEndPosition + (contentRetreatPosition - contentTouchEndPosition) * e;
    SetContentPosition(p);
    if (p == contentRetreatPosition) snapping = false;
}

// ---------------------------------------------------------------- operations

void ScrollViewSnappable::SnapToRectClosestToCenter(bool invokeOnRectCentered) {
    vl::RectTransform* nearest = GetRectClosestToCenter();
    if (!nearest) return;
    AnimateTo(nearest);
    // Reported as the glide begins, not when the item arrives.
    if (invokeOnRectCentered) RaiseCentered(nearest);
}

namespace {
// Where the content must stand for `item` to sit on the viewport's centre, on the axis.
float CentringPosition(const ScrollViewSnappable& s, vl::RectTransform& ct, vl::RectTransform& vp,
                       vl::RectTransform& item, bool horizontal) {
    // Children added or resized since the last layout would otherwise be measured at their old
    // places.
    vl::LayoutRebuilder::ForceRebuildLayoutImmediate(&ct);
    // An item 120 to the right of the centre with the content at -300 gives -420. The offset is
    // taken in the viewport's space and subtracted from anchoredPosition as it is, so the two must
    // share scale and direction.
    const vl::Vec2 offset = s.GetRectInRectPosition(item, vp) - vp.rect().Center();
    return horizontal ? ct.anchoredPosition().x - offset.x : ct.anchoredPosition().y - offset.y;
}
}  // namespace

// May be called during a glide: the new one starts from where the content stands now, so it turns
// without a jump. A null item changes nothing.
void ScrollViewSnappable::AnimateTo(vl::RectTransform* item) {
    vl::RectTransform* ct = content.get();
    vl::RectTransform* vp = viewport.get();
    if (!item || !ct || !vp) return;
    contentRetreatPosition = OnAxis(CentringPosition(*this, *ct, *vp, *item, scrollHorizontally));
    contentTouchEndPosition = ct->anchoredPosition();
    touchEndTime = Now();
    snapping = true;
    glideTarget_ = item;
}

void ScrollViewSnappable::AnimateTo(int index) {
    if (vl::RectTransform* ct = content.get()) AnimateTo(ct->GetChild(index));
}

// Jumps without a glide, ends a running drag or glide and raises no event. Storing
// rectClosestToCenter keeps the next drag from reporting the item that is already centred.
void ScrollViewSnappable::SetTo(vl::RectTransform* item) {
    vl::RectTransform* ct = content.get();
    vl::RectTransform* vp = viewport.get();
    if (!item || !ct || !vp) return;
    snapping = false;
    isDragging = false;
    const vl::Vec2 p = OnAxis(CentringPosition(*this, *ct, *vp, *item, scrollHorizontally));
    contentRetreatPosition = p;
    SetContentPosition(p);
    rectClosestToCenter = item;
}

void ScrollViewSnappable::SetTo(int index) {
    if (vl::RectTransform* ct = content.get()) SetTo(ct->GetChild(index));
}

vl::RectTransform* ScrollViewSnappable::GetRectClosestToCenter() {
    vl::RectTransform* ct = content.get();
    vl::RectTransform* vp = viewport.get();
    if (!ct || !vp) return nullptr;
    vl::RectTransform* best = nullptr;
    float bestDistance = 0;
    const vl::Vec2 centre = vp->rect().Center();
    for (int i = 0; i < ct->childCount(); ++i) {
        vl::RectTransform* child = ct->GetChild(i);
        if (!child || !child->gameObject()->activeSelf()) continue;
        const float distance = std::fabs(Axis(GetRectInRectPosition(*child, *vp) - centre));
        // The strict comparison lets the earlier sibling win a tie: distances 80, 30 and 30 choose
        // the second item.
        if (!best || distance < bestDistance) {
            best = child;
            bestDistance = distance;
        }
    }
    return best;
}

void ScrollViewSnappable::AnimateScrollToNeightbor(bool left) {
    requireControllerReset = true;
    // A step during a glide goes on from the item being glided to: the nearest one may still
    // be the one the last step left, and a quick second notch would be lost.
    vl::RectTransform* start = snapping && glideTarget_ && glideTarget_->gameObject()->activeSelf()
                                   ? glideTarget_.get()
                                   : GetRectClosestToCenter();
    vl::RectTransform* target = GetRectActiveNeightbor(start, left);
    // start comes back when there is no neighbour, and also when it is null, so target is a real
    // item below.
    if (target == start) return;
    const float now = Now();
    if (controllerStartSnapTime == -1) controllerStartSnapTime = now;
    controllerLastSnapTime = now;
    AnimateTo(target);
    RaiseQuickTap(target);
}

vl::Vec2 ScrollViewSnappable::GetRectInRectPosition(const vl::RectTransform& inside,
                                                    const vl::RectTransform& outside) const {
    // The result is a point in the local space of outside; callers subtract the centre of its
    // rectangle to get the distance from the middle.
    const vl::Vec3 world = inside.transform()->position();
    const vl::Vec3 local = outside.transform()->InverseTransformPoint(world);
    return {local.x, local.y};
}

vl::RectTransform* ScrollViewSnappable::GetRectActiveNeightbor(vl::RectTransform* start,
                                                               bool left) const {
    vl::RectTransform* ct = content.get();
    if (!start || !ct) return start;
    const int step = left ? -1 : 1;
    // Inactive siblings are passed over: from 1, with 2 inactive, a step to the right gives 3. At
    // the end of the list the start itself is returned.
    for (int i = start->GetSiblingIndex() + step; i >= 0 && i < ct->childCount(); i += step) {
        vl::RectTransform* child = ct->GetChild(i);
        if (child && child->gameObject()->activeSelf()) return child;
    }
    return start;
}

bool ScrollViewSnappable::HasMultipleActiveChildren() const {
    const vl::RectTransform* ct = content.get();
    if (!ct || ct->childCount() < 2) return false;
    int active = 0;
    for (int i = 0; i < ct->childCount(); ++i)
        if (const vl::RectTransform* child = ct->GetChild(i))
            if (child->gameObject()->activeSelf() && ++active > 1) return true;
    return false;
}

// ---------------------------------------------------------------- helpers

void ScrollViewSnappable::SetContentPosition(vl::Vec2 p) {
    // Moved now, without a new layout of the canvas: drawing and hit tests read the
    // transforms at the next sync.
    if (vl::RectTransform* ct = content.get()) ct->SetAnchoredPositionWithoutLayout(p);
}

void ScrollViewSnappable::SnapAfterRelease() {
    // With snapping to items turned off the content rests where it was let go, unless it was
    // pulled past an end and has to come back.
    if (!snapToClosestContentChild && overshot == 0) return;
    // The literal 0 matches the int overload exactly, so the fallback, reached when no child is
    // active, goes by index and not through a null pointer.
    if (vl::RectTransform* nearest = GetRectClosestToCenter())
        AnimateTo(nearest);
    else
        AnimateTo(0);
}

void ScrollViewSnappable::CollectButtons() {
    buttonScratch_.clear();
    gameObject()->GetComponentsInChildren(buttonScratch_, true);
    // Held as Ref, because a button may be destroyed before the release that switches it on again.
    buttonsInScrollView.clear();
    for (vl::Button* button : buttonScratch_) buttonsInScrollView.emplace_back(button);
}

void ScrollViewSnappable::SetButtonsInteractable(bool interactable) {
    buttonsDisabled_ = !interactable;
    for (const auto& ref : buttonsInScrollView)
        if (vl::Button* b = ref.get()) b->interactable = interactable;
}

void ScrollViewSnappable::RaiseCentered(vl::RectTransform* item) {
    OnRectCentered.InvokeObject(item);
    onRectCentered.Publish(item);
}

void ScrollViewSnappable::RaiseQuickTap(vl::RectTransform* item) {
    OnRectQuickTap.InvokeObject(item);
    onRectQuickTap.Publish(item);
}

vl::RectTransform* ScrollViewSnappable::TappedChild() const {
    Inp* in = Inp::ut();
    vl::RectTransform* ct = content.get();
    if (!in || !ct) return nullptr;
    for (int i = 0; i < ct->childCount(); ++i) {
        vl::RectTransform* child = ct->GetChild(i);
        if (!child || !child->gameObject()->activeSelf()) continue;
        // Tested in each child's own space, so its position and scale are already accounted for.
        // Where items overlap the earlier sibling wins.
        vl::Vec2 local;
        if (child->ScreenPointToLocalPoint(in->firstPosition(), local) &&
            Inside(child->rect(), local))
            return child;
    }
    return nullptr;
}

VL_REGISTER_TYPE(ScrollViewSnappable)

}  // namespace game
