/*
 * Passes scene objects from station to station: a station receives an object through Attach, acts
 * on it or keeps it, and may give it on through HandOver. Conveyors and pickups carry objects over
 * many frames, holds and disablers queue them until Push or EnableFirst, and routing stations
 * forward within the same call, so one Attach can run through a whole chain. Creator feeds copies
 * into a chain, and AttachableDestroy offers them back to its creators for reuse before destroying
 * them.
 */
#include "game/scene/Attachable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/tools/MathVector.h"

namespace game {

using ::game::MathVector;

namespace {

// Removes at most one entry, the earliest, so an object queued again during its own hand-over
// keeps its newer place.
template <class T>
void EraseFirst(std::vector<vl::Ref<T>>& list, const T* obj) {
    const auto it = std::find_if(list.begin(), list.end(),
                                 [obj](const vl::Ref<T>& r) { return r.get() == obj; });
    if (it != list.end()) list.erase(it);
}

template <class T>
void PruneDead(std::vector<vl::Ref<T>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const vl::Ref<T>& r) { return !r; }),
               list.end());
}

template <class T>
bool Contains(const std::vector<vl::Ref<T>>& list, const T* obj) {
    return std::any_of(list.begin(), list.end(),
                       [obj](const vl::Ref<T>& r) { return r.get() == obj; });
}

float DeltaTime() {
    const vl::World* w = vl::World::Current();
    return w ? static_cast<float>(w->time.deltaTime) : 0.0f;
}

vl::Vec2 XY(const vl::Vec3& v) {
    return {v.x, v.y};
}

}  // namespace

// ---- base ----

void Attachable::Reflect(vl::TypeBuilder<Attachable>& b) {
    b.Method("Attach", &Attachable::Attach);
}

// The base does nothing, so an object handed to a plain Attachable goes no further.
void Attachable::Attach(vl::Transform* /*obj*/) {}

// Calls the next station's Attach directly, so a chain nests on the call stack. depth_ counts that
// nesting across all stations; at kMaxHandOverDepth the object is left in place instead of
// recursing without end through a loop. The warned flag belongs to the caller, so a source logs
// its loop once.
void Attachable::HandOver(Attachable* next, vl::Transform* obj, const vl::GameObject* from,
                          bool& warned) {
    if (!next || !obj) return;
    if (depth_ >= kMaxHandOverDepth) {
        if (!warned) {
            warned = true;
            vl::Log::Warning("Attachable: hand-over loop; " + obj->gameObject()->name() +
                                 " was dropped where it is after " +
                                 std::to_string(kMaxHandOverDepth) + " hand-overs in one call",
                             from);
        }
        return;
    }
    ++depth_;
    next->Attach(obj);
    --depth_;
}

// ---- conveyor ----

void AttachableConveyor::Reflect(vl::TypeBuilder<AttachableConveyor>& b) {
    b.Field("automatic", &AttachableConveyor::automatic)
        .Field("speed", &AttachableConveyor::speed)
        .Field("greenPoint", &AttachableConveyor::greenPoint)
        .Field("redPoint", &AttachableConveyor::redPoint)
        .Field("attachableAfterGreen", &AttachableConveyor::attachableAfterGreen)
        .Field("attachableAfterRed", &AttachableConveyor::attachableAfterRed)
        .Field("load", &AttachableConveyor::load)
        .Field("autoSort", &AttachableConveyor::autoSort)
        .Field("autoSortGroups", &AttachableConveyor::autoSortGroups)
        .Field("autoSortBaseRenderers", &AttachableConveyor::autoSortBaseRenderers);
    b.Method("Move", &AttachableConveyor::Move)
        .Method("ToggleSpeed", &AttachableConveyor::ToggleSpeed)
        .Method("SetMultiplier", &AttachableConveyor::SetMultiplier);
}

