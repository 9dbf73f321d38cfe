#pragma once
// Hide things once the level has started: the object (it and its children have run their
// creation steps but stay hidden until something switches them on), or one sprite renderer
// that stays visible while the level is authored.
#include "engine/core/Component.h"
#include "engine/render/RenderComponents.h"

namespace game {

class DisableAfterAwake : public vl::Behaviour {
    VL_TYPE(DisableAfterAwake, vl::Behaviour)
  public:
    bool wasDisabledOnce = false;

    static void Reflect(vl::TypeBuilder<DisableAfterAwake>& b);
    void Start() override;
    void ToggleActive();
};

class DisableSpriteRendererAfterAwake : public vl::Behaviour {
    VL_TYPE(DisableSpriteRendererAfterAwake, vl::Behaviour)
  public:
    vl::Ref<vl::SpriteRenderer> spriteRenderer;

    static void Reflect(vl::TypeBuilder<DisableSpriteRendererAfterAwake>& b);
    void Start() override;
    // Authoring reset: the renderer of the same object.
    void Reset() { spriteRenderer = GetComponent<vl::SpriteRenderer>(); }
};

}  // namespace game
