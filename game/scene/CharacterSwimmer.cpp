/*
 * Moves a character along its line path with a signed speed and plays the swim that matches the
 * sign. Update advances the position until the path reports its end, then reverses the speed and
 * starts a timed pause. UpdateAnimation derives the state from pause and speed, so it has to run
 * after each change to either.
 */
#include "game/scene/CharacterSwimmer.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "game/tools/FrameTools.h"

namespace game {

void CharacterSwimmer::Reflect(vl::TypeBuilder<CharacterSwimmer>& b) {
    b.Field("path", &CharacterSwimmer::path)
        .Field("swimming", &CharacterSwimmer::swimming)
        .Field("speed", &CharacterSwimmer::speed);
    b.Method("UpdateAnimation", &CharacterSwimmer::UpdateAnimation);
    b.Band(vl::UpdateBand::Motion);
}

void CharacterSwimmer::Awake() {
    character = GetComponent<Character>();
    if (Character* c = character.get()) {
        c->hasCustomAnimation = true;
        c->customAnimationName = AnimationState();
        // Only head and arms show above the water.
        for (vl::SpriteRenderer* s : {c->body.get(), c->legL.get(), c->legR.get()})
            if (s) s->SetEnabled(false);
    }
    // A draw of 0.5 or less reverses the start heading. The name stored above may then be out of
    // date; OnEnable derives it again from the new sign.
    if (!(FrameTools::Random01() > 0.5f)) speed = -speed;
}

void CharacterSwimmer::OnEnable() {
    UpdateAnimation();
}

const char* CharacterSwimmer::AnimationState() const {
    // NaN passes the zero test and is not below 0, so without isfinite it would count as SwimUp.
    if (pause || !(speed != 0) || !std::isfinite(speed)) return "Idle";
    return speed < 0 ? "SwimDown" : "SwimUp";
}

void CharacterSwimmer::UpdateAnimation() {
    Character* c = character.get();
    if (!c) return;
    c->customAnimationName = AnimationState();
    c->PlayAnimation(c->customAnimationName);
}

void CharacterSwimmer::Update() {
    LinePath* p = path.get();
    if (!swimming || !p) return;
    if (pause) {
        // The deadline is an absolute time, so a pause also runs out while swimming is off.
        if (FrameTools::Now() < unpauseTime) return;
        pause = false;
        UpdateAnimation();
    }
    vl::Transform* t = transform();
    vl::Vec3 pos = t->position();
    if (!std::isfinite(speed) || !vl::IsFinite(pos)) {
        MoverWarnings::Once(warnings_.nonFinite,
                            "CharacterSwimmer: non-finite speed or position; it stands still",
                            gameObject());
        return;
    }
    if (p->HasNoLength() || speed == 0) {
        // Without this the still swimmer would "reach" its end and turn every frame.
        MoverWarnings::Once(warnings_.standsStill,
                            "CharacterSwimmer: no path length or no speed, so it stands still",
                            gameObject());
        return;
    }
    // False means the path went on and pos holds the next point; true means the end was reached,
    // and pos is not applied.
    if (!p->GetNextPosition(pos, speed)) {
        t->SetPosition(pos);
        return;
    }
    pause = true;
    speed = -speed;
    // A draw of 0.4 gives a pause of 0.5 + 1.2 = 1.7 seconds. The speed is already reversed, so
    // the swim after the pause shows the new heading.
    unpauseTime = FrameTools::Now() + 0.5 + 3.0 * FrameTools::Random01();
    UpdateAnimation();
}

VL_REGISTER_TYPE(CharacterSwimmer)

}  // namespace game