void AttachableConveyor::Start() {
    if (!attachableAfterGreen && !attachableAfterRed)
        vl::Log::Warning("Missing attachable after green and red!", gameObject());
    // Points from red to green with length 1: a difference of (3, 4) has length 5 and gives (0.6,
    // 0.8). Coinciding points give a zero direction instead of a division by zero.
    const vl::Vec2 d = greenPoint - redPoint;
    const float len = glm::length(d);
    dir = len > 1e-5f ? vl::Vec3{d.x / len, d.y / len, 0.0f} : vl::Vec3{0.0f, 0.0f, 0.0f};
    if (len <= 1e-5f)
        vl::Log::Warning(
            "AttachableConveyor: its red and green points coincide; the load "
            "stands still",
            gameObject());
    else if (speed == 0)
        vl::Log::Warning("AttachableConveyor: its speed is 0, so the load stands still",
                         gameObject());
    // Both ends are fixed in the world once, from the position alone; rotation and scale are not
    // applied, and moving the belt later does not move them.
    const vl::Vec3 p = transform()->position();
    greenPointWorldSpace = greenPoint + XY(p);
    redPointWorldSpace = redPoint + XY(p);
    // With no base renderers authored, the load is sorted against the belt's own sprite and those
    // of the two stations after it.
    if (autoSort && autoSortBaseRenderers.empty()) {
        if (auto* r = GetComponent<vl::SpriteRenderer>()) autoSortBaseRenderers.emplace_back(r);
        for (Attachable* next : {attachableAfterGreen.get(), attachableAfterRed.get()})
            if (next)
                if (auto* r = next->GetComponent<vl::SpriteRenderer>())
                    autoSortBaseRenderers.emplace_back(r);
    }
    // Room for a full belt up front, so carrying does not reallocate while the level runs.
    const size_t room = std::max<size_t>(32, load.size() * 2);
    load.reserve(room);
    sortableLoad.reserve(room);
    // The authored load goes through Attach for its sort records; being in the load already, it is
    // not added twice. Walking backwards keeps the remaining indexes right when a dead entry is
    // erased.
    for (size_t k = load.size(); k-- > 0;) {
        vl::Transform* o = load[k].get();
        if (!o)
            load.erase(load.begin() + static_cast<std::ptrdiff_t>(k));
        else
            Attach(o);
    }
    sortFrame = nextSortFrame;
    nextSortFrame = (nextSortFrame + 1) % 3;
}

void AttachableConveyor::Update() {
    if (automatic) Move(1);
}

void AttachableConveyor::OnDestroy() {
    // What it carried stays where it is and belongs to no station.
    load.clear();
    sortableLoad.clear();
}

bool AttachableConveyor::Carries(const vl::Transform* obj) const {
    return Contains(load, obj);
}

// The pointer leads into sortableLoad and is valid only until an entry is added or removed.
AttachableConveyor::SortableLoad* AttachableConveyor::SortableOf(const vl::Transform* obj) {
    for (auto& [t, s] : sortableLoad)
        if (t.get() == obj) return &s;
    return nullptr;
}

// Finds what Sort will write to. With autoSortGroups, an object that has children and no group
// gets a SortingGroup, which stays on it after it leaves the belt.
AttachableConveyor::SortableLoad AttachableConveyor::MakeSortable(vl::Transform* obj) {
    SortableLoad s;
    vl::GameObject* go = obj->gameObject();
    s.spriteRenderer = go->GetComponentInChildren<vl::SpriteRenderer>(true);
    vl::SortingGroup* g = go->GetComponent<vl::SortingGroup>();
    if (autoSortGroups && !g && obj->childCount() > 0) g = go->AddComponent<vl::SortingGroup>();
    s.sortingGroup = vl::Ref<vl::Behaviour>(static_cast<vl::Behaviour*>(g));
    return s;
}

// Each list is checked before adding, so attaching an object twice leaves one entry. A new arrival
// is sorted at once rather than on the belt's next sort frame.
void AttachableConveyor::Attach(vl::Transform* obj) {
    if (!obj) return;
    if (!Contains(load, obj)) load.emplace_back(obj);
    if (!SortableOf(obj)) {
        sortableLoad.emplace_back(obj, MakeSortable(obj));
        if (autoSort) Sort(sortableLoad.back().second);
    }
}

// Puts the object one above the highest base sprite it overlaps in its own sorting layer:
// overlapped orders 3 and 7 give 8. With no overlap the order stays as it was.
void AttachableConveyor::Sort(const SortableLoad& s) {
    vl::SpriteRenderer* r = s.spriteRenderer.get();
    if (!r) return;
    const vl::Bounds3 mine = r->bounds();
    const int layer = r->sortingLayerID();
    int count = 0;
    int highest = -2147483647;
    for (const auto& ref : autoSortBaseRenderers) {
        vl::SpriteRenderer* base = ref.get();
        if (!base || base == r || !base->isActiveAndEnabled() || base->sortingLayerID() != layer)
            continue;
        if (!base->bounds().Intersects(mine)) continue;
        ++count;
        highest = std::max(highest, base->sortingOrder);
    }
    if (count == 0) return;
    vl::SortingGroup* g = s.group();
    if (autoSortGroups && g)
        g->sortingOrder = highest + 1;
    else
        r->sortingOrder = highest + 1;
}

