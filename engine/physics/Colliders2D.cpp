/*
 * Connects collider components to one shared ColliderWorld. Awake creates a disabled collider and
 * lists the component in the registry, the enable hooks switch it, and the destructor undoes both.
 * SyncTransforms copies changed transforms into the world before a raycast, and hits are turned
 * back into components through the owner key.
 */
#include "engine/physics/Colliders2D.h"

#include <array>

namespace vl {

namespace {
// Index in the high half, generation in the low: index 5, generation 2 gives 0x0000000500000002.
// FromOwner unpacks the same layout, so change both together.
uint64_t OwnerKey(const Object* o) {
    const Handle h = o->handle();
    return (static_cast<uint64_t>(h.index) << 32) | h.generation;
}
}  // namespace

ColliderWorld& Physics2D::Colliders() {
    static ColliderWorld w;
    return w;
}

std::vector<Collider2D*>& Physics2D::Registry() {
    static std::vector<Collider2D*> r;
    return r;
}

void Physics2D::RegisterTypes() {
    BoxCollider2D::StaticType();
    CircleCollider2D::StaticType();
    PolygonCollider2D::StaticType();
}

Collider2D::Collider2D() = default;

Collider2D::~Collider2D() {
    // Also runs when a world is torn down without destruction hooks.
    if (handle_) Physics2D::Colliders().Destroy(handle_);
    if (handle_) {
        auto& r = Physics2D::Registry();
        // Swap-and-pop: the last entry fills the gap and learns its new index, which keeps removal
        // constant-time. Registry order therefore carries no meaning.
        if (registryIndex_ < r.size() && r[registryIndex_] == this) {
            r[registryIndex_] = r.back();
            r[registryIndex_]->registryIndex_ = registryIndex_;
            r.pop_back();
        }
    }
}

void Collider2D::Reflect(TypeBuilder<Collider2D>& b) {
    b.Field("offset", &Collider2D::offset).Field("isTrigger", &Collider2D::isTrigger);
}

void Collider2D::Awake() {
    ColliderDesc d;
    d.shape = MakeShape();
    d.transform = ColliderTransform::FromMatrix(transform()->localToWorldMatrix());
    d.owner = OwnerKey(this);
    d.enabled = false;  // OnEnable turns it on
    d.isTrigger = isTrigger;
    handle_ = Physics2D::Colliders().Create(d);
    // The matrix was just handed over, so recording its version spares the first SyncTransforms a
    // repeat.
    seenVersion_ = transform()->version();
    auto& r = Physics2D::Registry();
    registryIndex_ = r.size();
    r.push_back(this);
}

void Collider2D::OnEnable() {
    Physics2D::Colliders().SetEnabled(handle_, true);
}
void Collider2D::OnDisable() {
    Physics2D::Colliders().SetEnabled(handle_, false);
}

// SyncTransforms watches transforms only, so edits to shape fields or isTrigger reach the world
// through here. Before Awake the handle is null and the world ignores both calls.
void Collider2D::RefreshShape() {
    Physics2D::Colliders().SetShape(handle_, MakeShape());
    Physics2D::Colliders().SetTrigger(handle_, isTrigger);
}

void Physics2D::SyncTransforms() {
    ColliderWorld& w = Colliders();
    // Nothing moved anywhere since the last pass (and no collider came or went): only the
    // world's own pending work is left.
    static uint64_t seenChanges = ~uint64_t{0};
    // Starting at the largest value makes the first call take the full pass.
    static size_t seenCount = ~size_t{0};
    if (Transform::changeCount() == seenChanges && Registry().size() == seenCount) {
        w.Sync();
        return;
    }
    seenChanges = Transform::changeCount();
    seenCount = Registry().size();
    for (Collider2D* c : Registry()) {
        Transform* t = c->transform();
        if (t->version() == c->seenVersion_) continue;
        c->seenVersion_ = t->version();
        w.SetTransform(c->handle_, ColliderTransform::FromMatrix(t->localToWorldMatrix()));
    }
    w.Sync();
}

Collider2D* Physics2D::FromOwner(uint64_t owner) {
    const Handle h{static_cast<uint32_t>(owner >> 32), static_cast<uint32_t>(owner)};
    Object* o = ObjectTable::Lookup(h);
    if (!o || o->IsDestroyed()) return nullptr;
    // Owner keys are plain numbers to the world, so an object of another type yields null here.
    return dynamic_cast<Collider2D*>(o);
}

size_t Physics2D::RaycastPoint(Vec2 worldPoint, float cameraZ, float maxDistance,
                               std::span<Collider2D*> out) {
    SyncTransforms();
    // A fixed stack buffer avoids allocation and caps the result at 64 colliders, however large
    // out is.
    std::array<ColliderHit, 64> hits;
    const size_t want = out.size() < hits.size() ? out.size() : hits.size();
    const size_t n = Colliders().RaycastPoint(PointRay{worldPoint, cameraZ, maxDistance},
                                              std::span<ColliderHit>(hits.data(), want));
    // Counts apart from i, so skipped owners leave no gaps and the nearest-first order holds.
    size_t written = 0;
    for (size_t i = 0; i < n; ++i)
        if (Collider2D* c = FromOwner(hits[i].owner)) out[written++] = c;
    return written;
}

}  // namespace vl
