#pragma once
// A quick tap makes the object wobble briefly (a rock about its pivot or a small vertical bob)
// and come back exactly to where it was. The wobble is a temporary motion component that the
// routine removes again, also when the routine is cut short.
#include "game/interaction/TriggerBehaviour.h"

namespace game {

class TriggerWiggle : public TriggerBehaviour {
    VL_TYPE(TriggerWiggle, TriggerBehaviour)
  public:
    enum class WiggleType { Rotational = 0, Directional = 1, Shake = 2 };

    WiggleType wiggleType = WiggleType::Rotational;
    float loopTime = 0.5f;
    float wiggles = 2.5f;
    bool isWiggling = false;

    static void Reflect(vl::TypeBuilder<TriggerWiggle>& b);
    bool TriggerQuickTap() override;

    vl::Routine RotationalWiggle();
    vl::Routine DirectionalWiggle();

    // Seconds of one swing; a loop time or swing count that would make it useless falls back
    // to the whole loop.
    float SwingTime() const;
};

}  // namespace game
