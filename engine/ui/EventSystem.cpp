/*
 * Turns the frame's mouse, touch and navigation input into calls on interface components, and
 * holds the selectable, button and slider controls that answer them. Each frame the current event
 * system syncs the canvases, then for each live pointer finds the topmost graphic under it, climbs
 * to the nearest handler and sends hover, press, drag and click events. Directional input then
 * moves the selection, first offering the move to the selected control. Controls join a shared
 * list while enabled, which automatic navigation searches. Selection runs through the event
 * system, which calls back into the control, so a control's selected state follows the system's.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/ScrollRect.h"

namespace vl {

namespace {
// The list holds raw pointers that it does not own: OnEnable adds a control, OnDisable and the
// destructor take it out. As a function-local static it is constructed on first use, whichever
// code asks first.
std::vector<Selectable*>& Selectables() {
    static std::vector<Selectable*> v;
    return v;
}
}  // namespace

// ---------------------------------------------------------------- Selectable
void Selectable::Reflect(TypeBuilder<Selectable>& b) {
    b.Field("interactable", &Selectable::interactable)
        .Field("transition", &Selectable::transition)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("normalColor", &Selectable::normalColor)
        .Field("highlightedColor", &Selectable::highlightedColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("selectedColor", &Selectable::selectedColor)
        .Field("disabledColor", &Selectable::disabledColor)
        .Field("highlightedSprite", &Selectable::highlightedSprite)
        .Field("pressedSprite", &Selectable::pressedSprite)
        .Field("selectedSprite", &Selectable::selectedSprite)
        .Field("disabledSprite", &Selectable::disabledSprite)
        .Field("navigation", &Selectable::navigation)
        .Field("selectOnUp", &Selectable::selectOnUp)
        .Field("selectOnDown", &Selectable::selectOnDown)
        .Field("selectOnLeft", &Selectable::selectOnLeft)
        .Field("selectOnRight", &Selectable::selectOnRight)
        .Field("onSelect", &Selectable::onSelect);
    b.Method("SetInteractable", &Selectable::SetInteractable);
    b.Method("Select", &Selectable::Select);
}

// FindSelectable dereferences each entry of the list, so a destroyed control must not stay in it.
// When OnDisable has already removed it, the erase covers an empty range and does nothing.
Selectable::~Selectable() {
    auto& v = Selectables();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

const std::vector<Selectable*>& Selectable::All() {
    return Selectables();
}

void Selectable::OnEnable() {
    auto& v = Selectables();
    // Enabling twice keeps a single entry. The list is in order of enabling, which decides ties in
    // FindSelectable and the control Navigate falls back to.
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
    ApplyTransition();
}

void Selectable::OnDisable() {
    auto& v = Selectables();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // Hover and press start afresh at the next enabling. The selected flag is left alone, since it
    // belongs to the event system's selection.
    hovered_ = 0;
    pressed_ = false;
    ApplyTransition();
}

// Writing the field directly changes behaviour but not looks; this also refreshes the tint or
// sprite.
void Selectable::SetInteractable(bool v) {
    interactable = v;
    ApplyTransition();
}

void Selectable::Select() {
    // Does nothing without a current event system. The selected flag is not set here but in
    // OnSelect, which the event system calls back.
    if (EventSystem* es = EventSystem::current.get()) es->SetSelectedGameObject(gameObject());
}

Graphic* Selectable::Target() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

// States are ranked disabled, pressed, hovered, selected, normal, and the first that holds wins: a
// selected button under the mouse shows the highlighted look, and the pressed one while held down.
void Selectable::ApplyTransition() {
    Graphic* g = Target();
    if (!g) return;
    // Looks at the flag alone, not at IsInteractable, so a control whose component or object is
    // switched off does not take the disabled look from that.
    const bool off = !interactable;
    if (transition == Transition::ColorTint) {
        const Color& c = off         ? disabledColor
                         : pressed_  ? pressedColor
                         : hovered() ? highlightedColor
                         : selected_ ? selectedColor
                                     : normalColor;
        g->SetTint(c);
    } else {
        // Clears a tint left over from a time when the transition was ColorTint.
        g->SetTint(Color::White());
    }
    if (transition == Transition::SpriteSwap && g->GetType()->IsA(Image::StaticType())) {
        auto* img = static_cast<Image*>(g);
        // The image's own sprite is saved once, before the first swap overwrites it. After that
        // the saved one counts as the base, so a sprite put straight on the image lasts only until
        // the next state change.
        if (!baseSaved_) {
            baseSprite_ = img->sprite;
            baseSaved_ = true;
        }
        const std::string& s = off         ? disabledSprite
                               : pressed_  ? pressedSprite
                               : hovered() ? highlightedSprite
                               : selected_ ? selectedSprite
                                           : baseSprite_;
        // A state without a sprite of its own shows the base sprite.
        img->sprite = s.empty() ? baseSprite_ : s;
    }
}

void Selectable::OnPointerEnter(const PointerEvent&) {
    // A count rather than a flag, because the mouse and several fingers can be over one control:
    // with two on it, one leaving brings the count from 2 to 1 and the highlight stays.
    ++hovered_;
    ApplyTransition();
}
void Selectable::OnPointerExit(const PointerEvent&) {
    // OnDisable zeroes the count while a pointer may still be inside, so its later exit must not
    // take the count below zero.
    hovered_ = std::max(0, hovered_ - 1);
    ApplyTransition();
}
void Selectable::OnPointerDown(const PointerEvent&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    // The pressed flag is set before this, so the refresh made by OnSelect already shows the
    // pressed look. The refresh below is still needed: a control that is already selected gets no
    // OnSelect.
    Select();
    ApplyTransition();
}
void Selectable::OnPointerUp(const PointerEvent&) {
    // Not tied to IsInteractable, so a control made non-interactable during a press still lets go.
    pressed_ = false;
    ApplyTransition();
}
void Selectable::OnSelect() {
    selected_ = true;
    ApplyTransition();
    // Comes last, so listeners find the flag and the look up to date.
    onSelect.Invoke();
}
void Selectable::OnDeselect() {
    selected_ = false;
    ApplyTransition();
}

Vec2 Selectable::ScreenCenter() const {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return {0, 0};
    const Vec2 c = rt->rect().Center();
    const Vec4 p = rt->screenMatrix() * Vec4(c, 0, 1);
    return {p.x, p.y};
}

Selectable* Selectable::FindSelectable(MoveDirection dir) const {
    if (navigation == NavigationMode::None) return nullptr;
    // Explicit links have no automatic fallback: an unset link, or one to a control that is not
    // interactable, ends the search with null.
    if (navigation == NavigationMode::Explicit) {
        const Ref<Selectable>& r = dir == MoveDirection::Up     ? selectOnUp
                                   : dir == MoveDirection::Down ? selectOnDown
                                   : dir == MoveDirection::Left ? selectOnLeft
                                                                : selectOnRight;
        Selectable* s = r.get();
        return (s && s->IsInteractable()) ? s : nullptr;
    }
    // Screen space is y down.
    const Vec2 d = dir == MoveDirection::Up     ? Vec2(0, -1)
                   : dir == MoveDirection::Down ? Vec2(0, 1)
                   : dir == MoveDirection::Left ? Vec2(-1, 0)
                                                : Vec2(1, 0);
    const Vec2 from = ScreenCenter();
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : Selectables()) {
        if (s == this || !s->IsInteractable() || s->navigation == NavigationMode::None) continue;
        const Vec2 delta = s->ScreenCenter() - from;
        const float along = glm::dot(d, delta);
        // Drops what lies behind or exactly to the side. It also drops controls with the same
        // centre, whose squared distance of zero would otherwise be the divisor below.
        if (along <= 0) continue;
        // Favour what lies straight ahead and near: along / distance².
        const float score = along / glm::dot(delta, delta);
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

// ---------------------------------------------------------------- Button
void Button::Reflect(TypeBuilder<Button>& b) {
    b.Field("onClick", &Button::onClick);
    b.Method("Press", &Button::Press);
}
void Button::OnPointerClick(const PointerEvent&) {
    Press();
}
void Button::OnSubmit() {
    Press();
}
// Pointer clicks, submits and scripts all meet here, so this one check covers them.
void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

// ---------------------------------------------------------------- Slider
void Slider::Reflect(TypeBuilder<Slider>& b) {
    b.Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::value_)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("onValueChanged", &Slider::onValueChanged);
    b.Method("SetValue", &Slider::SetValue);
}

void Slider::Awake() {
    // Brings the loaded value into range and places the fill and handle without telling listeners.
    SetValueWithoutNotify(value_);
}

float Slider::Clamp(float v) const {
    // NaN and infinity leave the current value as it is.
    if (!std::isfinite(v)) return value_;
    // The bounds may be given in reverse, but std::clamp needs the lower one first.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamp(v);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    const float c = Clamp(v);
    // Compared after clamping, so pushing against an end is silent: in a range of 0 to 1 at value
    // 1, setting 1.5 clamps to 1 and raises no event.
    if (c == value_) return;
    value_ = c;
    UpdateVisuals();
    onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A reversed one works: from 10 to 0, the value 2.5 gives
    // -7.5 / -10 = 0.75.
    if (maxValue == minValue) return 0;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

// The position is expressed through horizontal anchors, and the vertical ones keep their authored
// values. In a range of 0 to 200 the value 50 gives t = 0.25: the fill spans 0 to 0.25, and both
// handle anchors sit at 0.25.
void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    if (RectTransform* f = fillRect.get()) {
        f->SetAnchorMin({0, f->anchorMin().y});
        f->SetAnchorMax({t, f->anchorMax().y});
    }
    if (RectTransform* h = handleRect.get()) {
        h->SetAnchorMin({t, h->anchorMin().y});
        h->SetAnchorMax({t, h->anchorMax().y});
    }
}

void Slider::FromPointer(Vec2 screen) {
    // Along the handle's area when there is one, else the slider's own rectangle.
    RectTransform* area = nullptr;
    // The handle's anchors are fractions of its parent, so the pointer is measured on that same
    // parent to make the handle follow it.
    if (RectTransform* h = handleRect.get())
        if (Transform* p = h->transform()->parent()) area = p->GetComponent<RectTransform>();
    if (!area) area = GetComponent<RectTransform>();
    Vec2 local;
    if (!area || !area->ScreenPointToLocalPoint(screen, local)) return;
    const Rect2& r = area->rect();
    if (r.Size().x <= 0) return;
    // With the left edge at -100 and a width of 200, a local x of 50 gives 150 / 200 = 0.75. The
    // clamp holds a drag beyond either end at that end.
    SetNormalizedValue(std::clamp((local.x - r.min.x) / r.Size().x, 0.0f, 1.0f));
}

void Slider::OnPointerDown(const PointerEvent& e) {
    // The base call presses and selects the control; then the value jumps to the pressed point
    // without waiting for a drag.
    Selectable::OnPointerDown(e);
    if (IsInteractable()) FromPointer(e.position);
}
void Slider::OnDrag(const PointerEvent& e) {
    if (IsInteractable()) FromPointer(e.position);
}
bool Slider::OnMove(MoveDirection dir) {
    // Vertical moves are refused, so Navigate goes on to a neighbouring control. Horizontal ones
    // count as used even at the end of the range, so they do not leave the slider.
    if (!IsInteractable() || (dir != MoveDirection::Left && dir != MoveDirection::Right))
        return false;
    // A tenth of the range, for example 20 for 0 to 200, or 1 with whole numbers.
    const float step = wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
    SetValue(value_ + (dir == MoveDirection::Right ? step : -step));
    return true;
}

// ---------------------------------------------------------------- EventSystem
void EventSystem::Reflect(TypeBuilder<EventSystem>& b) {
    b.Field("firstSelected", &EventSystem::firstSelected)
        .Field("repeatDelay", &EventSystem::repeatDelay)
        .Field("repeatRate", &EventSystem::repeatRate);
    b.Band(UpdateBand::Input);
}

void EventSystem::Awake() {
    if (current && current.get() != this)
        Log::Warning("a second event system in the scene; the first one stays current",
                     gameObject());
    else
        current = this;
}
void EventSystem::OnEnable() {
    // Lets another event system take over when it is enabled after the current one has gone.
    if (!current) current = this;
}
void EventSystem::OnDestroy() {
    if (current.get() == this || !current) current.reset();
}

template <class Visit>
void EventSystem::VisitHits(Vec2 screen, Visit&& visit) {
    // Sorts a copy, leaving the canvas system's own order untouched; the member keeps its storage
    // between calls.
    order_.assign(UiSystem::Canvases().begin(), UiSystem::Canvases().end());
    std::sort(order_.begin(), order_.end(),
              [](const Canvas* a, const Canvas* b) { return a->DrawsAbove(*b); });
    for (Canvas* c : order_) {
        if (!c->isActiveAndEnabled()) continue;
        // A hit without a clip rectangle is unmasked. The test is half-open: a point on the
        // minimum edge is inside, one on the maximum edge outside.
        const ClipRects& clips = Graphics::Sprites().Clips();
        // Walked backwards, so that the graphics recorded last, which lie in front, are visited
        // first.
        for (auto it = c->hits_.rbegin(); it != c->hits_.rend(); ++it) {
            Graphic* g = it->graphic.get();
            if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
            // Masked away: what is not drawn cannot be hit.
            if (const Rect2* r = clips.Get(it->clip);
                r && !(screen.x >= r->min.x && screen.x < r->max.x && screen.y >= r->min.y &&
                       screen.y < r->max.y))
                continue;
            RectTransform* rt = g->rectTransform();
            if (rt && rt->ContainsScreenPoint(screen) && visit(g, c)) return;
        }
    }
}

GameObject* EventSystem::RaycastTop(Vec2 screen) {
    GameObject* top = nullptr;
    VisitHits(screen, [&](Graphic* g, Canvas*) {
        top = g->gameObject();
        return true;
    });
    return top;
}

void EventSystem::RaycastAll(Vec2 screen, std::vector<RaycastResult>& out) {
    out.clear();
    VisitHits(screen, [&](Graphic* g, Canvas* c) {
        out.push_back({g->gameObject(), g, c});
        return false;
    });
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    for (const Pointer& p : pointers_)
        if (p.used && p.id == pointerId) return p.over;
    return false;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    GameObject* old = selected_.get();
    if (old == go) return;
    // Stored before the callbacks, so a listener that asks for the selection, or changes it, works
    // on the new state.
    selected_ = go;
    if (old)
        if (auto* s = old->GetComponent<Selectable>()) s->OnDeselect();
    if (go)
        if (auto* s = go->GetComponent<Selectable>()) s->OnSelect();
}

// A pointer that stops being read lets go of what it pressed and dragged and ends its hover.
void EventSystem::Release(Pointer& p) {
    if (!p.used) return;
    PointerEvent e;
    e.pointerId = p.id;
    e.position = e.pressPosition = p.position;
    // The order matches a normal release, except that no click is sent and the drag ends first. A
    // component that has gone reads as null and is skipped by the cast.
    if (p.dragging)
        if (auto* h = dynamic_cast<PointerHandler*>(p.dragged.get())) h->OnEndDrag(e);
    if (p.held)
        if (auto* h = dynamic_cast<PointerHandler*>(p.pressed.get())) h->OnPointerUp(e);
    if (auto* h = dynamic_cast<PointerHandler*>(p.entered.get())) h->OnPointerExit(e);
    p = Pointer{};
}

void EventSystem::SetAcceptMouseInput(bool accept) {
    if (accept == acceptMouse_) return;
    acceptMouse_ = accept;
    InputState& in = Input::State();
    if (!accept) {
        for (Pointer& p : pointers_)
            if (p.used && p.id == -1) Release(p);
    } else if (in.MousePresent()) {
        // This can be called outside Update, so the recorded hits are refreshed before the
        // raycast.
        UiSystem::Sync();
        Pointer& m = PointerFor(-1);
        // With all button states false only the hover changes; a button already held down does not
        // count as a press.
        Process(m, in.MousePosition(), false, false, false);
    }
}

void EventSystem::SetAcceptTouchInput(bool accept) {
    if (accept == acceptTouch_) return;
    acceptTouch_ = accept;
    // Switching on needs no work here, as the next Update picks up the fingers. One already
    // resting on the screen then hovers but does not press, since its Began phase is past.
    if (!accept)
        for (Pointer& p : pointers_)
            if (p.used && p.id >= 0) Release(p);
}

// Climbs the parents, trying each object's components in order. The accept call may itself do the
// work: for scrolling it is OnScroll, whose answer decides whether the climb goes on.
template <class Accept>
Component* EventSystem::FindHandlerWhere(GameObject* go, Accept&& accept) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        for (auto& c : t->gameObject()->components()) {
            if (c->IsDestroyed() || !c->enabled()) continue;
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && accept(*h)) return c.get();
        }
        // Events stay inside the top canvas (a nested canvas passes them on up).
        if (auto* canvas = t->GetComponent<Canvas>(); canvas && !canvas->isNested()) break;
    }
    return nullptr;
}

Component* EventSystem::FindHandler(GameObject* go) {
    return FindHandlerWhere(go, [](PointerHandler&) { return true; });
}

EventSystem::Pointer& EventSystem::PointerFor(int id) {
    Pointer* free = nullptr;
    for (Pointer& p : pointers_) {
        if (p.used && p.id == id) return p;
        // The first free slot is only noted, because the wanted id may still be in use further
        // along.
        if (!p.used && !free) free = &p;
    }
    if (!free) free = &pointers_.back();
    *free = Pointer{};
    free->used = true;
    free->id = id;
    return *free;
}

void EventSystem::Process(Pointer& p, Vec2 pos, bool down, bool up, bool held) {
    PointerEvent e;
    e.pointerId = p.id;
    // Must be taken before the stored position is overwritten below.
    e.delta = pos - p.position;
    e.position = pos;
    p.position = pos;
    GameObject* hit = RaycastTop(pos);
    // A graphic without a handler, such as a plain panel, still counts as being over the
    // interface.
    p.over = hit != nullptr;
    Component* handler = FindHandler(hit);
    auto as = [](Component* c) { return c ? dynamic_cast<PointerHandler*>(c) : nullptr; };
    // Handlers are compared, not graphics, so moving between a button's label and its background
    // sends neither exit nor enter.
    if (handler != p.entered.get()) {
        if (auto* h = as(p.entered.get())) h->OnPointerExit(e);
        p.entered = handler;
        if (auto* h = as(handler)) h->OnPointerEnter(e);
    }
    if (down) {
        p.pressPosition = pos;
        p.held = true;
        p.dragging = false;
        p.pressed = handler;
        if (auto* h = as(handler)) {
            e.pressPosition = pos;
            h->OnPointerDown(e);
        } else {
            // Pressing empty space, or a graphic without a handler, clears the selection.
            SetSelectedGameObject(nullptr);
        }
    }
    e.pressPosition = p.pressPosition;
    if (p.held && held && !down && p.pressed.get()) {
        // Measured from the press point: 6 pixels across and 8 down make 10 and start the drag.
        // Once started it goes on even when the pointer returns.
        if (!p.dragging && glm::length(pos - p.pressPosition) >= kDragThreshold) {
            p.dragging = true;
            // The search starts at the pressed object, so a slider inside a scroll view gets the
            // drag ahead of the view.
            Component* taker = FindHandlerWhere(p.pressed->gameObject(),
                                                [](PointerHandler& h) { return h.TakesDrag(); });
            p.dragged = taker ? taker : p.pressed.get();
            if (auto* h = as(p.dragged.get())) h->OnBeginDrag(e);
        }
        // The frame that begins a drag also sends its first OnDrag when the pointer moved in it.
        if (p.dragging && e.delta != Vec2(0.0f))
            if (auto* h = as(p.dragged.get())) h->OnDrag(e);
    }
    // A release whose press was not seen here is ignored.
    if (up && p.held) {
        p.held = false;
        Component* pressed = p.pressed.get();
        // A drag taken over by a scroll view (or a slider above) is no press of the control.
        const bool dragTaken = p.dragging && p.dragged.get() != pressed;
        if (auto* h = as(pressed)) {
            h->OnPointerUp(e);
            // A click needs the release to be over the handler that took the press. A control
            // dragging itself still gets one.
            if (pressed == handler && !dragTaken) h->OnPointerClick(e);
        }
        if (p.dragging)
            if (auto* h = as(p.dragged.get())) h->OnEndDrag(e);
        p.pressed.reset();
        p.dragged.reset();
        p.dragging = false;
    }
}

void EventSystem::Update() {
    if (current.get() != this) return;
    UiSystem::Sync();
    InputState& in = Input::State();
    // Cleared for each slot, so a pointer not processed this frame does not keep last frame's
    // answer.
    for (Pointer& p : pointers_) p.over = false;
    if (in.MousePresent() && acceptMouse_) {
        Pointer& m = PointerFor(-1);
        Process(m, in.MousePosition(), in.GetMouseButtonDown(0), in.GetMouseButtonUp(0),
                in.GetMouseButton(0));
        const Vec2 scroll = in.MouseScrollDelta();
        if (scroll != Vec2(0.0f)) {
            PointerEvent e;
            e.pointerId = -1;
            e.position = in.MousePosition();
            e.scrollDelta = scroll;
            // Starts from the graphic under the mouse; a button, which answers false by default,
            // passes the scroll on to a view above it.
            FindHandlerWhere(RaycastTop(e.position),
                             [&](PointerHandler& h) { return h.OnScroll(e); });
        }
    }
    // Fingers that are gone leave their pointer; the others are processed.
    for (Pointer& p : pointers_) {
        if (!p.used || p.id < 0) continue;
        if (!acceptTouch_ || !in.FindTouch(p.id)) {
            // A drag in progress ends with its finger (a scroll view must not stay held).
            if (p.dragging)
                if (auto* h = dynamic_cast<PointerHandler*>(p.dragged.get()))
                    h->OnEndDrag({p.id, p.position});
            if (auto* h = dynamic_cast<PointerHandler*>(p.entered.get()))
                h->OnPointerExit({p.id, p.position});
            p = Pointer{};
        }
    }
    for (int i = 0; acceptTouch_ && i < in.GetTouchCount(); ++i) {
        const Touch& t = in.GetTouch(i);
        Pointer& p = PointerFor(t.fingerId);
        const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // A lifted finger is passed as up and not held, so its last position can finish a click
        // but not start a drag.
        Process(p, t.position, t.phase == TouchPhase::Began, ended, !ended);
        if (ended)
            if (auto* h = dynamic_cast<PointerHandler*>(p.entered.get())) {
                // Unlike the mouse, a lifted finger hovers no longer. Clearing the entered
                // component prevents a second exit when the slot is freed in a later Update; until
                // then the slot still answers whether the finger was over a widget.
                h->OnPointerExit({p.id, p.position});
                p.entered.reset();
            }
    }
    Navigate();
}

void EventSystem::Navigate() {
    InputMap& a = Input::Actions();
    const float h = a.GetAxisRaw("UIHorizontal"), v = a.GetAxisRaw("UIVertical");
    int dir = -1;
    // Input below half deflection counts as none. The stronger axis wins and a tie goes to
    // horizontal: 0.6 across with -0.8 vertical moves down.
    if (std::fabs(h) >= 0.5f || std::fabs(v) >= 0.5f) {
        if (std::fabs(h) >= std::fabs(v))
            dir = h > 0 ? static_cast<int>(MoveDirection::Right)
                        : static_cast<int>(MoveDirection::Left);
        else
            dir =
                v > 0 ? static_cast<int>(MoveDirection::Up) : static_cast<int>(MoveDirection::Down);
    }
    const float now = World::Current() ? static_cast<float>(World::Current()->time.time) : 0.0f;
    bool move = false;
    if (dir < 0) {
        // Letting go resets the direction, so pushing the same way again moves at once.
        lastDir_ = -1;
        repeating_ = false;
    } else if (dir != lastDir_) {
        move = true;
        lastDir_ = dir;
        repeating_ = false;
        lastMoveTime_ = now;
    } else if (now - lastMoveTime_ >= (repeating_ ? repeatRate : repeatDelay)) {
        move = true;
        repeating_ = true;
        lastMoveTime_ = now;
    }
    GameObject* sel = selected_.get();
    Selectable* s = sel ? sel->GetComponent<Selectable>() : nullptr;
    // An inactive selected control counts as no selection, so the next move picks a starting
    // control.
    if (s && !s->isActiveAndEnabled()) s = nullptr;
    if (move) {
        if (!s) {
            // The first move picks a control: the authored one, else the first there is.
            GameObject* first = firstSelected.get();
            if (!first)
                for (Selectable* c : Selectable::All())
                    if (c->IsInteractable()) {
                        first = c->gameObject();
                        break;
                    }
            SetSelectedGameObject(first);
        } else if (!s->OnMove(static_cast<MoveDirection>(dir))) {
            if (Selectable* next = s->FindSelectable(static_cast<MoveDirection>(dir)))
                SetSelectedGameObject(next->gameObject());
        }
    }
    // Still the control selected before this frame's move, so a submit in the same frame goes to
    // that one. Cancel also reaches a control that is not interactable.
    if (s && s->IsInteractable() && a.GetButtonDown("UISubmit")) s->OnSubmit();
    if (s && a.GetButtonDown("UICancel")) s->OnCancel();
}

}  // namespace vl
