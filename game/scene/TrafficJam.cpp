/*
 * Runs a queue of cars from a red point towards a green one, one order at a time. Start turns each
 * child into a queue entry with its bounds and computes the driving direction. An order goes
 * through DriveJamVehicle, which accepts only the car whose turn it is, moves the turn on and
 * starts the Drive routine. Drive moves the car by a speed curve and, once it has fully passed the
 * green point, sets it back by the length of the queue and drives again. Several cars can be under
 * way at once, each with its own routine and driving flag.
 */
#include "game/scene/TrafficJam.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderComponents.h"

namespace game {

void TrafficJam::Reflect(vl::TypeBuilder<TrafficJam>& b) {
    b.Field("redPointInWorldSpace", &TrafficJam::redPointInWorldSpace)
        .Field("greenPointInWorldSpace", &TrafficJam::greenPointInWorldSpace)
        .Field("driveCurve", &TrafficJam::driveCurve)
        .Field("drivableVehicle", &TrafficJam::drivableVehicle)
        .Field("speed", &TrafficJam::speed)
        .Field("allowDriving", &TrafficJam::allowDriving);
    b.Method("SetAllowDriving", &TrafficJam::SetAllowDriving)
        .Method("DriveNextVehicle", &TrafficJam::DriveNextVehicle)
        .Method("DriveVehicle", &TrafficJam::DriveVehicle);
}

void TrafficJam::Start() {
    const vl::Vec2 d = greenPointInWorldSpace - redPointInWorldSpace;
    redToGreen = {d.x, d.y, 0.0f};
    const float len = glm::length(d);
    // Nearly coinciding points give a zero direction instead of a division by almost zero. Each
    // step is then zero, and so is the distance past green, so Drive ends after one run.
    dirRedToGreen = len > 1e-5f ? redToGreen / len : vl::Vec3{0.0f, 0.0f, 0.0f};
    if (len <= 1e-5f)
        vl::Log::Warning("TrafficJam: the red and the green point coincide; the cars stand still",
                         gameObject());
    else if (speed == 0)
        vl::Log::Warning("TrafficJam: its speed is 0, so the cars stand still", gameObject());
    vehicles.clear();
    std::vector<vl::SpriteRenderer*> renderers;
    for (vl::Transform* child : transform()->children()) {
        JamVehicle v;
        v.transform = child;
        child->gameObject()->GetComponentsInChildren(renderers, true);
        bool any = false;
        for (vl::SpriteRenderer* r : renderers) {
            const vl::Bounds3 b = r->localBounds();
            // The first box replaces the default bounds rather than being merged with them, so the
            // default box does not affect the car's size.
            if (!any) {
                v.bounds = b;
                any = true;
            } else {
                v.bounds.Encapsulate(b);
            }
        }
        vehicles.push_back(v);
    }
    if (drivableVehicle < 0 || drivableVehicle >= static_cast<int>(vehicles.size())) {
        if (!vehicles.empty())
            vl::Log::Warning(
                "TrafficJam: drivableVehicle is outside the queue; the first car "
                "drives next",
                gameObject());
        drivableVehicle = 0;
    }
}

TrafficJam::JamVehicle* TrafficJam::Find(const vl::Transform* car) {
    if (!car) return nullptr;
    for (JamVehicle& v : vehicles)
        if (v.transform == car) return &v;
    return nullptr;
}

int TrafficJam::DrivingCount() const {
    return static_cast<int>(std::count_if(vehicles.begin(), vehicles.end(),
                                          [](const JamVehicle& v) { return v.driving; }));
}

void TrafficJam::DriveNextVehicle() {
    const int n = static_cast<int>(vehicles.size());
    if (n == 0) return;
    // Cars that were removed from the level are passed over, so the queue never sticks on
    // one that is gone.
    for (int tries = 0; tries < n; ++tries) {
        if (drivableVehicle < 0 || drivableVehicle >= n) drivableVehicle = 0;
        JamVehicle& v = vehicles[static_cast<size_t>(drivableVehicle)];
        // The number of tries is limited to the queue length, so the search also ends when no car
        // is left.
        if (v.transform) {
            DriveJamVehicle(v);
            return;
        }
        drivableVehicle = (drivableVehicle + 1) % n;
    }
}

void TrafficJam::DriveVehicle(vl::Transform* vehicle) {
    if (JamVehicle* v = Find(vehicle)) DriveJamVehicle(*v);
}

// The entry must be an element of vehicles, since its index is worked out from its address. Orders
// for a car out of turn are ignored. allowDriving is checked only here, so a car already under way
// finishes its drive when driving is forbidden.
void TrafficJam::DriveJamVehicle(JamVehicle& v) {
    if (!allowDriving || !v.transform) return;
    const auto index = &v - vehicles.data();
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(vehicles.size())) return;
    if (index != drivableVehicle) return;
    // A car still on its way (a queue of one, or orders faster than a lap) is not given a
    // second drive on top of the first: the order is dropped.
    if (v.driving) return;
    // The turn moves on when the order is accepted, not when the car arrives, so the next car can
    // be sent while this one still drives. In a queue of three, index 2 is followed by 0.
    drivableVehicle = static_cast<int>(index) + 1;
    if (drivableVehicle >= static_cast<int>(vehicles.size())) drivableVehicle = 0;
    StartRoutine(Drive(v.transform));
}

