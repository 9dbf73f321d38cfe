/*
 * Switches off a whole object, or a single sprite renderer, when Start runs, and offers a toggle
 * for the object.
 */
#include "game/scene/DisableAfterAwake.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game {

void DisableAfterAwake::Reflect(vl::TypeBuilder<DisableAfterAwake>& b) {
    b.Method("ToggleActive", &DisableAfterAwake::ToggleActive);
}

void DisableAfterAwake::Start() {
    // Start hides the object only once, so a repeated call does not hide one that has been shown
    // again.
    if (wasDisabledOnce) return;
    wasDisabledOnce = true;
    gameObject()->SetActive(false);
}

void DisableAfterAwake::ToggleActive() {
    gameObject()->SetActive(!gameObject()->activeSelf());
}

void DisableSpriteRendererAfterAwake::Reflect(vl::TypeBuilder<DisableSpriteRendererAfterAwake>& b) {
    b.Field("spriteRenderer", &DisableSpriteRendererAfterAwake::spriteRenderer);
}

void DisableSpriteRendererAfterAwake::Start() {
    // An assigned renderer takes precedence; only an empty reference is looked up on this object.
    if (!spriteRenderer) Reset();
    if (vl::SpriteRenderer* r = spriteRenderer.get())
        r->SetEnabled(false);
    else
        vl::Log::Warning("DisableSpriteRendererAfterAwake: no sprite renderer", gameObject());
}

VL_REGISTER_TYPE(DisableAfterAwake)
VL_REGISTER_TYPE(DisableSpriteRendererAfterAwake)

}  // namespace game
