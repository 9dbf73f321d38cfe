#pragma once
// Keeps its object on another one (meFollowObject) and/or another one on it
// (objectToFollowMe), after every frame update so it sees where the leader ended up.
#include "engine/core/World.h"

namespace game {

class PositionFollow : public vl::Behaviour {
    VL_TYPE(PositionFollow, vl::Behaviour)
  public:
    vl::Ref<vl::Transform> meFollowObject;
    vl::Ref<vl::Transform> objectToFollowMe;
    bool maintainOffset = false;
    vl::Vec3 offset{0, 0, 0};
    vl::Transform* myTransform = nullptr;

    static void Reflect(vl::TypeBuilder<PositionFollow>& b);
    void Awake() override;
    void LateUpdate() override;

    // Takes the distance the linked objects have now as the one to keep.
    void SetOffsetToCurrent();
    void Detach();
    void SetMeFollowObject(vl::Transform* objectToFollow) { meFollowObject = objectToFollow; }
    void SetObjectToFollowMe(vl::Transform* objectToFollow) { objectToFollowMe = objectToFollow; }
};

}  // namespace game
