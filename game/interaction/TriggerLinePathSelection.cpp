/*
 * Hands a tap to the current selector together with the next selector and path, and returns the
 * selector's answer as the result of the tap.
 */
#include "game/interaction/TriggerLinePathSelection.h"

#include "engine/core/Log.h"

namespace game {

void TriggerLinePathSelection::Reflect(vl::TypeBuilder<TriggerLinePathSelection>& b) {
    b.Field("currentSelector", &TriggerLinePathSelection::currentSelector)
        .Field("nextSelector", &TriggerLinePathSelection::nextSelector)
        .Field("nextPath", &TriggerLinePathSelection::nextPath);
}

bool TriggerLinePathSelection::TriggerQuickTap() {
    LinePathSelector* s = currentSelector.get();
    if (!s) {
        vl::Log::Warning("TriggerLinePathSelection: no current selector", gameObject());
        return false;
    }
    // Either of these may be empty and is then passed on as null; only the current selector is
    // required here.
    return s->SetNextSelector(nextSelector.get(), nextPath.get());
}

VL_REGISTER_TYPE(TriggerLinePathSelection)

}  // namespace game
