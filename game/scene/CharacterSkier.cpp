/*
 * Points a skier's gear along the path the object actually travels, whatever moves it. LateUpdate
 * derives a heading from the change in position and calls RotateGear only when the rounded value
 * changes, which also triggers the turn sound. The last position, heading and rotation are kept
 * between frames, so a skier at rest keeps facing the way it last moved.
 */
#include "game/scene/CharacterSkier.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/tools/MathVector.h"

namespace game {

namespace {
vl::Quat AboutViewAxis(float degrees) {
    return vl::QuatFromEulerDegrees({0.0f, 0.0f, degrees});
}
}  // namespace

void CharacterSkier::Reflect(vl::TypeBuilder<CharacterSkier>& b) {
    b.Field("character", &CharacterSkier::character)
        .Field("turnSound", &CharacterSkier::turnSound)
        .Field("skis", &CharacterSkier::skis)
        .Field("snowboard", &CharacterSkier::snowboard)
        .Field("snowTrail", &CharacterSkier::snowTrail);
    b.Method("Reset", &CharacterSkier::Reset);
    // After every mover, so it sees the position set this frame.
    b.Band(vl::UpdateBand::Late);
}

void CharacterSkier::Start() {
    bool anySki = false;
    // One live ski or a snowboard is enough to stay enabled.
    for (const auto& s : skis) anySki = anySki || s;
    if (!anySki && !snowboard) {
        vl::Log::Info("This character is missing references to its skis or snowboard!",
                      gameObject());
        SetEnabled(false);
    }
}

void CharacterSkier::LateUpdate() {
    const vl::Vec3 position = transform()->position();
    const vl::Vec3 d = position - lastPosition;
    // The squared limit equals a step of 0.00001 units. Shorter steps leave lastPosition alone, so
    // slow motion adds up: three steps of 0.000004 make 0.000012 and pass. A position that is not
    // finite is never stored, as it would spoil every later difference.
    if (d.x * d.x + d.y * d.y + d.z * d.z >= 1e-10f && vl::IsFinite(position)) {
        // Whole degrees, halves to the even number (the default rounding mode).
        const float heading = std::nearbyint(MathVector::ToAngle(d));
        lastPosition = position;
        if (heading != lastDirection) {
            RotateGear(heading);
            if (PlaySound* s = turnSound.get()) s->Play();
            lastDirection = heading;
        }
    }
    Character* c = character.get();
    if (!c) return;
    // Runs every frame, moving or not, from the stored heading; -90 and 90 themselves count as
    // flipped.
    if (vl::SpriteRenderer* head = c->head.get()) head->flipX = std::abs(lastDirection) <= 90;
    // The wild ski animation turns the skis itself; keep them where the skier heads.
    if (c->customAnimationName == "SkiingUncontrollably")
        for (const auto& s : skis)
            if (vl::Transform* t = s.get()) t->SetRotation(lastRotation);
}

// Both offsets are added to the heading: for 30 degrees the gear turns to 120 and the trail to 75.
// Skis take precedence, and the board turns only if no ski is alive.
void CharacterSkier::RotateGear(float direction) {
    const vl::Quat rotation = AboutViewAxis(direction + 90);
    bool anySki = false;
    for (const auto& s : skis)
        if (vl::Transform* t = s.get()) {
            t->SetRotation(rotation);
            anySki = true;
        }
    vl::Transform* board = anySki ? nullptr : snowboard.get();
    if (board) board->SetRotation(rotation);
    lastRotation = rotation;
    vl::Transform* trail = snowTrail.get();
    if (!trail) return;
    if (anySki) {
        // The trail starts at the average of one point on each live ski. The skis were turned
        // above, so the points already follow the new heading; n is at least 1 because anySki is
        // set.
        vl::Vec3 sum{0.0f, 0.0f, 0.0f};
        int n = 0;
        for (const auto& s : skis)
            if (vl::Transform* t = s.get()) {
                sum += t->TransformPoint({0.0f, 0.15f, 0.0f});
                ++n;
            }
        trail->SetPosition(sum / static_cast<float>(n));
    } else if (board) {
        trail->SetPosition(board->TransformPoint({0.0f, 0.2f, 0.0f}));
    }
    trail->SetRotation(AboutViewAxis(direction + 45));
}

// Fills in only references that are still empty, so a sound assigned by hand keeps its settings.
void CharacterSkier::Reset() {
    if (!character) character = GetComponent<Character>();
    if (turnSound) return;
    if (PlaySound* p = GetComponent<PlaySound>()) {
        p->sound = Sound("Cut", true);
        p->volume = 0.2f;
        // The volume is written to both the component and its sound, so the two agree.
        p->sound.OverrideVolume(p->volume);
        p->playIn3D = true;
        p->isInteraction = false;
        turnSound = p;
    }
}

VL_REGISTER_TYPE(CharacterSkier)

}  // namespace game