// Makes one frame's step: a curve value of 0.5, a speed of 4 and a dt of 0.02 give 0.04 units.
// Returns false, with the car left in place, if the step is not finite.
bool TrafficJam::Moves(const vl::Transform* car, float factor) {
    const vl::World* w = vl::World::Current();
    const float dt = w ? static_cast<float>(w->time.deltaTime) : 0.0f;
    const vl::Vec3 d = dirRedToGreen * (factor * speed * dt);
    if (!vl::IsFinite(d)) {
        if (!warnedNonFinite_) {
            warnedNonFinite_ = true;
            vl::Log::Warning("TrafficJam: non-finite drive step; the car stands still",
                             gameObject());
        }
        return false;
    }
    // Along the car's own axes, as the queue's direction is authored for an unturned car.
    auto* t = const_cast<vl::Transform*>(car);
    t->SetPosition(t->position() + t->TransformDirection(d));
    return true;
}

vl::Routine TrafficJam::Drive(vl::Ref<vl::Transform> car) {
    // This pointer is used only before the first wait. Later the entry is looked up again through
    // the car's handle, as the list may have changed in between.
    JamVehicle* v = Find(car.get());
    if (!v) co_return;
    v->driving = true;
    // By handle, so a car destroyed during its drive is still found and marked done.
    vl::Finally done([this, car] {
        for (JamVehicle& jv : vehicles)
            if (jv.transform == car) jv.driving = false;
    });
    for (;;) {
        if (!car) co_return;
        Moves(car.get(), driveCurve.Evaluate(0));
        // Each run waits here at least once, so even a curve whose last time is 0 cannot keep the
        // outer loop turning within a single frame.
        co_await vl::WaitEndOfFrame{};
        float t = 0;
        const float duration = driveCurve.LastTime();
        while (t < duration) {
            // The car can be destroyed during any wait, so the handle is tested again before each
            // use that follows one.
            if (!car) co_return;
            const vl::World* w = vl::World::Current();
            t += w ? static_cast<float>(w->time.deltaTime) : 0.0f;
            if (!Moves(car.get(), driveCurve.Evaluate(t))) break;
            co_await vl::WaitEndOfFrame{};
        }
        if (!car) co_return;
        // Past the green point with its rear edge (measured along the queue): back behind
        // the red point, and drive again to roll up to the end of the queue.
        const JamVehicle* jv = Find(car.get());
        const vl::Vec3 p = car->position();
        const vl::Vec2 green = greenPointInWorldSpace;
        const vl::Vec3 size = jv ? jv->bounds.Size() : vl::Vec3{0.0f};
        const vl::Vec2 dir{dirRedToGreen.x, dirRedToGreen.y};
        // Half the car's extent along the queue, for slanted queues too: a size of 2 by 1 and a
        // direction of (0.6, 0.8) give 0.5 * (1.2 + 0.8) = 1.
        const float halfAlong = 0.5f * (std::abs(size.x * dir.x) + std::abs(size.y * dir.y));
        const float beyond = (p.x - green.x) * dir.x + (p.y - green.y) * dir.y - halfAlong;
        // With green at x = 10, a direction of (1, 0) and a half length of 1, a car at 11.5 is 0.5
        // beyond and goes round again, while one at 10.8 gives -0.2 and is done. Written as a
        // negation so that NaN ends the drive too.
        if (!(beyond > 0)) co_return;
        // Turned through the car's own axes just as in Moves, so that the way back runs exactly
        // opposite to the drive.
        car->SetPosition(car->position() - car->TransformDirection(redToGreen));
    }
}

VL_REGISTER_TYPE(TrafficJam)

}  // namespace game
