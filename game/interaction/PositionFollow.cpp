/*
 * Holds a position offset between this object and up to two linked transforms, reapplied in each
 * LateUpdate. Both links share one offset, measured as leader minus follower, so whichever side
 * follows is placed at its leader's position minus that offset.
 */
#include "game/interaction/PositionFollow.h"

namespace game {

void PositionFollow::Reflect(vl::TypeBuilder<PositionFollow>& b) {
    b.Field("meFollowObject", &PositionFollow::meFollowObject)
        .Field("objectToFollowMe", &PositionFollow::objectToFollowMe)
        .Field("maintainOffset", &PositionFollow::maintainOffset)
        .Field("offset", &PositionFollow::offset);
    b.Method("SetOffsetToCurrent", &PositionFollow::SetOffsetToCurrent)
        .Method("Detach", &PositionFollow::Detach)
        .Method("SetMeFollowObject", &PositionFollow::SetMeFollowObject)
        .Method("SetObjectToFollowMe", &PositionFollow::SetObjectToFollowMe);
}

void PositionFollow::Awake() {
    myTransform = transform();
    if (maintainOffset) SetOffsetToCurrent();
}

void PositionFollow::SetOffsetToCurrent() {
    // The leader link wins when both are set, and with neither the offset stays unchanged. A
    // leader at x 5 and this object at x 3 give 2, which LateUpdate turns back into 5 - 2 = 3.
    if (vl::Transform* leader = meFollowObject.get())
        offset = leader->position() - myTransform->position();
    else if (vl::Transform* follower = objectToFollowMe.get())
        offset = myTransform->position() - follower->position();
}

void PositionFollow::Detach() {
    meFollowObject.reset();
    objectToFollowMe.reset();
}

void PositionFollow::LateUpdate() {
    // This object moves first, so the follower below is placed from its new position.
    if (vl::Transform* leader = meFollowObject.get())
        myTransform->SetPosition(leader->position() - offset);
    if (vl::Transform* follower = objectToFollowMe.get())
        follower->SetPosition(myTransform->position() - offset);
}

VL_REGISTER_TYPE(PositionFollow)

}  // namespace game
