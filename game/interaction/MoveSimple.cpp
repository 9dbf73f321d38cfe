/*
 * Each frame scales direction by speed and frame time, then translates the object by the
 * transformed result. The direction is not normalised, so its length scales the speed too.
 */
#include "game/interaction/MoveSimple.h"

namespace game {

void MoveSimple::Reflect(vl::TypeBuilder<MoveSimple>& b) {
    b.Field("speed", &MoveSimple::speed).Field("direction", &MoveSimple::direction);
}

void MoveSimple::Awake() {
    myTransform = transform();
}

void MoveSimple::Update() {
    const float step = speed * static_cast<float>(vl::World::Current()->time.deltaTime);
    myTransform->Translate(myTransform->TransformDirection(direction * step));
}

VL_REGISTER_TYPE(MoveSimple)

}  // namespace game