// Sorts the object a last time, then takes it out of both lists before the hand-over. If the chain
// leads straight back here, Attach finds it absent and adds it anew; erasing afterwards would lose
// it.
void AttachableConveyor::Detach(size_t index, Attachable* next) {
    vl::Transform* obj = load[index].get();
    if (autoSort)
        if (SortableLoad* s = SortableOf(obj)) Sort(*s);
    load.erase(load.begin() + static_cast<std::ptrdiff_t>(index));
    for (size_t i = 0; i < sortableLoad.size(); ++i)
        if (sortableLoad[i].first.get() == obj) {
            sortableLoad.erase(sortableLoad.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    HandOver(next, obj);
}

// A refused value leaves the previous multiplier in force. The warning flag is shared with Move,
// so a belt logs only one of the two warnings.
void AttachableConveyor::SetMultiplier(float mult) {
    if (!std::isfinite(mult)) {
        if (!warnedNonFinite_) {
            warnedNonFinite_ = true;
            vl::Log::Warning("AttachableConveyor: ignored a non-finite multiplier", gameObject());
        }
        return;
    }
    multiplier = mult;
}

// Moves the active objects along dir and hands over those that reach the end. The sign of
// direction chooses which end counts as arrival and which station receives, while its size scales
// the step: speed 2, direction 1, multiplier 1 and 0.02 s give 0.04 units.
void AttachableConveyor::Move(float direction) {
    if (direction == 0 || load.empty()) return;
    const float step = speed * direction * multiplier * DeltaTime();
    if (!std::isfinite(step)) {
        if (!warnedNonFinite_) {
            warnedNonFinite_ = true;
            vl::Log::Warning("AttachableConveyor: non-finite step; the load stands still",
                             gameObject());
        }
        return;
    }
    const vl::World* w = vl::World::Current();
    const bool sortNow = autoSort && w && static_cast<int>(w->time.frameCount % 3) == sortFrame;
    const vl::Vec2 end = direction > 0 ? greenPointWorldSpace : redPointWorldSpace;
    Attachable* next = direction > 0 ? attachableAfterGreen.get() : attachableAfterRed.get();
    // Last to first, so objects leaving the list do not disturb the walk. A hand-over can
    // bring objects back onto this belt (a loop); they join at the end and wait a frame.
    for (size_t k = load.size(); k-- > 0;) {
        // A hand-over may run callbacks that shorten the load, so k can lie past the end by now.
        if (k >= load.size()) continue;
        vl::Transform* o = load[k].get();
        if (!o) {
            load.erase(load.begin() + static_cast<std::ptrdiff_t>(k));
            continue;
        }
        // Hidden objects keep their place on the belt without moving; those an AttachableDisabler
        // switched off travel on once enabled again.
        if (!o->gameObject()->activeSelf()) continue;
        const vl::Vec3 p = o->position();
        const vl::Vec3 nextPos{p.x + dir.x * step, p.y + dir.y * step, p.z};
        // Clamping the next position to the belt shows whether this step reaches the end. With the
        // end at x 10, an object at 9.5 and a step of 1, the target 10.5 clamps to 10 and the
        // object is handed over, still standing at 9.5.
        const vl::Vec2 c = MathVector::ClosestPointOnLineSegment(redPointWorldSpace,
                                                                 greenPointWorldSpace, XY(nextPos));
        const vl::Vec2 dc = c - end;
        if (dc.x * dc.x + dc.y * dc.y < 1e-10f) {
            Detach(k, next);
            continue;
        }
        o->SetPosition(nextPos);
        if (sortNow)
            if (SortableLoad* s = SortableOf(o))
                if (vl::SpriteRenderer* r = s->spriteRenderer.get(); r && r->isVisible()) Sort(*s);
    }
    // Entries whose objects were destroyed elsewhere leave the sort records too.
    for (size_t i = sortableLoad.size(); i-- > 0;)
        if (!sortableLoad[i].first)
            sortableLoad.erase(sortableLoad.begin() + static_cast<std::ptrdiff_t>(i));
}

// ---- destroy ----

void AttachableDestroy::Reflect(vl::TypeBuilder<AttachableDestroy>& b) {
    b.Field("creatorsToNotify", &AttachableDestroy::creatorsToNotify);
}

// An object that one of the creators lists goes into that creator's pool, already switched off,
// and must not be destroyed as well.
void AttachableDestroy::Attach(vl::Transform* obj) {
    if (!obj) return;
    bool pooled = false;
    for (auto& c : creatorsToNotify)
        if (Creator* cr = c.get())
            if (cr->NotifyDestroy(obj)) pooled = true;
    if (pooled) return;
    if (vl::World* w = vl::World::Current()) w->Destroy(obj->gameObject());
}

// ---- disabler ----

void AttachableDisabler::Reflect(vl::TypeBuilder<AttachableDisabler>& b) {
    b.Field("nextAttachable", &AttachableDisabler::nextAttachable)
        .Field("disableConveyorLoad", &AttachableDisabler::disableConveyorLoad)
        .Field("onAttach", &AttachableDisabler::onAttach)
        .Field("onEmpty", &AttachableDisabler::onEmpty)
        .Field("onAlreadyEmpty", &AttachableDisabler::onAlreadyEmpty);
    b.Method("EnableFirst", &AttachableDisabler::EnableFirst);
}

// Hides what the belt on the same object carries at the start. The objects stay in the belt's load
// too, which skips them while they are inactive.
void AttachableDisabler::Awake() {
    if (!disableConveyorLoad) return;
    if (auto* c = GetComponent<AttachableConveyor>())
        for (size_t i = 0; i < c->load.size(); ++i)
            if (vl::Transform* o = c->load[i].get()) Attach(o);
}

// Queues the object and switches it off. The value set for the end of the frame is 1 after an
// arrival and 0 once EnableFirst finds the queue emptied.
void AttachableDisabler::Attach(vl::Transform* obj) {
    if (!obj) return;
    objectsToToggle.emplace_back(obj);
    obj->gameObject()->SetActive(false);
    SetCurrentValueOnEndOfFrame(1);
    onAttach.Invoke();
}

void AttachableDisabler::EnableFirst() {
    PruneDead(objectsToToggle);
    if (objectsToToggle.empty()) {
        onAlreadyEmpty.Invoke();
        return;
    }
    // The object is enabled before the hand-over so that the next station gets it active, and
    // erased after it. If the chain returns it here, [A, B] becomes [A, B, A] and erasing the
    // first A leaves [B, A].
    vl::Transform* first = objectsToToggle.front().get();
    first->gameObject()->SetActive(true);
    HandOver(nextAttachable.get(), first);
    EraseFirst(objectsToToggle, first);
    if (objectsToToggle.empty()) {
        SetCurrentValueOnEndOfFrame(0);
        onEmpty.Invoke();
    }
}

void AttachableDisabler::OnDestroy() {
    // Hidden objects would stay hidden for good: show them again where they are.
    for (auto& r : objectsToToggle)
        if (vl::Transform* o = r.get(); o && !o->gameObject()->IsDestroyed())
            o->gameObject()->SetActive(true);
    objectsToToggle.clear();
}

// ---- distributer ----

void AttachableDistributer::Reflect(vl::TypeBuilder<AttachableDistributer>& b) {
    b.Field("forwardAttachable", &AttachableDistributer::forwardAttachable)
        .Field("branches", &AttachableDistributer::branches)
        .Field("objCountToBranch", &AttachableDistributer::objCountToBranch);
}

// Sends every objCountToBranch-th arrival to a branch, if there is one: with 3, the first and
// second go forward, the third branches and the count starts again.
void AttachableDistributer::Attach(vl::Transform* obj) {
    ++objCount;
    if (objCount < objCountToBranch) {
        HandOver(forwardAttachable.get(), obj);
        return;
    }
    objCount = 0;
    if (branches.empty()) {
        // No side branch to take: the object goes forward like the others.
        HandOver(forwardAttachable.get(), obj);
        return;
    }
    // Takes the branches in turn, so with two of them index 0 is followed by 1 and then 0 again.
    lastBranch = (lastBranch + 1) % static_cast<int>(branches.size());
    // The remainder keeps its sign in C++, so a lastBranch below -1 can give a negative index.
    if (lastBranch < 0) lastBranch = 0;
    HandOver(branches[static_cast<size_t>(lastBranch)].get(), obj);
}

// ---- event ----

void AttachableEvent::Reflect(vl::TypeBuilder<AttachableEvent>& b) {
    b.Field("onAttach", &AttachableEvent::onAttach);
    b.Method("ParentObjectToThisTransform", &AttachableEvent::ParentObjectToThisTransform);
}

// Walks the authored calls itself so that it can pass the arriving object to them. A call that
// cannot be resolved is skipped and the rest still run. The object is not handed on from here;
// that is up to the calls.
void AttachableEvent::Attach(vl::Transform* obj) {
    // Callbacks marked dynamic receive the object; the others their authored argument.
    for (size_t i = 0; i < onAttach.calls.size(); ++i) {
        const vl::PersistentCall& pc = onAttach.calls[i];
        vl::Object* target = pc.target.get();
        if (!target) continue;
        const vl::MethodInfo* m = target->GetType()->FindMethod(pc.method);
        if (!m) {
            vl::Log::Warning(
                "AttachableEvent: no operation " + pc.method + " on " + target->GetType()->name,
                gameObject());
            continue;
        }
        vl::Arg a;
        if (pc.dynamic) {
            a = vl::Arg::Obj(obj);
        } else {
            a.kind = pc.kind;
            a.b = pc.b;
            a.i = pc.i;
            a.f = pc.f;
            if (pc.kind == vl::ArgKind::String) a.s = pc.s;
            a.o = pc.object.get();
        }
        m->call(*target, a);
    }
}

void AttachableEvent::ParentObjectToThisTransform(vl::Transform* obj) {
    if (obj) obj->SetParent(transform(), true);
}

// ---- hold ----

void AttachableHold::Reflect(vl::TypeBuilder<AttachableHold>& b) {
    b.Field("nextAttachable", &AttachableHold::nextAttachable)
        .Field("pushOnAttach", &AttachableHold::pushOnAttach)
        .Field("load", &AttachableHold::load);
    b.Method("Push", &AttachableHold::Push);
}

void AttachableHold::Awake() {
    for (auto& r : load)
        if (r) heldTransforms.push_back(r);
    load.clear();
    load.shrink_to_fit();
}

// With pushOnAttach the oldest held object leaves, which need not be the new one: if A is waiting
// and B arrives, A goes on and B stays.
void AttachableHold::Attach(vl::Transform* obj) {
    if (!obj) return;
    heldTransforms.emplace_back(obj);
    if (pushOnAttach) Push();
}

void AttachableHold::Push() {
    PruneDead(heldTransforms);
    if (heldTransforms.empty()) return;
    vl::Transform* first = heldTransforms.front().get();
    HandOver(nextAttachable.get(), first);
    EraseFirst(heldTransforms, first);
}

// ---- match ----

void AttachableMatch::Reflect(vl::TypeBuilder<AttachableMatch>& b) {
    b.Field("match", &AttachableMatch::match)
        .Field("onMatch", &AttachableMatch::onMatch)
        .Field("nextAttachable", &AttachableMatch::nextAttachable);
}

void AttachableMatch::Start() {
    if (!nextAttachable) vl::Log::Warning("Missing any attachable!", gameObject());
}

// Objects pass on whether they match or not. onMatch runs first, so its calls act before the next
// station has the object, and the null check keeps an unset match from matching an empty arrival.
void AttachableMatch::Attach(vl::Transform* obj) {
    if (obj && match == obj) onMatch.Invoke();
    HandOver(nextAttachable.get(), obj);
}

// ---- pickup ----

void AttachablePickup::Reflect(vl::TypeBuilder<AttachablePickup>& b) {
    b.Field("redPickupLocation", &AttachablePickup::redPickupLocation)
        .Field("greenDropLocation", &AttachablePickup::greenDropLocation)
        .Field("attachableAfterGreen", &AttachablePickup::attachableAfterGreen)
        .Field("carryingObject", &AttachablePickup::carryingObject)
        .Field("sortOnPickup", &AttachablePickup::sortOnPickup)
        .Field("pullOnSort", &AttachablePickup::pullOnSort)
        .Field("loadSound", &AttachablePickup::loadSound)
        .Field("waitingLoad", &AttachablePickup::waitingLoad);
    b.Method("Detach", &AttachablePickup::Detach).Method("SortLoad", &AttachablePickup::SortLoad);
}

void AttachablePickup::Awake() {
    spriteRenderer = GetComponent<vl::SpriteRenderer>();
}

void AttachablePickup::Start() {
    if (!attachableAfterGreen) vl::Log::Warning("Missing attachable after green!", gameObject());
    // Both places are fixed in the world here, while Update reads the current position, so the
    // pickup has to be moved between them by something else.
    const vl::Vec2 p = XY(transform()->position());
    objectPickupWorld = redPickupLocation + p;
    objectDropWorld = greenDropLocation + p;
    waitingLoad.reserve(std::max<size_t>(8, waitingLoad.size()));
    if (vl::Transform* c = carryingObject.get()) {
        c->SetParent(transform(), true);
        if (sortOnPickup) SortLoad();
    }
}

void AttachablePickup::Attach(vl::Transform* obj) {
    if (obj && !Contains(waitingLoad, obj)) waitingLoad.emplace_back(obj);
}

// Picks up at one place and drops at the other, one object at a time. Both checks run in the same
// call, so if both places are near the current position an object is taken and dropped in a single
// frame.
void AttachablePickup::Update() {
    const vl::Vec3 pos = transform()->position();
    const auto near = [&](vl::Vec2 place) { return glm::length(XY(pos) - place) <= 0.2f; };
    if (!carryingObject && !waitingLoad.empty()) PruneDead(waitingLoad);
    if (!waitingLoad.empty() && !carryingObject && near(objectPickupWorld)) {
        vl::Transform* o = waitingLoad.front().get();
        carryingObject = o;
        // The cached renderer belongs to the previous load; clearing it makes SortLoad look up the
        // new one.
        carryingSpriteRenderer.reset();
        o->SetParent(transform(), true);
        loadSound.PlayInWorld(pos);
        if (sortOnPickup) SortLoad();
        EraseFirst(waitingLoad, o);
    }
    if (carryingObject && near(objectDropWorld)) {
        loadSound.PlayInWorld(pos);
        Detach();
    }
}

// The carried state is cleared before the hand-over, so a callback in the chain that calls Detach
// again finds nothing to drop.
void AttachablePickup::Detach() {
    vl::Transform* o = carryingObject.get();
    if (!o) return;
    o->SetParent(nullptr, true);
    carryingObject.reset();
    carryingSpriteRenderer.reset();
    HandOver(attachableAfterGreen.get(), o);
}

void AttachablePickup::SortLoad() {
    vl::Transform* o = carryingObject.get();
    if (!o) return;
    if (!carryingSpriteRenderer) carryingSpriteRenderer = o->GetComponent<vl::SpriteRenderer>();
    vl::SpriteRenderer* r = carryingSpriteRenderer.get();
    const vl::SpriteRenderer* own = spriteRenderer.get();
    if (!r || !own) return;
    // With an own order of 5 the load gets 6 when pullOnSort is set and 4 otherwise.
    r->sortingOrder = own->sortingOrder + (pullOnSort ? 1 : -1);
}

void AttachablePickup::OnDestroy() {
    // Waiting objects stay where they are; a carried one is a child and goes with the pickup.
    waitingLoad.clear();
    carryingObject.reset();
}

// ---- random next ----

void AttachableRandomNext::Reflect(vl::TypeBuilder<AttachableRandomNext>& b) {
    b.Field("objectsToAttachTo", &AttachableRandomNext::objectsToAttachTo);
}

void AttachableRandomNext::Start() {
    if (objectsToAttachTo.empty()) vl::Log::Warning("Missing any attachable!", gameObject());
}

void AttachableRandomNext::Attach(vl::Transform* obj) {
    if (!enabled() || objectsToAttachTo.empty()) return;
    vl::World* w = vl::World::Current();
    const int n = static_cast<int>(objectsToAttachTo.size());
    const int i = w ? w->random.Range(0, n) : 0;
    // The clamp keeps the index valid whatever Range returns at its upper bound; without a world
    // the first entry is taken.
    HandOver(objectsToAttachTo[static_cast<size_t>(std::clamp(i, 0, n - 1))].get(), obj);
}

// ---- redirector ----

void AttachableRedirector::Reflect(vl::TypeBuilder<AttachableRedirector>& b) {
    b.Field("arrowRenderer", &AttachableRedirector::arrowRenderer)
        .Field("currentDirection", &AttachableRedirector::currentDirection)
        .Field("directions", &AttachableRedirector::directions);
    b.Method("ToggleDirection", &AttachableRedirector::ToggleDirection)
        .Method("SetDirection", &AttachableRedirector::SetDirection);
}

void AttachableRedirector::Awake() {
    SetDirection(currentDirection);
}

// An index out of range changes nothing, so direction and arrow stay in step. An empty arrow name
// clears the sprite.
void AttachableRedirector::SetDirection(int directionIndex) {
    if (directionIndex < 0 || directionIndex >= static_cast<int>(directions.size())) {
        vl::Log::Warning("AttachableRedirector: no direction " + std::to_string(directionIndex),
                         gameObject());
        return;
    }
    currentDirection = directionIndex;
    if (vl::SpriteRenderer* r = arrowRenderer.get()) {
        const std::string& arrow = directions[static_cast<size_t>(directionIndex)].arrow;
        r->SetSprite(arrow.empty() ? nullptr : vl::Graphics::Assets().GetSprite(arrow));
    }
}

void AttachableRedirector::ToggleDirection() {
    if (directions.empty()) return;
    SetDirection((currentDirection + 1) % static_cast<int>(directions.size()));
}

void AttachableRedirector::Attach(vl::Transform* obj) {
    // Checked again here because an authored index that SetDirection refused in Awake is still
    // stored.
    if (currentDirection < 0 || currentDirection >= static_cast<int>(directions.size())) return;
    HandOver(directions[static_cast<size_t>(currentDirection)].attachingObject.get(), obj);
}

// ---- sprite flip ----

void AttachableSpriteFlip::Reflect(vl::TypeBuilder<AttachableSpriteFlip>& b) {
    b.Field("nextAttachable", &AttachableSpriteFlip::nextAttachable);
}

// Toggles rather than sets, so a second pass turns the sprite back.
void AttachableSpriteFlip::Attach(vl::Transform* obj) {
    if (!obj) return;
    if (auto* r = obj->gameObject()->GetComponentInChildren<vl::SpriteRenderer>(true))
        r->flipX = !r->flipX;
    HandOver(nextAttachable.get(), obj);
}

// ---- teleporter ----

void AttachableTeleporter::Reflect(vl::TypeBuilder<AttachableTeleporter>& b) {
    b.Field("positionToTeleportTo", &AttachableTeleporter::positionToTeleportTo)
        .Field("nextObjectToAttachTo", &AttachableTeleporter::nextObjectToAttachTo)
        .Field("teleportAfterRandomDelay", &AttachableTeleporter::teleportAfterRandomDelay)
        .Field("randomDelayMax", &AttachableTeleporter::randomDelayMax);
    b.Method("Teleport", &AttachableTeleporter::Teleport);
}

void AttachableTeleporter::Start() {
    if (!nextObjectToAttachTo) vl::Log::Warning("no nextObjectToAttachTo!", gameObject());
}

// The delay is a random share of randomDelayMax: a random value of 0.25 with a maximum of 4 waits
// 1 second.
void AttachableTeleporter::Teleport(vl::Transform* obj) {
    if (!obj) return;
    if (!teleportAfterRandomDelay) {
        MoveNow(obj);
        return;
    }
    vl::World* w = vl::World::Current();
    StartRoutine(TeleportLater(obj, (w ? w->random.Value() : 0.0f) * randomDelayMax));
}

void AttachableTeleporter::MoveNow(vl::Transform* obj) {
    const vl::Vec3 p = transform()->position();
    obj->SetPosition({p.x + positionToTeleportTo.x, p.y + positionToTeleportTo.y, p.z});
    HandOver(nextObjectToAttachTo.get(), obj);
}

// The reference is taken by value because the coroutine outlives the call that started it; an
// object destroyed during the wait is skipped.
vl::Routine AttachableTeleporter::TeleportLater(vl::Ref<vl::Transform> obj, float wait) {
    co_await vl::WaitSeconds{wait};
    if (vl::Transform* o = obj.get()) MoveNow(o);
}

// ---- creator ----

void Creator::Reflect(vl::TypeBuilder<Creator>& b) {
    b.Field("objectToCreate", &Creator::objectToCreate)
        .Field("hideObjectToCreate", &Creator::hideObjectToCreate)
        .Field("createPosition", &Creator::createPosition)
        .Field("objectToAttachTo", &Creator::objectToAttachTo)
        .Field("maxObjectCount", &Creator::maxObjectCount)
        .Field("cooldown", &Creator::cooldown);
    b.Method("CreateObject", &Creator::CreateObject);
}

void Creator::Awake() {
    if (!objectToAttachTo)
        vl::Log::Warning("Missing attachable - " + gameObject()->name(), gameObject());
    else if (!objectToCreate)
        vl::Log::Warning("Missing the original object!", gameObject());
    else if (hideObjectToCreate)
        objectToCreate->SetActive(false);
    // A negative maximum would turn into a huge size_t, so it is raised to 0 first.
    const auto room = static_cast<size_t>(std::max(maxObjectCount, 0));
    createdObjects.reserve(room);
    pool_.reserve(room);
}

// Reuses the copy pooled last, discarding entries whose objects have died, and instantiates a new
// one only when the pool runs out. The result may be null, which CreateObject checks.
vl::GameObject* Creator::Take() {
    while (!pool_.empty()) {
        vl::GameObject* go = pool_.back().get();
        pool_.pop_back();
        if (go) {
            ResetCopy(*go);
            return go;
        }
    }
    vl::World* w = vl::World::Current();
    return w ? w->Instantiate(objectToCreate.get()) : nullptr;
}

void Creator::ResetCopy(vl::GameObject& copy) {
    // A reused copy starts as a fresh one would: the template's turn, size and look.
    vl::GameObject* t = objectToCreate.get();
    if (!t) return;
    copy.transform()->SetLocalScale(t->transform()->localScale());
    // Into lists kept between reuses, so handing out a pooled copy does not allocate.
    templateRenderers_.clear();
    copyRenderers_.clear();
    t->GetComponentsInChildren(vl::SpriteRenderer::StaticType(), true, templateRenderers_);
    copy.GetComponentsInChildren(vl::SpriteRenderer::StaticType(), true, copyRenderers_);
    // Renderers are paired by their place in the two lists, which relies on copy and template
    // having the same hierarchy; the smaller count covers one having gained or lost a renderer.
    const size_t n = std::min(templateRenderers_.size(), copyRenderers_.size());
    for (size_t i = 0; i < n; ++i) {
        const auto* from = static_cast<vl::SpriteRenderer*>(templateRenderers_[i]);
        auto* to = static_cast<vl::SpriteRenderer*>(copyRenderers_[i]);
        to->flipX = from->flipX;
        to->flipY = from->flipY;
        to->sortingOrder = from->sortingOrder;
        to->color = from->color;
    }
}

// Makes at most one copy per call, and none while maxObjectCount copies are out. Pooled copies do
// not count, as NotifyDestroy takes them off the list.
void Creator::CreateObject() {
    if (!objectToCreate || !objectToAttachTo) return;
    PruneDead(createdObjects);
    if (static_cast<int>(createdObjects.size()) >= maxObjectCount) return;
    vl::World* w = vl::World::Current();
    if (!w) return;
    // With a cooldown of 2 and the last copy made at 10 s, calls before 12 s do nothing. A refused
    // call does not restart the wait, because the time is stored only after this check.
    if (w->time.time - lastCreateTime < static_cast<double>(cooldown)) return;
    lastCreateTime = w->time.time;
    vl::GameObject* copy = Take();
    if (!copy) return;
    vl::Transform* t = copy->transform();
    // A station may have made the pooled copy a child of something, so it is freed before it is
    // placed.
    if (t->parent()) t->SetParent(nullptr, true);
    const vl::Vec3 p = transform()->position();
    t->SetPosition({p.x + createPosition.x, p.y + createPosition.y, p.z});
    t->SetRotation(vl::Quat{1, 0, 0, 0});
    // Needed for pooled copies, which were switched off, and because a belt does not move inactive
    // objects.
    copy->SetActive(true);
    // Listed before the hand-over, since the chain may reach an AttachableDestroy within that
    // call, and NotifyDestroy pools only listed objects.
    createdObjects.emplace_back(t);
    Attachable::HandOver(objectToAttachTo.get(), t, gameObject(), warnedLoop_);
}

// True means the creator has taken the object back and the caller must not destroy it. An object
// already destroyed gives false but still leaves the list, which frees its place under
// maxObjectCount.
bool Creator::NotifyDestroy(vl::Transform* obj) {
    if (!obj || !Contains(createdObjects, obj)) return false;
    EraseFirst(createdObjects, obj);
    vl::GameObject* go = obj->gameObject();
    if (go->IsDestroyed()) return false;
    go->SetActive(false);
    pool_.emplace_back(go);
    return true;
}

VL_REGISTER_TYPE(Attachable)
VL_REGISTER_TYPE(AttachableConveyor)
VL_REGISTER_TYPE(AttachableDestroy)
VL_REGISTER_TYPE(AttachableDisabler)
VL_REGISTER_TYPE(AttachableDistributer)
VL_REGISTER_TYPE(AttachableEvent)
VL_REGISTER_TYPE(AttachableHold)
VL_REGISTER_TYPE(AttachableMatch)
VL_REGISTER_TYPE(AttachablePickup)
VL_REGISTER_TYPE(AttachableRandomNext)
VL_REGISTER_TYPE(AttachableRedirector)
VL_REGISTER_TYPE(AttachableSpriteFlip)
VL_REGISTER_TYPE(AttachableTeleporter)
VL_REGISTER_TYPE(Creator)

}  // namespace game
