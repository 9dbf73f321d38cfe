#pragma once
// Places its object between two world points fixed at creation; the value is the fraction.
#include "game/scene/ValueBehaviour.h"

namespace game {

class MoveAtoB : public ValueBehaviour {
    VL_TYPE(MoveAtoB, ValueBehaviour)
  public:
    // Offsets from the object's position at creation.
    vl::Vec2 a{0, 0};
    vl::Vec2 b{0, 0.5f};
    vl::Vec2 _aWorldSpace{0, 0};
    vl::Vec2 _bWorldSpace{0, 0};

    vl::Vec2 aWorldSpace() const { return _aWorldSpace; }
    vl::Vec2 bWorldSpace() const { return _bWorldSpace; }

    static void Reflect(vl::TypeBuilder<MoveAtoB>& b);
    void Awake() override;
    void Start() override;

    // The sign is dropped, so a centred control (-1..1) drives it from either side.
    void SetNormalizedPosition(float nPos);
};

}  // namespace game
