#pragma once
// Picks a vehicle's sprite by its direction of travel: the first authored direction met when
// turning counter-clockwise from the way it is heading.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderComponents.h"

namespace game {

class DirectionalSpriteSwapper : public vl::Behaviour {
    VL_TYPE(DirectionalSpriteSwapper, vl::Behaviour)
  public:
    struct DirectionalSprite {
        vl::Vec2 direction{0.0f, 0.0f};
        std::string sprite;  // sprite reference
        bool flipX = false;
        static void Reflect(vl::StructBuilder<DirectionalSprite>& b) {
            b.Field("direction", &DirectionalSprite::direction)
                .Field("sprite", &DirectionalSprite::sprite)
                .Field("flipX", &DirectionalSprite::flipX);
        }
    };

    vl::Ref<vl::SpriteRenderer> spriteRenderer;
    std::vector<DirectionalSprite> sprites;

    // The way of travel comes from the object's MoveDirectionSource (its vehicle); without
    // one the entry for (0, 0) shows.

    static void Reflect(vl::TypeBuilder<DirectionalSpriteSwapper>& b);

    void UpdateDirection();
    // Index of the entry shown for a direction of travel; -1 for an empty list.
    int PickFor(vl::Vec2 moveDirection) const;

    void Start() override { UpdateDirection(); }
};

}  // namespace game
