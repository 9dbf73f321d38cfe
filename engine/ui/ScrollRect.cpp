/*
 * Moves a content rectangle inside a view in response to drags, wheel input, inertia and a spring,
 * and reports the moves. Input handlers and Update work out a wanted position, ask Offset how far
 * it breaks the limits, and hand the result to SetContentPosition, which leaves a locked axis
 * alone. NotifyIfMoved then raises the event if the position differs from the last one reported. A
 * drag has to begin with OnBeginDrag, which stores the start points that OnDrag measures from,
 * while Update turns the motion between frames into the speed used after release.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

namespace vl {

namespace {

// The shown overshoot grows ever more slowly and never reaches the view's size.
float RubberDelta(float over, float viewSize) {
    // A view without size would divide by zero below. Otherwise 50 units of overshoot in a view of
    // 100 show as about 21.6.
    if (viewSize <= 0) return over;
    const float a = std::fabs(over);
    return (1.0f - 1.0f / (a * 0.55f / viewSize + 1.0f)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards `target` (the standard smoothing step).
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // This fraction approximates exp(-x) and stays between 0 and 1 for any positive step, so a
    // long frame can't make the spring blow up.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * e;
    float out = target + (change + temp) * e;
    // No overshoot past the target.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        speed = 0.0f;
    }
    return out;
}

// Without a current world the step is 0, and Update then leaves the content where it is.
float DeltaTime() {
    World* w = World::Current();
    return w ? static_cast<float>(w->time.deltaTime) : 0.0f;
}

}  // namespace

void ScrollRect::Reflect(TypeBuilder<ScrollRect>& b) {
    b.Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .Field("onValueChanged", &ScrollRect::onValueChanged);
    b.Method("StopMovement", &ScrollRect::StopMovement);
    b.Method("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition);
    b.Method("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
}

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

bool ScrollRect::Bounds(Rect2& view, Rect2& box) {
    RectTransform* c = content.get();
    RectTransform* v = View();
    // On false the two rectangles aren't filled in, so callers must test the result before reading
    // them.
    if (!c || !v) return false;
    view = v->rect();
    // The content's rectangle in the viewport's space (the box around it when rotated).
    const Mat4 m = v->transform()->worldToLocalMatrix() * c->transform()->localToWorldMatrix();
    const Rect2& r = c->rect();
    const Vec2 corners[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    for (int i = 0; i < 4; ++i) {
        const Vec2 p(m * glm::vec4(corners[i], 0.0f, 1.0f));
        box.min = i == 0 ? p : glm::min(box.min, p);
        box.max = i == 0 ? p : glm::max(box.max, p);
    }
    return true;
}

Vec2 ScrollRect::Offset(Vec2 delta) {
    Vec2 off(0.0f);
    if (movementType == ScrollMovement::Unrestricted) return off;
    Rect2 view, box;
    if (!Bounds(view, box)) return off;
    const Vec2 pivot = content->pivot();
    for (int a = 0; a < 2; ++a) {
        if (!(a == 0 ? horizontal : vertical)) continue;
        float lo = box.min[a] + delta[a], hi = box.max[a] + delta[a];
        // Content smaller than the view is held at its pivot's side (a list pivoted at its
        // top stays at the top).
        const float excess = view.Size()[a] - (hi - lo);
        // The box is padded to the view's size, split by the pivot. Content 60 high in a view of
        // 100 with pivot 1 gets all 40 units below it, so its top is what gets held at the view's
        // top.
        if (excess > 0) {
            lo -= excess * pivot[a];
            hi += excess * (1.0f - pivot[a]);
        }
        if (lo > view.min[a]) {
            off[a] = view.min[a] - lo;
        } else if (hi < view.max[a]) {
            off[a] = view.max[a] - hi;
        }
    }
    return off;
}

void ScrollRect::SetContentPosition(Vec2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    const Vec2 old = c->anchoredPosition();
    if (!horizontal) p.x = old.x;
    if (!vertical) p.y = old.y;
    // One NaN written here would carry over into later positions, so a bad value drops the whole
    // move.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    c->SetAnchoredPositionWithoutLayout(p);
}

Vec2 ScrollRect::normalizedPosition() {
    Vec2 out(0.0f);
    Rect2 view, box;
    if (!Bounds(view, box)) return out;
    for (int a = 0; a < 2; ++a) {
        const float hidden = box.Size()[a] - view.Size()[a];
        // With the view starting at 0, the box at -50 and 200 units hidden, the result is 0.25.
        if (hidden > 0) out[a] = (view.min[a] - box.min[a]) / hidden;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vec2 n) {
    Rect2 view, box;
    if (!Bounds(view, box) || !std::isfinite(n.x) || !std::isfinite(n.y)) return;
    Prime();
    Vec2 pos = content->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
        const float hidden = box.Size()[a] - view.Size()[a];
        if (hidden <= 0) continue;
        // Inverse of normalizedPosition: the box's low edge should sit n * hidden below the
        // view's, and the content is shifted by the difference.
        pos[a] += (view.min[a] - n[a] * hidden) - box.min[a];
    }
    SetContentPosition(pos);
    // Update measures drag speed from lastPosition_, so the jump made here must not count as
    // motion.
    lastPosition_ = content->anchoredPosition();
    NotifyIfMoved();
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) {
    SetNormalizedPosition({v, normalizedPosition().y});
}
void ScrollRect::SetVerticalNormalizedPosition(float v) {
    SetNormalizedPosition({normalizedPosition().x, v});
}

// Reports follow the content's own movement (a new layout of its size is no move).
void ScrollRect::Prime() {
    // The huge negative start value marks that nothing has been reported yet. Without this step
    // the first NotifyIfMoved would raise the event for content that hasn't moved.
    if (lastNotified_.x < -1e29f && content.get()) lastNotified_ = content->anchoredPosition();
}

void ScrollRect::NotifyIfMoved() {
    RectTransform* c = content.get();
    if (!c || c->anchoredPosition() == lastNotified_) return;
    // Stored before the event is raised, so a handler that calls back in without moving the
    // content doesn't raise it again.
    lastNotified_ = c->anchoredPosition();
    const Vec2 n = normalizedPosition();
    onValueChanged.Invoke(vertical && !horizontal ? n.y : n.x);
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = Vec2(0.0f);
}

void ScrollRect::OnBeginDrag(const PointerEvent& e) {
    RectTransform* v = View();
    if (!content.get() || !v || !isActiveAndEnabled()) return;
    // From where the press was: the content stays under the finger, the drag threshold
    // included.
    Vec2 local;
    if (!v->ScreenPointToLocalPoint(e.pressPosition, local)) return;
    Prime();
    dragging_ = true;
    pointerStart_ = local;
    contentStart_ = content->anchoredPosition();
    lastPosition_ = contentStart_;
    velocity_ = Vec2(0.0f);
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    RectTransform* v = View();
    if (!dragging_ || !content.get() || !v) return;
    Vec2 local;
    if (!v->ScreenPointToLocalPoint(e.position, local)) return;
    // Measured from the start of the drag and not from the last event, so neither rounding nor the
    // rubber effect builds up over many events.
    Vec2 pos = contentStart_ + (local - pointerStart_);
    const Vec2 off = Offset(pos - content->anchoredPosition());
    // The full correction puts the content back at its limit. An elastic view then gives back a
    // damped part of the overshoot, while a clamped one stops here.
    pos += off;
    if (movementType == ScrollMovement::Elastic) {
        const Vec2 size = v->rect().Size();
        for (int a = 0; a < 2; ++a)
            if (off[a] != 0) pos[a] -= RubberDelta(off[a], size[a]);
    }
    SetContentPosition(pos);
    NotifyIfMoved();
}

void ScrollRect::OnEndDrag(const PointerEvent&) {
    dragging_ = false;
}

bool ScrollRect::OnScroll(const PointerEvent& e) {
    if (!content.get() || !isActiveAndEnabled()) return false;
    Prime();
    Vec2 d = e.scrollDelta;
    // One axis only: the wheel's other axis drives it too.
    if (vertical && !horizontal) {
        if (std::fabs(d.x) > std::fabs(d.y)) d.y = -d.x;
        d.x = 0;
    } else if (horizontal && !vertical) {
        if (std::fabs(d.y) > std::fabs(d.x)) d.x = -d.y;
        d.y = 0;
    }
    // Scrolling up or right shows what is above or to the right: the content moves the
    // other way.
    Vec2 pos = content->anchoredPosition() - d * scrollSensitivity;
    // The wheel stops hard at the limits even in an elastic view, and the zeroed speed below ends
    // any glide still running.
    if (movementType != ScrollMovement::Unrestricted)
        pos += Offset(pos - content->anchoredPosition());
    SetContentPosition(pos);
    velocity_ = Vec2(0.0f);
    lastPosition_ = content->anchoredPosition();
    NotifyIfMoved();
    return true;
}

void ScrollRect::Update() {
    RectTransform* c = content.get();
    if (!c) return;
    Prime();
    const float dt = DeltaTime();
    // The speed is a division by dt, so a paused frame must leave before it.
    if (dt <= 0) return;
    const Vec2 now = c->anchoredPosition();
    if (dragging_) {
        // The speed of the last moments of the drag carries on after release.
        if (inertia) {
            const Vec2 v = (now - lastPosition_) / dt;
            // Blending smooths uneven pointer events: at dt 0.02 the newest speed counts for a
            // fifth, and from 0.1 seconds on it replaces the old one.
            velocity_ = glm::mix(velocity_, v, std::min(dt * 10.0f, 1.0f));
        }
    } else {
        const Vec2 off = Offset(Vec2(0.0f));
        if (off != Vec2(0.0f) || velocity_ != Vec2(0.0f)) {
            Vec2 pos = now;
            for (int a = 0; a < 2; ++a) {
                if (!(a == 0 ? horizontal : vertical)) {
                    velocity_[a] = 0;
                    continue;
                }
                // Beyond an edge the spring takes over from inertia but starts with the current
                // speed, so a fling runs out past the edge and returns without a jerk.
                if (movementType == ScrollMovement::Elastic && off[a] != 0) {
                    float speed = velocity_[a];
                    if (std::fabs(off[a]) < 0.05f) {
                        // The spring's tail: the last fraction of a unit lands exactly.
                        pos[a] += off[a];
                        speed = 0;
                    } else {
                        pos[a] = SmoothDamp(pos[a], pos[a] + off[a], speed, elasticity, dt);
                    }
                    velocity_[a] = speed;
                } else if (inertia) {
                    // Raising the rate to dt makes the decay independent of the frame rate: two
                    // steps of half a second slow the content as much as one step of a second.
                    velocity_[a] *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
                    if (std::fabs(velocity_[a]) < 1.0f) velocity_[a] = 0;
                    pos[a] += velocity_[a] * dt;
                } else {
                    velocity_[a] = 0;
                }
            }
            if (movementType == ScrollMovement::Clamped) {
                // Offset reads the content where it still stands, so the step has to be checked
                // before SetContentPosition applies it. An axis that was pushed back loses its
                // speed.
                const Vec2 back = Offset(pos - now);
                pos += back;
                for (int a = 0; a < 2; ++a)
                    if (back[a] != 0) velocity_[a] = 0;
            }
            SetContentPosition(pos);
        }
    }
    lastPosition_ = c->anchoredPosition();
    NotifyIfMoved();
}

}  // namespace vl
