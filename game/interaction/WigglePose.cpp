/*
 * The constructor raises the owner's flag and saves the local pose; the destructor restores the
 * part chosen by Keep, destroys the motion component and lowers the flag.
 */
#include "game/interaction/WigglePose.h"

namespace game {

WigglePose::WigglePose(vl::Component& owner, bool& flag, Keep keep)
    : owner_(&owner), flag_(&flag), keep_(keep) {
    *flag_ = true;
    rotation_ = owner.transform()->localRotation();
    position_ = owner.transform()->localPosition();
}

WigglePose::~WigglePose() {
    vl::Component* owner = owner_.get();
    vl::Component* motion = motion_.get();
    // The owner component may be gone while its object lives on; the motion component then leads
    // to the same transform.
    vl::Transform* t = owner ? owner->transform() : motion ? motion->transform() : nullptr;
    if (t) {
        if (keep_ == Keep::Rotation)
            t->SetLocalRotation(rotation_);
        else
            t->SetLocalPosition(position_);
    }
    if (motion) {
        if (vl::World* w = vl::World::Current()) w->Destroy(motion);
    }
    // The flag lives in the owner; only touch it while the owner is alive.
    if (owner) *flag_ = false;
}

// The routine reads cut by reference after each wait, so the flag must outlive it.
vl::Routine WigglePose::WaitOut(const bool& cut, float seconds) {
    while (!cut && seconds > 0) {
        const double dt = vl::World::Current()->time.deltaTime;
        seconds -= static_cast<float>(dt);
        co_await vl::WaitSeconds{dt};
    }
}

}  // namespace game
