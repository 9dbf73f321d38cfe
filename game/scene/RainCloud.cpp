/*
 * Keeps a fixed set of raindrops falling under a cloud by moving drops that get too low back to
 * the top. Awake detaches the cloud's children and remembers their sideways offsets, Start fixes
 * the two heights, and Update moves the drops while the cloud is near the camera. Drops are
 * reused, so none are created or destroyed here.
 */
#include "game/scene/RainCloud.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/core/CameraStatics.h"

namespace game {

void RainCloud::Reflect(vl::TypeBuilder<RainCloud>& b) {
    b.Field("fallSpeed", &RainCloud::fallSpeed)
        .Field("spawnHeight", &RainCloud::spawnHeight)
        .Field("destroyHeight", &RainCloud::destroyHeight);
}

// Flips each axis with about even odds, so reused drops vary in look. Without a world both signs
// are positive.
void RainCloud::Mirror(vl::Transform& t) {
    vl::World* w = vl::World::Current();
    const vl::Vec3 s = t.localScale();
    const float sx = w && w->random.Value() <= 0.5f ? -1.0f : 1.0f;
    const float sy = w && w->random.Value() <= 0.5f ? -1.0f : 1.0f;
    // The sign is chosen; an authored drop size is kept.
    t.SetLocalScale({std::abs(s.x) * sx, std::abs(s.y) * sy, s.z});
}

void RainCloud::Awake() {
    vl::Transform* cloud = transform();
    const float cx = cloud->position().x;
    rain.clear();
    rain.reserve(static_cast<size_t>(cloud->childCount()));
    // The drops leave the cloud so that moving the cloud does not drag falling drops along.
    for (int i = cloud->childCount() - 1; i >= 0; --i) {
        vl::Transform* child = cloud->GetChild(i);
        child->SetParent(nullptr, true);
        RainDrop d;
        d.transform = child;
        // Measured while the drop is still where it was authored, and used later to place it
        // relative to wherever the cloud then is.
        d.xOffset = child->position().x - cx;
        Mirror(*child);
        rain.push_back(d);
    }
}

// Both heights are fixed here, so moving the cloud later shifts where drops reappear sideways but
// not vertically.
void RainCloud::Start() {
    const float y = transform()->position().y;
    localSpawnHeight = y + spawnHeight;
    localDestroyHeight = y + destroyHeight;
}

void RainCloud::Update() {
    const vl::Vec3 c = transform()->position();
    const glm::vec3 cam = CameraStatics::cameraPosition;
    const float dx = cam.x - c.x;
    const float dy = cam.y - c.y;
    // Compares squared distances, which needs no square root. Outside the circle the drops freeze
    // and resume from the same places.
    if (dx * dx + dy * dy > CameraStatics::visibleCircleSqrd) return;
    const vl::World* w = vl::World::Current();
    // The step is added to y, so a negative fallSpeed makes the rain fall.
    const float step = fallSpeed * (w ? static_cast<float>(w->time.deltaTime) : 0.0f);
    if (!std::isfinite(step)) {
        if (!warnedNonFinite_) {
            warnedNonFinite_ = true;
            vl::Log::Warning("RainCloud: non-finite fall step; the rain stands still",
                             gameObject());
        }
        return;
    }
    for (RainDrop& d : rain) {
        vl::Transform* t = d.transform.get();
        if (!t) continue;
        vl::Vec3 p = t->position();
        p.y += step;
        // A recycled drop starts exactly at the spawn height; the distance it overshot is not
        // carried over.
        if (p.y < localDestroyHeight) {
            p = {c.x + d.xOffset, localSpawnHeight, 0.0f};
            Mirror(*t);
        }
        t->SetPosition(p);
    }
}

VL_REGISTER_TYPE(RainCloud)

}  // namespace game
