#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/core/World.h"

namespace vl {

Component::~Component() = default;

std::string Component::ToString() const {
    return (go_ ? go_->name() : std::string()) + " (" + GetType()->name + ")";
}

Transform* Component::transform() const {
    return go_ ? go_->transform() : nullptr;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && go_ && go_->activeInHierarchy();
}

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
    if (World* w = World::Current()) w->ScheduleInvoke(this, method, delay, -1);
}
void Component::InvokeRepeating(std::string_view method, double delay, double repeatRate) {
    if (World* w = World::Current()) w->ScheduleInvoke(this, method, delay, repeatRate);
}
void Component::CancelInvoke(std::string_view method) {
    if (World* w = World::Current()) w->CancelInvokes(this, method, false);
}
void Component::CancelInvoke() {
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
