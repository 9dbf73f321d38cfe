/*
 * Runs waves through a cycle: an index waits in stoppedWaves, PlaceStoppedWaves takes it out and
 * Restart plays its animation at a random spot, and Update puts it back when the animation is
 * over. Start fills the list with the waves it found, so the first placement takes the same path.
 * The stored indices rely on the order of waves staying as Start built it.
 */
#include "game/scene/WaterWaves.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/core/CameraStatics.h"

namespace game {

void WaterWaves::Reflect(vl::TypeBuilder<WaterWaves>& b) {
    b.Field("radius", &WaterWaves::radius)
        .Field("maxTimeBetweenLoops", &WaterWaves::maxTimeBetweenLoops);
}

void WaterWaves::Start() {
    waves.clear();
    stoppedWaves.clear();
    const auto& children = transform()->children();
    waves.reserve(children.size());
    stoppedWaves.reserve(children.size());
    for (vl::Transform* child : children) {
        auto* anim = child->GetComponent<SpriteSwapAnimator>();
        if (!anim) {
            vl::Log::Warning("WaterWaves: a wave without a SpriteSwapAnimator is left out",
                             child->gameObject());
            continue;
        }
        Wave w;
        w.transform = child;
        w.animator = anim;
        anim->emptySpriteOnStop = true;
        anim->setOriginalSpriteOnStop = false;
        // Looping must be off, because Update recognises a finished wave by playing turning false.
        anim->SetLoop(false);
        anim->Stop();
        w.position = child->position();
        // Deals the waves out to three frames in turn, so about a third check their distance per
        // frame; the static counter carries on across instances.
        w.distanceCheckFrame = distanceCheckFrameCounter % distanceCheckFrameCount;
        ++distanceCheckFrameCounter;
        waves.push_back(w);
        stoppedWaves.push_back(static_cast<int>(waves.size()) - 1);
    }
    PlaceStoppedWaves();
}

void WaterWaves::Restart(Wave& w) {
    vl::World* world = vl::World::Current();
    const float angle = world ? world->random.Range(0.0f, 6.2831853f) : 0.0f;
    // The square root spreads the points evenly over the disc: a random 0.25 gives half the
    // radius, and a quarter of the area lies inside that.
    const float dist = radius * std::sqrt(world ? world->random.Value() : 0.0f);
    if (vl::Transform* t = w.transform.get())
        t->SetPosition({w.position.x + std::cos(angle) * dist,
                        w.position.y + std::sin(angle) * dist, w.position.z});
    if (SpriteSwapAnimator* a = w.animator.get())
        a->PlayWithDelay((world ? world->random.Value() : 0.0f) * maxTimeBetweenLoops);
    w.checkStop = true;
}

void WaterWaves::PlaceStoppedWaves() {
    vl::World* world = vl::World::Current();
    // Two at a time, and never the last one or two: one or two waves always wait until
    // more have finished.
    while (stoppedWaves.size() >= 3) {
        const int count = static_cast<int>(stoppedWaves.size());
        // The bound keeps r below the last index, so the two waves are distinct.
        const int r = world ? world->random.Range(0, count - 2) : 0;
        Wave& last = waves[static_cast<size_t>(stoppedWaves.back())];
        Wave& other = waves[static_cast<size_t>(stoppedWaves[static_cast<size_t>(r)])];
        // The home places change hands before Restart, which scatters around position.
        std::swap(last.position, other.position);
        Restart(last);
        Restart(other);
        // Removing the last entry first leaves r valid, as r lies before it.
        stoppedWaves.pop_back();
        stoppedWaves.erase(stoppedWaves.begin() + r);
    }
}

void WaterWaves::Update() {
    const vl::World* world = vl::World::Current();
    const int frame =
        world ? static_cast<int>(world->time.frameCount % distanceCheckFrameCount) : 0;
    const glm::vec3 cam = CameraStatics::cameraPosition;
    const float visible = CameraStatics::visibleCircleSqrd;
    for (size_t i = 0; i < waves.size(); ++i) {
        Wave& w = waves[i];
        SpriteSwapAnimator* a = w.animator.get();
        if (!a) continue;
        if (frame == w.distanceCheckFrame) {
            const float dx = cam.x - w.position.x;
            const float dy = cam.y - w.position.y;
            const bool near = dx * dx + dy * dy < visible;
            if (near != w.enabled) {
                a->SetEnabled(near);
                w.enabled = near;
            }
        }
        // checkStop makes a finish count once; without it a waiting wave would be listed again
        // each frame.
        if (w.checkStop && !a->playing) {
            stoppedWaves.push_back(static_cast<int>(i));
            w.checkStop = false;
        }
    }
    if (stoppedWaves.size() > 1) PlaceStoppedWaves();
}

VL_REGISTER_TYPE(WaterWaves)

}  // namespace game
