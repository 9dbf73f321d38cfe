/*
 * Gives components their memory and turns their requests into calls on the current world. A
 * component keeps only flags, its owner and a list of scheduler slots; routines run in the world's
 * scheduler, and delayed calls are handed to the world. With no current world, those requests
 * start nothing and answer false or an empty handle.
 */
#include "engine/core/Component.h"

#include "engine/core/SlabPool.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/core/World.h"

namespace vl {

Component::~Component() = default;

namespace {
// Slabs of 64 KiB per 16-byte size class up to 1 KiB; larger components use the heap.
SlabPool& Slabs() {
    static SlabPool pool(16, 1024, 65536);
    return pool;
}
// Under the sanitizers every component is a heap allocation of its own, so that a use after
// free is still caught.
#ifdef VL_SANITIZED
constexpr bool kUseSlabs = false;
#else
constexpr bool kUseSlabs = true;
#endif
}  // namespace

// A null answer from the slabs falls through to the global heap, so the size needs no test here.
void* Component::operator new(std::size_t n) {
    if (kUseSlabs)
        if (void* p = Slabs().Allocate(n)) return p;
    return ::operator new(n);
}

// Must reach the same choice as operator new from the size alone. The virtual destructor makes n
// the size of the most derived type: 1024 bytes go back to the slabs, 1040 to the heap.
void Component::operator delete(void* p, std::size_t n) noexcept {
    if (!p) return;
    if (kUseSlabs && n <= Slabs().maxSize())
        Slabs().Free(p, n);
    else
        ::operator delete(p);
}

std::string Component::ToString() const {
    return (go_ ? go_->name() : std::string()) + " (" + GetType()->name + ")";
}

Transform* Component::transform() const {
    return go_ ? go_->transform() : nullptr;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && go_ && go_->activeInHierarchy();
}

// The flag is stored even when the world isn't told. Before Awake or on an inactive scene object,
// only the wish is recorded.
void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    World* w = World::Current();
    if (!w || destroyed_ || !go_ || !go_->activeInHierarchy() || !awoken_) return;
    if (value)
        w->EnableComponent(this);
    else
        w->DisableComponent(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    World* w = World::Current();
    if (!w || destroyed_) return {};
    // Only the scene object's activity counts here; a disabled component may still start routines.
    if (!go_ || !go_->activeInHierarchy()) {
        Log::Warning(std::string("cannot start a routine on ") + GetType()->name +
                         ": its scene object is inactive",
                     go_);
        return {};
    }
    return w->scheduler().Start(this, std::move(routine));
}

RoutineHandle Component::StartRoutine(std::string_view name) {
    return StartRoutine(name, Arg{});
}

RoutineHandle Component::StartRoutine(std::string_view name, const Arg& arg) {
    const MethodInfo* m = GetType()->FindMethod(name);
    if (!m || !m->isRoutine) {
        Log::Warning("no routine " + std::string(name) + " on " + GetType()->name, go_);
        return {};
    }
    World* w = World::Current();
    if (!w) return {};
    // The started routine is the newest slot of this component.
    const size_t before = routines_.size();
    m->call(*this, arg);
    // Growth of the slot list is the sign that a routine is waiting: with 2 slots before and 3
    // after, the last one gives the handle. No growth, as when the scene object is inactive, gives
    // an empty handle.
    if (routines_.size() > before) return w->scheduler().HandleOf(routines_.back());
    return {};
}

void Component::StopRoutine(RoutineHandle h) {
    if (World* w = World::Current()) w->scheduler().Stop(h);
}

void Component::StopAllRoutines() {
    if (World* w = World::Current()) w->scheduler().StopAll(this);
}

void Component::Invoke(std::string_view method, double delay) {
    // A repeat rate of -1 marks a single call.
    if (World* w = World::Current()) w->ScheduleInvoke(this, method, delay, -1);
}
void Component::InvokeRepeating(std::string_view method, double delay, double repeatRate) {
    if (World* w = World::Current()) w->ScheduleInvoke(this, method, delay, repeatRate);
}
void Component::CancelInvoke(std::string_view method) {
    if (World* w = World::Current()) w->CancelInvokes(this, method, false);
}
void Component::CancelInvoke() {
    // The empty name goes with true, which widens the match to every delayed call of this
    // component.
    if (World* w = World::Current()) w->CancelInvokes(this, {}, true);
}
bool Component::IsInvoking(std::string_view method) const {
    World* w = World::Current();
    return w && w->HasInvoke(this, method, false);
}
bool Component::IsInvoking() const {
    World* w = World::Current();
    return w && w->HasInvoke(this, {}, true);
}

bool Component::SendMessage(std::string_view method, const Arg& arg) {
    const MethodInfo* m = GetType()->FindMethod(method);
    if (!m) return false;
    m->call(*this, arg);
    return true;
}

}  // namespace vl
