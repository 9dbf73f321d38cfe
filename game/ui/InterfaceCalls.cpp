/*
 * Finds interface panels by their registered type name and sends them operations by name, so a
 * caller needs no panel's header.
 */
#include "game/ui/InterfaceCalls.h"

#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Widgets.h"
#include "game/ui/CanvasHelper.h"

namespace game::InterfaceCalls {

vl::Component* Find(std::string_view typeName) {
    const vl::TypeInfo* type = vl::TypeRegistry::Find(typeName);
    vl::World* w = vl::World::Current();
    if (!type || !w) return nullptr;
    std::vector<vl::Component*> found;
    w->FindObjectsOfType(type, found);
    // Disabled components are passed over, so a hidden panel is not called.
    for (vl::Component* c : found)
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

bool Known(std::string_view typeName) {
    return vl::TypeRegistry::Find(typeName) != nullptr;
}

bool Call(std::string_view typeName, std::string_view method, const vl::Arg& arg) {
    vl::Component* c = Find(typeName);
    return c && c->SendMessage(method, arg);
}

vl::Localization& Texts() {
    vl::UiText& ui = vl::UiText::Get();
    // The shaper is asked for only because that makes the texts load; its result is dropped.
    if (!ui.loaded()) ui.shaper();
    return ui.localization();
}

bool ScreenChangesAnnounced() {
    // The list can hold references whose helper is gone, so its size alone proves nothing.
    for (const auto& h : CanvasHelper::helpers)
        if (h.get()) return true;
    return false;
}

}  // namespace game::InterfaceCalls
