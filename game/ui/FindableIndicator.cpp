/*
 * Places a marker on each registered target that still exists and removes the markers again. The
 * list of markers is the only state: whether it is empty, and whether its first entry is still
 * alive, decides what a toggle does. Destroying the component removes its markers too.
 */
#include "game/ui/FindableIndicator.h"

#include <SDL2/SDL_keycode.h>

#include "engine/core/Log.h"
#include "game/core/KeyInput.h"
#include "game/core/Sett.h"
#include "game/core/TargetRegistry.h"
#include "game/interaction/PositionFollow.h"

namespace game {

void FindableIndicator::Reflect(vl::TypeBuilder<FindableIndicator>& b) {
    b.Field("indicator", &FindableIndicator::indicator);
    b.Method("Toggle", &FindableIndicator::Toggle);
}

void FindableIndicator::Update() {
    if (!Sett::ings || !Sett::ings->enableDebugShortkeys) return;
    if (KeyInput::GetKey(SDLK_LCTRL) && KeyInput::GetKeyDown(SDLK_t)) Toggle();
}

void FindableIndicator::OnDestroy() {
    DestroyIndicators();
}

void FindableIndicator::Toggle() {
    // A dead first entry stands for the whole list. If no marker could be made the list stays
    // empty, so the next toggle simply tries again.
    if (!indicators.empty() && !indicators.front()) {
        // The first marker went with a level that was left: mark the new level's targets.
        DestroyIndicators();
        MakeIndicators();
    } else if (!indicators.empty()) {
        DestroyIndicators();
    } else {
        MakeIndicators();
    }
}

void FindableIndicator::MakeIndicators() {
    vl::World* w = vl::World::Current();
    // A missing world, an empty name and a template that fails to load all end in the same
    // warning.
    const vl::Template* t = w && !indicator.empty() ? w->LoadTemplate(indicator) : nullptr;
    if (!t) {
        vl::Log::Warning(
            "The target marker template \"" + indicator + "\" cannot be placed; no markers shown.",
            gameObject());
        return;
    }
    for (const TargetRegistry::Entry& e : TargetRegistry::Entries()) {
        vl::Component* target = e.owner.get();
        if (!target) continue;
        vl::GameObject* marker = w->Instantiate(*t);
        if (!marker) continue;
        marker->transform()->SetPosition(target->transform()->position());
        marker->transform()->SetRotation(vl::Quat{1, 0, 0, 0});
        // The position set above is enough for a marker without this component; it then stays
        // where the target was.
        if (PositionFollow* follow = marker->GetComponent<PositionFollow>())
            follow->SetMeFollowObject(target->transform());
        indicators.emplace_back(marker);
    }
}

void FindableIndicator::DestroyIndicators() {
    vl::World* w = vl::World::Current();
    // Some markers may be gone already, so each reference is checked. The list is emptied even
    // without a world.
    for (const vl::Ref<vl::GameObject>& m : indicators)
        if (vl::GameObject* go = m.get(); go && w) w->Destroy(go);
    indicators.clear();
}

VL_REGISTER_TYPE(FindableIndicator)

}  // namespace game
