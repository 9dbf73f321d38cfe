/*
 * Samples the mouse and the touches once per frame into a fixed set of pointer records, and
 * answers questions about them. A record joins a press (start position and time) with a ring of
 * recent positions and an over-interface flag; either half can exist without the other. A lift
 * only marks its record, and the next update clears it, so readers in the lift frame still find
 * the press. The "first" queries choose touch 0 or the mouse and pass its id to the per-pointer
 * ones. While the input layer reports a touch, the mouse is not sampled.
 */
#include "game/input/Inp.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/EventSystem.h"

namespace game {

namespace {

const vl::InputState& Raw() {
    return vl::Input::State();
}

bool IsLifted(vl::TouchPhase p) {
    return p == vl::TouchPhase::Ended || p == vl::TouchPhase::Canceled;
}

bool IsTv() {
    return vl::Platform::Family() == vl::PlatformFamily::TvOS;
}

// Strict comparisons against the quick-tap limits, in the limits' own precision, so a press
// of exactly the limit is neither a quick tap nor past one.
bool ShortEnough(double elapsed) {
    return static_cast<float>(elapsed) < Inp::timeToRegisterAsQuickTap;
}
bool TooLong(double elapsed) {
    return static_cast<float>(elapsed) > Inp::timeToRegisterAsQuickTap;
}

}  // namespace

// ---------------------------------------------------------------- creation

Inp* Inp::ut() {
    // Gives the shared instance, creating it on first use; without a world the answer is null, so
    // callers must be ready for that.
    if (instance) return instance.get();
    vl::World* world = vl::World::Current();
    if (!world) return nullptr;
    vl::GameObject* go = world->CreateGameObject(objectName);
    Inp* inp = go->AddComponent<Inp>();
    // Covers the case where Awake has not set the instance by this point.
    if (!instance) instance = inp;
    // The first caller reads this frame's pointers, not an empty record.
    inp->Update();
    return inp;
}

vl::EventSystem* Inp::EventSystem() {
    return vl::EventSystem::current.get();
}

bool Inp::DeviceSupportsTouch() {
    return vl::Screen::TouchSupported() || Raw().TouchSupported();
}

void Inp::Reflect(vl::TypeBuilder<Inp>& b) {
    b.Field("_touchEnabled", &Inp::_touchEnabled).Field("_mouseEnabled", &Inp::_mouseEnabled);
    // Samples before every reader of the frame.
    // After the event system, whose pointer-over-interface answers it reads.
    b.Band(vl::UpdateBand::Input, 1);
}

void Inp::Awake() {
    if (instance && instance.get() != this) {
        // The flag keeps Update and OnEnable of this surplus component idle for as long as it
        // still exists, so it cannot take the instance over.
        removed_ = true;
        vl::World::Current()->Destroy(this);
        return;
    }
    instance = this;
    vl::World::Current()->DontDestroyOnLoad(gameObject());
    positionIsOverUIRaycastResults.reserve(16);
    if (!DeviceSupportsTouch() && !Raw().MousePresent())
        vl::Log::Error("This platform is not supported by Inp.ut.", gameObject());
}

void Inp::OnEnable() {
    // Takes the role back when the instance reference has become empty in the meantime.
    if (!removed_ && !instance) instance = this;
}

// ---------------------------------------------------------------- switches

bool Inp::touchEnabled() const {
    return DeviceSupportsTouch() && _touchEnabled;
}

bool Inp::mouseEnabled() const {
    return Raw().MousePresent() && _mouseEnabled;
}

bool Inp::TouchActive() const {
    // Never true together with MouseActive. With touch switched off and a finger down both are
    // false, because MouseActive looks at the raw touch count.
    return touchEnabled() && Raw().GetTouchCount() > 0;
}

bool Inp::MouseActive() const {
    return mouseEnabled() && Raw().GetTouchCount() == 0;
}

// ---------------------------------------------------------------- the update

void Inp::Update() {
    if (removed_) return;
    vl::World* world = vl::World::Current();
    const long long frame = world ? static_cast<long long>(world->time.frameCount) : -1;
    // ut() may already have sampled this frame; a second pass would push the same position again
    // and make the movement look like zero. Without a world the frame is -1 and this check does
    // not apply.
    if (frame >= 0 && frame == sampledFrame_) return;
    sampledFrame_ = frame;
    if (touchEnabled()) {
        // Clearing comes before sampling. The other way round, a lift marked in this frame would
        // be dropped at once, and firstQuickTap would find no press start.
        RemoveEndedTouch();
        UpdateTouch();
    }
    if (mouseEnabled() && Raw().GetTouchCount() == 0) {
        RemoveEndedMouse();
        UpdateMouse();
    }
    // On the television box a press starts with the remote's click, wherever the finger
    // already rests on its touch area: the press's start is stamped here, while sampling,
    // so that no reader's query changes the record.
    if (IsTv() && vl::Input::Actions().GetButtonDown(tvRemoteClickAction)) {
        // This replaces the stamp UpdateTouch gave when the finger landed, so press durations run
        // from the click.
        const vl::Touch& t = Raw().GetTouch(0);
        StampPress(t.fingerId, t.position);
    }
}

void Inp::RemoveEndedTouch() {
    for (Pointer& p : pointers_)
        if (p.liftPending) Release(p);
}

void Inp::UpdateTouch() {
    const vl::InputState& s = Raw();
    for (int i = 0; i < s.GetTouchCount(); ++i) {
        const vl::Touch& t = s.GetTouch(i);
        if (IsLifted(t.phase)) {
            // Still readable for the rest of this frame; dropped by the next update.
            if (Pointer* p = FindMutable(t.fingerId)) p->liftPending = true;
            // A lifted touch adds no sample, so Position keeps answering with the last place
            // before the lift. A touch first seen already lifted gets no record.
            continue;
        }
        // Stamped only once per press, in whatever unlifted phase the finger is first seen, so the
        // start stays put while the finger moves. For a new finger this also takes the record that
        // AddInput then fills.
        if (!HasPress(t.fingerId)) StampPress(t.fingerId, t.position);
        if (HasHistory(t.fingerId)) {
            Advance(t.fingerId, t.position);
            if (Pointer* p = FindMutable(t.fingerId)) p->overUi = PointerOverWidget(t.fingerId);
        } else {
            AddInput(t.fingerId, t.position);
        }
    }
}

void Inp::RemoveEndedMouse() {
    // The mouse keeps its history while it is up, so hover positions stay sampled.
    for (Pointer& p : pointers_) {
        if (!p.liftPending) continue;
        p.liftPending = false;
        p.pressed = false;
        // A record with history loses only its press; one without history has nothing left to keep
        // and is freed.
        if (!p.tracked) Release(p);
    }
}

void Inp::UpdateMouse() {
    const vl::InputState& s = Raw();
    const vl::Vec2 mouse = s.MousePosition();
    if (!HasHistory(mouseId)) AddInput(mouseId, mouse);
    Pointer* p = FindMutable(mouseId);
    // Null here means no record was free; the mouse is then left out for this frame.
    if (!p) return;
    const bool down = s.GetMouseButtonDown(vl::MouseButton::Left);
    const bool up = s.GetMouseButtonUp(vl::MouseButton::Left);
    if (down) {
        // A drag's first delta must not reach back into the hover before the press; the
        // sample below makes the count 2, so the previous one is the last hover position.
        p->count = 1;
        // Position and time are kept together because the quick-tap checks need both the distance
        // and the duration.
        p->start = {mouse, Now()};
        p->pressed = true;
        p->overUi = PositionIsOverUI(mouse);
    }
    // Press and release can fall in the same frame; the press is then still visible until the next
    // update.
    if (up) p->liftPending = true;
    // The press frame keeps its own raycast answer, and the release frame keeps the answer from
    // the frame before.
    if (!down && !up) p->overUi = PointerOverWidget(mouseId);
    Advance(mouseId, mouse);
}

void Inp::Advance(int fingerId, vl::Vec2 position) {
    Pointer* p = FindMutable(fingerId);
    if (!p || !p->tracked) return;
    // The head is the newest sample and wraps onto the oldest: with a ring of 10, slot 9 is
    // followed by slot 0. The count stops at the ring's size.
    p->head = (p->head + 1) % historySize;
    p->history[static_cast<std::size_t>(p->head)] = position;
    p->count = std::clamp(p->count + 1, 0, historySize);
}

void Inp::AddInput(int fingerId, vl::Vec2 position) {
    Pointer* p = Acquire(fingerId);
    // An existing history is left as it is. A press stamped earlier survives too, since Acquire
    // returns the same record.
    if (!p || p->tracked) return;
    p->tracked = true;
    p->head = 0;
    // Filling the whole ring means that no slot holds a position from the record's former pointer.
    p->history.fill(position);
    p->count = 1;
    p->overUi = PositionIsOverUI(position);
}

void Inp::StampPress(int fingerId, vl::Vec2 position) {
    if (Pointer* p = Acquire(fingerId)) {
        // An earlier start is overwritten, so callers that want to keep it check HasPress first.
        p->start = {position, Now()};
        p->pressed = true;
    }
}

Inp::Pointer* Inp::Acquire(int fingerId) {
    // One id never gets two records. Otherwise the first record with neither history nor press is
    // wiped and handed out; when there is none, the caller gets null and must skip the pointer.
    if (Pointer* p = FindMutable(fingerId)) return p;
    for (Pointer& p : pointers_) {
        if (p.tracked || p.pressed) continue;
        p = Pointer{};
        p.id = fingerId;
        return &p;
    }
    vl::Log::Warning("Inp.ut has no room for pointer " + std::to_string(fingerId) +
                         ": every pointer record is taken; it is ignored.",
                     gameObject());
    return nullptr;
}

Inp::Pointer* Inp::FindMutable(int fingerId) {
    // The cast is sound because this method is not const, so the record found is itself
    // modifiable.
    return const_cast<Pointer*>(std::as_const(*this).Find(fingerId));
}

const Inp::Pointer* Inp::Find(int fingerId) const {
    // Release leaves the old id in place, so the tracked and pressed flags must be checked before
    // an id match counts.
    for (const Pointer& p : pointers_)
        if ((p.tracked || p.pressed) && p.id == fingerId) return &p;
    return nullptr;
}

void Inp::Release(Pointer& p) {
    p.tracked = false;
    p.pressed = false;
    p.liftPending = false;
    p.overUi = false;
    p.count = 0;
}

bool Inp::HasHistory(int fingerId) const {
    const Pointer* p = Find(fingerId);
    return p && p->tracked;
}

bool Inp::HasPress(int fingerId) const {
    const Pointer* p = Find(fingerId);
    return p && p->pressed;
}

int Inp::HistoryCount(int fingerId) const {
    const Pointer* p = Find(fingerId);
    return p && p->tracked ? p->count : 0;
}

int Inp::PointerCount() const {
    return static_cast<int>(std::count_if(pointers_.begin(), pointers_.end(),
                                          [](const Pointer& p) { return p.tracked || p.pressed; }));
}

bool Inp::any() const {
    // A hovering mouse does not count, while a press still does in its lift frame.
    for (const Pointer& p : pointers_)
        if (p.pressed) return true;
    return false;
}

bool Inp::PositionIsOverUI(vl::Vec2 position) {
    vl::EventSystem* es = EventSystem();
    if (!es) return false;
    // The result list is a shared member that is reused, so its contents last only until the next
    // call.
    positionIsOverUIRaycastResults.clear();
    es->RaycastAll(position, positionIsOverUIRaycastResults);
    return !positionIsOverUIRaycastResults.empty();
}

bool Inp::PointerOverWidget(int pointerId) const {
    const vl::EventSystem* es = EventSystem();
    // The event system names the mouse -1.
    return es && es->IsPointerOverGameObject(pointerId == mouseId ? -1 : pointerId);
}

void Inp::OnApplicationPause(bool paused) {
    // The records are cleared right here, without a readable lift frame. A finger still down when
    // sampling resumes is stamped as a new press with a new start.
    if (!paused || !touchEnabled()) return;
    // No finger survives a pause: the player may have let go while the game was away.
    for (Pointer& p : pointers_)
        if (p.tracked) p.liftPending = true;
    RemoveEndedTouch();
}

// ---------------------------------------------------------------- helpers

double Inp::Now() {
    vl::World* w = vl::World::Current();
    return w ? w->time.time : 0.0;
}

vl::Vec2 Inp::ScreenCentre() {
    return {static_cast<float>(vl::Screen::Width()) * 0.5f,
            static_cast<float>(vl::Screen::Height()) * 0.5f};
}

const Inp::PositionAtTime* Inp::StartOf(int fingerId) const {
    const Pointer* p = Find(fingerId);
    // A hovering mouse has a record but no start, hence the null. The pointer leads into the
    // record, so do not keep it past the next update.
    return p && p->pressed ? &p->start : nullptr;
}

int Inp::touchCount() const {
    return Raw().GetTouchCount();
}

Inp::TouchList Inp::touches() const {
    return TouchList(Raw());
}

const vl::Touch& Inp::GetTouch(int touchId) const {
    return Raw().GetTouch(touchId);
}

int Inp::TouchList::size() const {
    return s_->GetTouchCount();
}

const vl::Touch& Inp::TouchList::operator[](int index) const {
    return s_->GetTouch(index);
}

// ---------------------------------------------------------------- first pointer

bool Inp::firstDown() const {
    const vl::InputState& s = Raw();
    // The press itself was stamped when the frame was sampled.
    if (IsTv()) return vl::Input::Actions().GetButtonDown(tvRemoteClickAction);
    // Touch comes before the mouse, and only touch 0 counts: a second finger landing is not a
    // first press.
    if (touchEnabled() && s.GetTouchCount() > 0)
        return s.GetTouch(0).phase == vl::TouchPhase::Began;
    if (mouseEnabled())
        return s.GetTouchCount() == 0 && s.GetMouseButtonDown(vl::MouseButton::Left);
    return false;
}

bool Inp::firstUp() const {
    const vl::InputState& s = Raw();
    if (IsTv()) return vl::Input::Actions().GetButtonUp(tvRemoteClickAction);
    if (touchEnabled() && s.GetTouchCount() > 0) return IsLifted(s.GetTouch(0).phase);
    return MouseActive() && s.GetMouseButtonUp(vl::MouseButton::Left);
}

bool Inp::firstQuickTap() const {
    // Works only in the lift frame, while the press start is still there. With limits of, say, 0.2
    // s and 10 pixels, a press at 3.0 s lifted at 3.1 s and 4 pixels away is a quick tap; after 10
    // pixels it is not.
    if (!firstUp()) return false;
    const double now = Now();
    if (TouchActive()) {
        const vl::Touch& t = GetTouch(0);
        if (const PositionAtTime* st = StartOf(t.fingerId)) {
            if (ShortEnough(now - st->time) &&
                glm::distance(st->position, t.position) < distanceToRegisterAsQuickTap)
                return true;
        }
    }
    if (MouseActive() && any()) {
        if (const PositionAtTime* st = StartOf(mouseId)) {
            return ShortEnough(now - st->time) &&
                   glm::distance(st->position, firstPosition()) < distanceToRegisterAsQuickTap;
        }
    }
    return false;
}

bool Inp::firstIsPastQuickTap() const {
    // With nothing pressed there is no tap left to wait for, so the answer is true. During a
    // press, exceeding either limit is enough.
    if (!any()) return true;
    const double now = Now();
    if (TouchActive()) {
        const vl::Touch& t = GetTouch(0);
        const PositionAtTime* st = StartOf(t.fingerId);
        if (!st) return false;
        if (TooLong(now - st->time)) return true;
        if (glm::distance(st->position, t.position) > distanceToRegisterAsQuickTap) return true;
    }
    if (MouseActive()) {
        if (const PositionAtTime* st = StartOf(mouseId)) {
            return TooLong(now - st->time) ||
                   glm::distance(st->position, firstPosition()) > distanceToRegisterAsQuickTap;
        }
    }
    return false;
}

vl::Vec2 Inp::firstPosition() const {
    // The click aims at the middle of the screen, wherever the finger rests on the remote.
    if (IsTv()) return ScreenCentre();
    if (TouchActive()) return Position(GetTouch(0).fingerId);
    if (MouseActive()) return Position(mouseId);
    return ScreenCentre();
}

vl::Vec2 Inp::firstPreviousPosition() const {
    if (TouchActive()) return PreviousPosition(GetTouch(0).fingerId, 1);
    if (MouseActive()) return PreviousPosition(mouseId, 1);
    return ScreenCentre();
}

vl::Vec2 Inp::firstDeltaPosition() const {
    // There is no television case here: a finger on the remote still yields its movement although
    // firstPosition stays at the centre.
    if (TouchActive()) return DeltaPosition(GetTouch(0).fingerId);
    if (MouseActive()) return DeltaPosition(mouseId);
    return {0, 0};
}

float Inp::firstDownDuration() const {
    if (!any()) return 0;
    const PositionAtTime* st = nullptr;
    if (TouchActive())
        st = StartOf(GetTouch(0).fingerId);
    else if (MouseActive())
        st = StartOf(mouseId);
    // The lift frame still gives the full duration; without a press start the answer is 0.
    return st ? static_cast<float>(Now() - st->time) : 0.0f;
}

int Inp::firstHistoryCount() const {
    if (!any()) return 0;
    int id = 0;
    if (TouchActive())
        id = GetTouch(0).fingerId;
    else if (MouseActive())
        id = mouseId;
    else
        return 0;
    return HistoryCount(id);
}

bool Inp::isOverUI() const {
    if (!EventSystem()) return false;
    if (TouchActive()) {
        // One finger over the interface is enough, not just the first. Fingers lifted in this
        // frame still count, as their records remain.
        for (const vl::Touch& t : touches())
            if (const Pointer* p = Find(t.fingerId); p && p->tracked && p->overUi) return true;
        return false;
    }
    if (MouseActive()) {
        const Pointer* p = Find(mouseId);
        return p && p->tracked && p->overUi;
    }
    return false;
}

// ---------------------------------------------------------------- per pointer

vl::Vec2 Inp::Position(int fingerId) const {
    const Pointer* p = Find(fingerId);
    if (!p || !p->tracked) return FallbackPosition(fingerId);
    return p->history[static_cast<std::size_t>(p->head)];
}

vl::Vec2 Inp::FallbackPosition(int fingerId) const {
    const vl::InputState& s = Raw();
    // Before the first sample the raw state can still answer; the warning and the zero position
    // are for ids that are unknown there too.
    if (fingerId == mouseId && mouseEnabled()) return s.MousePosition();
    if (touchEnabled()) {
        if (const vl::Touch* t = s.FindTouch(fingerId)) return t->position;
    }
    vl::Log::Warning(
        "Inp.ut was asked for a position before its first update of the frame. Do not read "
        "pointer positions while components are being created or set up for their first "
        "frame: for touches that makes no sense.",
        gameObject());
    return {0, 0};
}

vl::Vec2 Inp::PreviousPosition(int fingerId, int howManyBack) const {
    const Pointer* p = Find(fingerId);
    if (!p || !p->tracked) {
        if (fingerId == mouseId && mouseEnabled()) return Raw().MousePosition();
        // A pointer without a history has not moved as far as anyone knows.
        return Position(fingerId);
    }
    if (howManyBack >= historySize) {
        vl::Log::Error("You can't go back further than or as far away as the touch history!",
                       gameObject());
        howManyBack = historySize - 1;
    }
    // Only samples really taken count: with 3 samples, asking for 5 back gives the one 2 back.
    // With a single sample the answer is the current position, so the delta is zero.
    howManyBack = std::clamp(howManyBack, 0, std::max(p->count - 1, 0));
    int slot = p->head - howManyBack;
    // For example, head 1 and 3 back in a ring of 10 gives -2, which becomes slot 8.
    if (slot < 0) slot += historySize;
    return p->history[static_cast<std::size_t>(slot)];
}

vl::Vec2 Inp::DeltaPosition(int fingerId) const {
    // Without a history both terms come from the same fallback and cancel to zero.
    return Position(fingerId) - PreviousPosition(fingerId, 1);
}

vl::Vec2 Inp::DeltaPositionSample(int fingerId, int sampleLength) const {
    const Pointer* p = Find(fingerId);
    if (!p || !p->tracked) return {0, 0};
    // A step needs two samples, so 3 samples hold 2 steps. This bound also keeps the walk below
    // from crossing the oldest sample into the newest.
    const int n = std::min(sampleLength, p->count - 1);
    if (n <= 1) return {0, 0};
    const History& ring = p->history;
    int s = p->head;
    vl::Vec2 sum{0, 0};
    for (int i = 0; i < n; ++i) {
        const int before = s - 1 < 0 ? s - 1 + historySize : s - 1;
        sum += ring[static_cast<std::size_t>(s)] - ring[static_cast<std::size_t>(before)];
        s = before;
    }
    // The mean movement per step: x samples 0, 3 and 9 give steps 6 and 3, so 4.5. A single step
    // was already answered with zero above.
    return sum / static_cast<float>(n);
}

bool Inp::IsOverUI(int fingerId) const {
    if (!EventSystem()) return false;
    if (TouchActive()) {
        const Pointer* p = Find(fingerId);
        return p && p->tracked && p->overUi;
    }
    if (MouseActive()) {
        // The mouse is the only pointer then, whatever id was asked for.
        const Pointer* p = Find(mouseId);
        return p && p->tracked && p->overUi;
    }
    return false;
}

vl::Vec3 Inp::To2DWorld(vl::Vec2 screenPosition, float z) {
    // The camera is kept between calls and looked up again only when the reference is empty.
    // Without a camera the screen position passes through unconverted.
    if (!currentCamera) currentCamera = vl::Camera::main();
    vl::Camera* cam = currentCamera.get();
    if (!cam) return {screenPosition.x, screenPosition.y, z};
    const vl::Vec3 e = cam->transform()->eulerAngles();
    // The remainder folds whole turns away: 360 degrees becomes 0 and passes, 350 becomes -10 and
    // counts as turned. The error is only logged; the conversion goes on.
    auto turned = [](float deg) { return std::fabs(std::remainder(deg, 360.0f)) > 1e-4f; };
    if (turned(e.x) || turned(e.y))
        vl::Log::Error(
            "To use To2DWorld(), the camera needs to be orthographic & non-rotated on x- and "
            "y-axis!",
            gameObject());
    const vl::Vec3 w = cam->ScreenToWorldPoint(screenPosition);
    // Depth comes from the caller; the z the camera computed is dropped.
    return {w.x, w.y, z};
}

VL_REGISTER_TYPE(Inp)

}  // namespace game
