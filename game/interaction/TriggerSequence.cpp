/*
 * Steps through events or child objects by quick tap and reports progress as the trigger's value.
 * TriggerSequence moves an index through its list, while TriggerChildrenAsSequence uses up a list
 * built in Start. A tap that fires no step returns false and leaves the value as it was.
 * TriggerSwitch just flips its value and sends it.
 */
#include "game/interaction/TriggerSequence.h"

#include "engine/physics/Colliders2D.h"

namespace game {

void TriggerSequence::Reflect(vl::TypeBuilder<TriggerSequence>& b) {
    b.Field("loop", &TriggerSequence::loop)
        .Field("tapsBeforeStart", &TriggerSequence::tapsBeforeStart)
        .Field("eventSequence", &TriggerSequence::eventSequence);
}

void TriggerSequence::Start() {
    // With tapsBeforeStart 2 the index starts at -2: the first tap makes it -1 and is refused, the
    // second makes it 0 and fires the first step.
    if (!loop && tapsBeforeStart > 0) currentEvent = -tapsBeforeStart;
}

bool TriggerSequence::TriggerQuickTap() {
    const int n = static_cast<int>(eventSequence.size());
    int k = ++currentEvent;
    if (k < 0) return false;
    // No steps: nothing to fire (and no index to take).
    if (n == 0) return false;
    if (k >= n) {
        if (!loop) return false;
        k = 0;
        currentEvent = 0;
    }
    // Runs from 1/n up to 1, so the second of four steps gives 0.5.
    SetCurrentValue(static_cast<float>(k + 1) / static_cast<float>(n));
    eventSequence[static_cast<size_t>(k)].Invoke();
    return true;
}

void TriggerChildrenAsSequence::Reflect(vl::TypeBuilder<TriggerChildrenAsSequence>& b) {
    b.Field("onSequenceEnd", &TriggerChildrenAsSequence::onSequenceEnd);
}

void TriggerChildrenAsSequence::Start() {
    sequence.clear();
    for (vl::Transform* child : transform()->children()) {
        // The children react only through this sequence, never to a press of their own.
        std::vector<vl::Collider2D*> colliders;
        child->gameObject()->GetComponentsInChildren(colliders, true);
        for (vl::Collider2D* c : colliders) c->SetEnabled(false);
        sequence.emplace_back(child->gameObject());
    }
    startCount = static_cast<int>(sequence.size());
}

bool TriggerChildrenAsSequence::TriggerQuickTap() {
    while (!sequence.empty() && !sequence.front()) sequence.erase(sequence.begin());
    if (sequence.empty()) return false;
    std::vector<TriggerBehaviour*> triggers;
    sequence.front()->GetComponentsInChildren(triggers, false);
    bool any = false;
    // The call stands before || so that every trigger of the child gets the tap, even after one
    // has reacted.
    for (TriggerBehaviour* t : triggers) any = t->TriggerQuickTap() || any;
    // A child in which nothing reacted stays in front and is tried again on the next tap.
    if (!any) return false;
    sequence.erase(sequence.begin());
    // With four children at the start and three left, this gives 1 - 3/4 = 0.25. Children
    // destroyed in the meantime count as done once they are dropped from the front.
    SetCurrentValue(1.0f - static_cast<float>(sequence.size()) / static_cast<float>(startCount));
    if (sequence.empty()) onSequenceEnd.Invoke();
    return true;
}

void TriggerSwitch::Reflect(vl::TypeBuilder<TriggerSwitch>& b) {
    b.Field("valueEvents", &TriggerSwitch::valueEvents);
}

bool TriggerSwitch::TriggerQuickTap() {
    // Any value other than 1 goes to 1, so a switch that starts between the two is turned on
    // first.
    SetCurrentValue(currentValue() == 1 ? 0.0f : 1.0f);
    valueEvents.Invoke(currentValue());
    return true;
}

VL_REGISTER_TYPE(TriggerSequence)
VL_REGISTER_TYPE(TriggerChildrenAsSequence)
VL_REGISTER_TYPE(TriggerSwitch)

}  // namespace game
