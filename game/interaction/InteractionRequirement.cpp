/*
 * Gates the triggers of an object on another component's current value. At start a requirement
 * adds itself to the list of each trigger on its own object; when asked, it reads the value afresh
 * and tests it against one range, or two in the dual form.
 */
#include "game/interaction/InteractionRequirement.h"

#include "engine/core/Log.h"
#include "game/interaction/TriggerBehaviour.h"

namespace game {

bool InteractionRequirement::IsMet() {
    ValueBehaviour* v = valueBehaviour.get();
    // With no value source, or one that has been destroyed, the requirement counts as met.
    if (!v) return true;
    return IsInRange(v->GetCurrentValue());
}

bool InteractionRequirement::IsInRange(float val) {
    // Both ends count: a range of 1 to 1 accepts exactly 1, and a minimum above the maximum
    // accepts nothing.
    return val >= triggerRange.min && val <= triggerRange.max;
}

void InteractionRequirement::DebugValues() {
    ValueBehaviour* v = valueBehaviour.get();
    if (!v) return;
    vl::Log::Info("Value for " + v->gameObject()->name() + ": " + std::to_string(v->GetCurrentValue()),
                  gameObject());
}

void InteractionRequirement::Remove() {
    if (vl::World* w = vl::World::Current()) w->Destroy(this);
}

void InteractionRequirement::Start() {
    if (!valueBehaviour)
        vl::Log::Warning("Missing valuebehaviour for InteractionRequirement - " + gameObject()->name(),
                         gameObject());
    std::vector<TriggerBehaviour*> triggers;
    gameObject()->GetComponents(triggers);
    // Reaches only triggers present at this moment; one added later does not get this requirement.
    for (TriggerBehaviour* t : triggers) t->requirements.emplace_back(this);
}

void InteractionRequirement::Reflect(vl::TypeBuilder<InteractionRequirement>& b) {
    b.Field("valueBehaviour", &InteractionRequirement::valueBehaviour)
        .Field("triggerRange", &InteractionRequirement::triggerRange);
    b.Method("DebugValues", &InteractionRequirement::DebugValues);
    b.Method("Remove", &InteractionRequirement::Remove);
}

// With ranges 0 to 1 and 3 to 4, inside mode accepts 0.5 and outside mode accepts 2. The edge
// value 1 passes in both modes.
bool InteractionRequirementDual::IsInRange(float val) {
    const MinMax& a = triggerRange;
    const MinMax& b = triggerRange2;
    if (valueMustBeInside) return (val >= a.min && val <= a.max) || (val >= b.min && val <= b.max);
    // Outside both: at or below a range's minimum or at or above its maximum, for each range.
    return (val <= a.min || val >= a.max) && (val <= b.min || val >= b.max);
}

void InteractionRequirementDual::Reflect(vl::TypeBuilder<InteractionRequirementDual>& b) {
    b.Field("triggerRange2", &InteractionRequirementDual::triggerRange2)
        .Field("valueMustBeInside", &InteractionRequirementDual::valueMustBeInside);
}

VL_REGISTER_TYPE(InteractionRequirement)
VL_REGISTER_TYPE(InteractionRequirementDual)

}  // namespace game
