/*
 * Checks a trigger's requirements and lets a root release its other triggers when one has fired.
 * The remaining methods are bound by name for script events.
 */
#include "game/interaction/TriggerBehaviour.h"

#include "game/interaction/InteractionRequirement.h"

namespace game {

bool TriggerBehaviour::RequirementsMet() {
    if (requirements.empty()) return true;
    // Going backwards, an erase shifts only entries already visited, so the indices still to come
    // stay right.
    for (size_t i = requirements.size(); i-- > 0;) {
        InteractionRequirement* r = requirements[i].get();
        if (!r) {
            requirements.erase(requirements.begin() + static_cast<long>(i));
            continue;
        }
        // Returns at once, so destroyed entries nearer the front stay in the list until a later
        // call gets that far.
        if (!r->IsMet()) return false;
    }
    return true;
}

void TriggerBehaviour::Reflect(vl::TypeBuilder<TriggerBehaviour>& b) {
    b.Method("SimulateTriggerUp", &TriggerBehaviour::SimulateTriggerUp);
    b.Method("SimulateTriggerDown", &TriggerBehaviour::SimulateTriggerDown);
    b.Method("SimulateTriggerQuickTap", &TriggerBehaviour::SimulateTriggerQuickTap);
    b.Method("EnableAfterUpdate", &TriggerBehaviour::EnableAfterUpdate);
    b.Method("DisableAfterUpdate", &TriggerBehaviour::DisableAfterUpdate);
}

void TriggerRoot::Triggered(TriggerBehaviour* trigger) {
    // By index: an Untrigger may register or destroy triggers.
    for (size_t i = 0; i < triggers.size(); ++i) {
        TriggerBehaviour* t = triggers[i].get();
        // Destroyed triggers are skipped but keep their slot.
        if (t && t != trigger) t->Untrigger();
    }
}

void TriggerRoot::Reflect(vl::TypeBuilder<TriggerRoot>& b) {
    b.Method("RegisterTrigger", &TriggerRoot::RegisterTrigger);
    b.Method("Triggered", &TriggerRoot::Triggered);
}

VL_REGISTER_TYPE(TriggerBehaviour)
VL_REGISTER_TYPE(TriggerRoot)

}  // namespace game
