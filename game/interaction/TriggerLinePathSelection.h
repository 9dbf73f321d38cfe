#pragma once
// A tap at a path junction: sends the walker waiting at a selector on down another path (or
// queues the choice until a walker arrives).
#include "game/interaction/TriggerBehaviour.h"
#include "game/scene/LinePathSelector.h"

namespace game {

class TriggerLinePathSelection : public TriggerBehaviour {
    VL_TYPE(TriggerLinePathSelection, TriggerBehaviour)
  public:
    vl::Ref<LinePathSelector> currentSelector;
    vl::Ref<LinePathSelector> nextSelector;
    vl::Ref<LinePath> nextPath;

    static void Reflect(vl::TypeBuilder<TriggerLinePathSelection>& b);
    // Reacted when a waiting walker was sent on; a queued choice shows nothing yet.
    bool TriggerQuickTap() override;
};

}  // namespace game
