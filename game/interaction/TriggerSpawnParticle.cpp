/*
 * Picks a point, either under the input or at random around the object, and puts a timed copy of a
 * template there with an optional sound. TriggerQuickTap adds the cooldown in front of
 * SpawnParticle, which can also be called by itself and then ignores it. The value is 1 from a
 * spawn until lifetime has passed without another one.
 */
#include "game/interaction/TriggerSpawnParticle.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "game/audio/SoundManager.h"
#include "game/core/ApplicationManager.h"
#include "game/input/ControllerPointer.h"
#include "game/input/Inp.h"
#include "game/interaction/InteractionManager.h"
#include "game/scene/SpriteSwapAnimator.h"

namespace game {

void TriggerSpawnParticle::Reflect(vl::TypeBuilder<TriggerSpawnParticle>& b) {
    b.Field("objectToSpawn", &TriggerSpawnParticle::objectToSpawn)
        .Field("soundOnSpawn", &TriggerSpawnParticle::soundOnSpawn)
        .Field("lifetime", &TriggerSpawnParticle::lifetime)
        .Field("cooldown", &TriggerSpawnParticle::cooldown)
        .Field("spawnAtInput", &TriggerSpawnParticle::spawnAtInput)
        .Field("spawnPosition", &TriggerSpawnParticle::spawnPosition)
        .Field("spawnRadius", &TriggerSpawnParticle::spawnRadius);
    b.Method("SpawnParticle", &TriggerSpawnParticle::SpawnParticle);
}

bool TriggerSpawnParticle::TriggerQuickTap() {
    vl::World* w = vl::World::Current();
    const float now = w ? static_cast<float>(w->time.time) : 0.0f;
    // The first spawn is never held back, even at game time 0.
    if (cooldown > 0 && spawnedOnce_ && now < lastTapTime + cooldown) return false;
    SpawnParticle();
    lastTapTime = now;
    spawnedOnce_ = true;
    return true;
}

void TriggerSpawnParticle::SpawnParticle() {
    vl::World* w = vl::World::Current();
    if (!w) return;
    vl::Vec3 point{0, 0, 0};
    if (spawnAtInput) {
        Inp* in = Inp::ut();
        // The middle of the screen is the fallback when neither a controller pointer nor touch
        // input gives a position.
        vl::Vec2 screen{vl::Screen::Width() * 0.5f, vl::Screen::Height() * 0.5f};
        if (ApplicationManager::currentInputType == InputType::Controller) {
            screen = ControllerPointer::PositionOr(screen);
        } else if (in) {
            screen = in->firstPosition();
        }
        point = in ? in->To2DWorld(screen, 0) : vl::Vec3{0, 0, 0};
    } else {
        // A uniform point of the unit disc: the square root keeps the centre from crowding.
        const float angle = w->random.Value() * 6.2831853f;
        // A draw of 0.25 gives half the radius, so a quarter of the points fall in the inner
        // quarter of the area.
        const float r = std::sqrt(w->random.Value()) * spawnRadius;
        const vl::Vec3 p = transform()->position();
        point = {p.x + spawnPosition.x + std::cos(angle) * r,
                 p.y + spawnPosition.y + std::sin(angle) * r, p.z};
    }

    const vl::Template* tmpl = objectToSpawn.empty() ? nullptr : w->LoadTemplate(objectToSpawn);
    if (!tmpl) {
        // A missing template only warns: the sound and the value change below still happen.
        vl::Log::Warning("TriggerSpawnParticle has no object to spawn", gameObject());
    } else if (vl::GameObject* copy = w->Instantiate(*tmpl)) {
        copy->transform()->SetPosition(point);
        copy->transform()->SetRotation(vl::QuatFromEulerDegrees({0, 0, 0}));
        copy->SetActive(true);
        if (SpriteSwapAnimator* a = copy->GetComponent<SpriteSwapAnimator>()) a->Play();
        // Schedules the removal by lifetime, the same time after which the value returns to 0.
        w->Destroy(copy, lifetime);
        lastSpawned = copy;
    }
    if (!soundOnSpawn.name.empty()) SoundManager::PlaySound(soundOnSpawn, point, true);

    SetCurrentValue(1);
    // Stops the reset left from an earlier spawn. With a lifetime of 3 and spawns at 0 and 2, the
    // old routine would clear the value at 3 instead of 5.
    StopAllRoutines();
    StartRoutine(ResetValueAfterLifetime());
}

vl::Routine TriggerSpawnParticle::ResetValueAfterLifetime() {
    co_await vl::WaitSeconds{lifetime};
    SetCurrentValue(0);
}

VL_REGISTER_TYPE(TriggerSpawnParticle)

}  // namespace game
