/*
 * Chooses a sprite and its mirroring by comparing the object's direction of travel with a list of
 * authored directions. UpdateDirection gets the direction from a sibling component, PickFor scores
 * the entries, and the winner goes to the renderer. Start does this once; later changes of
 * direction need another call.
 */
#include "game/scene/DirectionalSpriteSwapper.h"

#include "game/scene/MoveDirectionSource.h"
#include "game/scene/Vehicle.h"

#include <cmath>

#include "engine/core/Log.h"
#include "game/tools/MathVector.h"

namespace game {

void DirectionalSpriteSwapper::Reflect(vl::TypeBuilder<DirectionalSpriteSwapper>& b) {
    b.Field("spriteRenderer", &DirectionalSpriteSwapper::spriteRenderer)
        .Field("sprites", &DirectionalSpriteSwapper::sprites);
    b.Method("UpdateDirection", &DirectionalSpriteSwapper::UpdateDirection);
}

int DirectionalSpriteSwapper::PickFor(vl::Vec2 moveDirection) const {
    const float m = game::MathVector::ToAngle(moveDirection);
    int best = -1;
    float bestScore = 360.0f;
    for (size_t i = 0; i < sprites.size(); ++i) {
        const float a = game::MathVector::ToAngle(sprites[i].direction);
        // Scores fall in (-180, 180] and the lowest wins. For a heading of 90, entries at 45 and
        // 135 score 135 and -135, so the second is chosen. Equal scores keep the earlier entry.
        float d = std::fmod(a - (m - 180.0f), 360.0f);
        if (d < 0) d += 360.0f;
        // Adding 360 to a tiny negative remainder can round to exactly 360.
        if (d >= 360.0f) d -= 360.0f;
        if (d > 180.0f) d -= 360.0f;
        if (d < bestScore) {
            bestScore = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void DirectionalSpriteSwapper::UpdateDirection() {
    if (sprites.empty()) {
        vl::Log::Info("No sprite directions!", gameObject());
        return;
    }
    vl::Vec2 dir{0.0f, 0.0f};
    if (const auto* source = GetComponent<MoveDirectionSource>()) {
        if (auto d = source->MoveDirection()) dir = *d;
    } else if (const auto* bezier = GetComponent<VehicleBezier>()) {
        // A Bézier vehicle publishes its path parameter as a value, so it is not a source.
        dir = bezier->GetMoveDirection();
    }
    const int i = PickFor(dir);
    vl::SpriteRenderer* r = spriteRenderer.get();
    if (i < 0 || !r) return;
    const DirectionalSprite& e = sprites[static_cast<size_t>(i)];
    // An entry without a sprite reference clears the picture.
    r->SetSprite(e.sprite.empty() ? nullptr : vl::Graphics::Assets().GetSprite(e.sprite));
    r->flipX = e.flipX;
}

VL_REGISTER_TYPE(DirectionalSpriteSwapper)

}  // namespace game
