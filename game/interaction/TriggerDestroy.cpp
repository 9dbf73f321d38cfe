/*
 * Handles two one-shot taps: one destroys a referenced object, at once or through a delayed call,
 * and the other gives a list of sprites a new sorting order. Each sets its flag only when the tap
 * has gone through, so a tap refused for want of a target or an own sprite can be tried again.
 */
#include "game/interaction/TriggerDestroy.h"

#include "engine/core/Log.h"
#include "engine/render/RenderComponents.h"

namespace game {

void TriggerDestroy::Reflect(vl::TypeBuilder<TriggerDestroy>& b) {
    b.Field("objectToDestroy", &TriggerDestroy::objectToDestroy)
        .Field("delayed", &TriggerDestroy::delayed)
        .Field("delayTime", &TriggerDestroy::delayTime);
    b.Method("DestroyTheThing", &TriggerDestroy::DestroyTheThing);
}

bool TriggerDestroy::TriggerQuickTap() {
    // wasInvoked also refuses taps during the delay, so no second call is queued.
    if (!objectToDestroy || wasInvoked) return false;
    // The delayed call belongs to this component: if the trigger goes first, the call goes
    // with it and the object stays.
    if (delayed)
        Invoke("DestroyTheThing", delayTime);
    else
        DestroyTheThing();
    wasInvoked = true;
    return true;
}

void TriggerDestroy::DestroyTheThing() {
    // The object may have gone during the delay, so the reference is read again here.
    vl::GameObject* go = objectToDestroy.get();
    vl::World* w = vl::World::Current();
    if (go && w) w->Destroy(go);
}

void TriggerSetSortOrder::Reflect(vl::TypeBuilder<TriggerSetSortOrder>& b) {
    b.Field("renderersToSort", &TriggerSetSortOrder::renderersToSort)
        .Field("relative", &TriggerSetSortOrder::relative)
        .Field("push", &TriggerSetSortOrder::push)
        .Field("sortOrder", &TriggerSetSortOrder::sortOrder);
}

bool TriggerSetSortOrder::TriggerQuickTap() {
    if (wasSorted) return false;
    if (!spriteRenderer) spriteRenderer = GetComponent<vl::SpriteRenderer>();
    int order = sortOrder;
    if (relative) {
        const vl::SpriteRenderer* own = spriteRenderer.get();
        if (!own) {
            // Relative to nothing is no order at all; say so rather than sort against 0.
            vl::Log::Warning(
                "TriggerSetSortOrder needs a SpriteRenderer of its own to sort against",
                gameObject());
            return false;
        }
        // With an own order of 5, push gives 6 and no push gives 4; sortOrder counts only when
        // relative is off.
        order = own->sortingOrder + (push ? 1 : -1);
    }
    // The listed sprites all get the same order, and empty references are skipped.
    for (const auto& r : renderersToSort)
        if (vl::SpriteRenderer* sr = r.get()) sr->SetSortingOrder(order);
    wasSorted = true;
    return true;
}

VL_REGISTER_TYPE(TriggerDestroy)
VL_REGISTER_TYPE(TriggerSetSortOrder)

}  // namespace game
