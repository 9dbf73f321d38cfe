/*
 * Turns a fraction into a point on a segment. Awake computes both ends from the object's position,
 * Start puts the object at the first end, and SetNormalizedPosition interpolates between the two
 * stored ends.
 */
#include "game/interaction/MoveAtoB.h"

#include <algorithm>
#include <cmath>

namespace game {

void MoveAtoB::Reflect(vl::TypeBuilder<MoveAtoB>& t) {
    t.Field("b", &MoveAtoB::b);
    t.Method("SetNormalizedPosition", &MoveAtoB::SetNormalizedPosition);
}

void MoveAtoB::Awake() {
    const vl::Vec3 p = transform()->position();
    _aWorldSpace = a + vl::Vec2{p.x, p.y};
    _bWorldSpace = b + vl::Vec2{p.x, p.y};
}

void MoveAtoB::Start() {
    transform()->SetPosition({_aWorldSpace, 0});
}

void MoveAtoB::SetNormalizedPosition(float nPos) {
    if (!std::isfinite(nPos)) return;
    const float n = std::abs(nPos);
    const vl::Vec2 p = _aWorldSpace + (_bWorldSpace - _aWorldSpace) * std::clamp(n, 0.0f, 1.0f);
    transform()->SetPosition({p, 0});
    // The value keeps the unclamped magnitude: -1.5 places the object at the second end but stores
    // 1.5.
    SetCurrentValue(n);
}

VL_REGISTER_TYPE(MoveAtoB)

}  // namespace game
