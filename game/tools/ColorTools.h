#pragma once
// Colour helpers.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace game {

// A sprite renderer component as the colour helpers need it: either a SetColor operation or a
// plain `color` field.
template <class R>
concept ColorableRenderer = requires(R& r, vl::Color c) {
    r.SetColor(c);
}
|| requires(R& r, vl::Color c) {
    r.color = c;
};

class ColorTools {
  public:
    ColorTools() = delete;

    static vl::Color WithAlpha(vl::Color c, float a);

    // Sets `color` on every Renderer on parent and on its active descendants (renderers of
    // inactive objects keep theirs). Renderer is the sprite renderer component type.
    template <ColorableRenderer Renderer>
    static void SetSpriteColorChildren(const vl::GameObject* parent, vl::Color color) {
        if (!parent) return;
        std::vector<Renderer*> renderers;
        parent->GetComponentsInChildren(renderers, false);
        for (Renderer* r : renderers) {
            if constexpr (requires { r->SetColor(color); })
                r->SetColor(color);
            else
                r->color = color;
        }
    }
};

}  // namespace game
