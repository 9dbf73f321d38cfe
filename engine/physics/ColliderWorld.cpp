/*
 * Keeps colliders in a slot table mirrored by a Box2D dynamic tree, and answers point and box
 * queries. Setters write to the slot at once and, where the tree may be affected, queue its index;
 * Sync drains that queue and Reconcile brings each slot's proxy in line. Queries go through
 * Collect, which syncs, walks the tree, rejects candidates by tight bounds, runs the exact test
 * and keeps the best hits in the caller's buffer. A handle pairs a slot index with a generation,
 * so a reused slot refuses old handles. After a Sync, a live slot has a proxy only if it is
 * enabled and finite.
 */
#include "engine/physics/ColliderWorld.h"

#include <box2d/b2_dynamic_tree.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <utility>

#include <glm/common.hpp>

#include "engine/core/Log.h"

namespace vl {

namespace cg = collider_geometry;

namespace {

constexpr std::int32_t kNoProxy = b2_nullNode;

// The fixed text takes 20 characters and the zero-padded key 16, so with the terminator 37 of the
// 48 bytes are used and nothing is cut off.
std::string OwnerContext(std::uint64_t owner) {
    char text[48];
    std::snprintf(text, sizeof text, "collider of owner 0x%016" PRIx64, owner);
    return text;
}

b2AABB ToBox2d(const cg::Aabb& box) {
    b2AABB out;
    out.lowerBound.Set(box.lower.x, box.lower.y);
    out.upperBound.Set(box.upper.x, box.upper.y);
    return out;
}

// Creation order settles equal depths, so the result does not depend on the order in which the
// tree reports candidates.
bool HitBefore(const ColliderHit& a, const ColliderHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.sequence < b.sequence;
}

// Keeps out[0, count) sorted and holding the best hits seen so far; a worse hit than the
// last one of a full buffer is dropped.
void InsertSorted(std::span<ColliderHit> out, std::size_t& count, const ColliderHit& hit) {
    // In an empty buffer count equals the size as well, and out[count - 1] below would then index
    // before its start.
    if (out.empty()) return;
    if (count == out.size()) {
        if (!HitBefore(hit, out[count - 1])) return;
        // Giving up the last hit frees its place for the shift below. With room for 2 and depths 1
        // and 3 held, a hit at 2 lowers count to 1, lands in out[1] and brings count back to 2.
        --count;
    }
    std::size_t i = count;
    while (i > 0 && HitBefore(hit, out[i - 1])) {
        out[i] = out[i - 1];
        --i;
    }
    out[i] = hit;
    ++count;
}

// Coinciding edges count as contained. Reconcile uses this both ways round: held bounds around the
// new ones, then the slack box around the held ones.
bool Contains(const cg::Aabb& outer, const cg::Aabb& inner) {
    return outer.lower.x <= inner.lower.x && outer.lower.y <= inner.lower.y &&
           inner.upper.x <= outer.upper.x && inner.upper.y <= outer.upper.y;
}

template <typename Visit>
struct TreeVisitor {
    Visit& visit;
    bool QueryCallback(std::int32_t proxy) {
        visit(proxy);
        // True tells Box2D to go on. Candidates arrive in no depth order, so stopping early could
        // lose the nearest hit.
        return true;
    }
};

}  // namespace

// A negative margin would shrink the padded box below the tight bounds and make the tree miss real
// hits, hence the clamp to 0.
ColliderWorld::ColliderWorld(float fatMargin)
    : tree_(std::make_unique<b2DynamicTree>()), fatMargin_(std::max(fatMargin, 0.0f)) {}
// Defined here because the header only forward-declares b2DynamicTree, and unique_ptr needs the
// complete type to delete it.
ColliderWorld::~ColliderWorld() = default;

void ColliderWorld::Reserve(std::size_t colliders) {
    slots_.reserve(colliders);
    dirty_.reserve(colliders);
    free_.reserve(colliders);
}

ColliderWorld::Slot* ColliderWorld::Find(ColliderHandle handle) {
    return const_cast<Slot*>(std::as_const(*this).Find(handle));
}

const ColliderWorld::Slot* ColliderWorld::Find(ColliderHandle handle) const {
    if (!handle || handle.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[handle.index];
    // The generation is what tells the collider a handle was made for from a later one in the same
    // slot.
    if (!slot.alive || slot.generation != handle.generation) return nullptr;
    return &slot;
}

bool ColliderWorld::IsValid(ColliderHandle handle) const {
    return Find(handle) != nullptr;
}

void ColliderWorld::CheckShape(const ColliderShape& shape, std::uint64_t owner) const {
    if (const auto* polygon = std::get_if<PolygonShape>(&shape)) {
        if (polygon->points.size() < 3) {
            Log::Write(LogLevel::Warning,
                       "Polygon collider has " + std::to_string(polygon->points.size()) +
                           " points, needs at least 3; it cannot be hit",
                       OwnerContext(owner));
        }
    } else if (const auto* circle = std::get_if<CircleShape>(&shape)) {
        if (circle->radius < 0.0f) {
            Log::Write(LogLevel::Warning, "Circle collider has a negative radius; treated as 0",
                       OwnerContext(owner));
        }
    }
}

ColliderHandle ColliderWorld::Create(const ColliderDesc& desc) {
    CheckShape(desc.shape, desc.owner);
    std::uint32_t index = 0;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        // Keeps the pending list as roomy as the slot table, so marking each slot once needs no
        // allocation.
        if (dirty_.capacity() < slots_.size()) dirty_.reserve(slots_.capacity());
    }
    // Take this reference only after emplace_back, which may move the whole table. The generation
    // is deliberately not reset below: going back to 1 would make stale handles match again.
    Slot& slot = slots_[index];
    slot.shape = desc.shape;
    slot.placed = cg::Place(desc.transform);
    slot.owner = desc.owner;
    slot.sequence = nextSequence_++;
    slot.proxy = kNoProxy;
    slot.alive = true;
    slot.enabled = desc.enabled;
    slot.isTrigger = desc.isTrigger;
    slot.dirty = false;
    slot.warnedNonFinite = false;
    ++alive_;
    MarkDirty(index);
    return {index, slot.generation};
}

void ColliderWorld::RemoveProxy(Slot& slot) {
    if (slot.proxy != kNoProxy) {
        tree_->DestroyProxy(slot.proxy);
        slot.proxy = kNoProxy;
    }
}

bool ColliderWorld::Destroy(ColliderHandle handle) {
    Slot* slot = Find(handle);
    if (!slot) return false;
    RemoveProxy(*slot);
    slot->alive = false;
    slot->dirty = false;  // its entry in the pending list, if any, is skipped
    // Releases a polygon's point list now rather than when the slot is reused.
    slot->shape = BoxShape{};
    // Wrap-around skips 0: after 0xFFFFFFFF the slot goes on at 1.
    slot->generation = slot->generation + 1 == 0 ? 1 : slot->generation + 1;
    free_.push_back(handle.index);
    --alive_;
    return true;
}

void ColliderWorld::Clear() {
    // The slots themselves stay and go to the free list, because their generations are what keeps
    // old handles stale.
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].alive) Destroy({i, slots_[i].generation});
    }
    dirty_.clear();
}

void ColliderWorld::MarkDirty(std::uint32_t index) {
    Slot& slot = slots_[index];
    // Several changes between two Syncs queue a slot once. Destroy clears the flag but leaves the
    // entry, so a slot reused before the next Sync can be listed twice; Sync handles the first
    // entry and skips the second.
    if (slot.dirty) return;
    slot.dirty = true;
    dirty_.push_back(index);
}

bool ColliderWorld::SetTransform(ColliderHandle handle, const ColliderTransform& transform) {
    Slot* slot = Find(handle);
    if (!slot) return false;
    const ColliderTransform& old = slot->placed.forward;
    // Owners may push their transform every frame whether it changed or not.
    if (old.axisX == transform.axisX && old.axisY == transform.axisY &&
        old.position == transform.position && old.z == transform.z) {
        return true;
    }
    // NaN never equals itself, so a NaN transform gets past the comparison on every push;
    // warnedNonFinite keeps that from logging each time.
    slot->placed = cg::Place(transform);
    MarkDirty(handle.index);
    return true;
}

bool ColliderWorld::SetEnabled(ColliderHandle handle, bool enabled) {
    Slot* slot = Find(handle);
    if (!slot) return false;
    if (slot->enabled != enabled) {
        slot->enabled = enabled;
        MarkDirty(handle.index);
    }
    return true;
}

bool ColliderWorld::SetTrigger(ColliderHandle handle, bool isTrigger) {
    Slot* slot = Find(handle);
    if (!slot) return false;
    // Needs no MarkDirty: the tree knows nothing of triggers, and Collect reads the flag from the
    // slot.
    slot->isTrigger = isTrigger;
    return true;
}

bool ColliderWorld::SetShape(ColliderHandle handle, const ColliderShape& shape) {
    Slot* slot = Find(handle);
    if (!slot) return false;
    CheckShape(shape, slot->owner);
    slot->shape = shape;
    MarkDirty(handle.index);
    return true;
}

bool ColliderWorld::SetOwner(ColliderHandle handle, std::uint64_t owner) {
    Slot* slot = Find(handle);
    if (!slot) return false;
    slot->owner = owner;
    return true;
}

const ColliderShape* ColliderWorld::Shape(ColliderHandle handle) const {
    const Slot* slot = Find(handle);
    // The pointer leads into the slot table, so a Create that grows the table invalidates it; read
    // it at once rather than keeping it.
    return slot ? &slot->shape : nullptr;
}

const ColliderTransform* ColliderWorld::Transform(ColliderHandle handle) const {
    const Slot* slot = Find(handle);
    return slot ? &slot->placed.forward : nullptr;
}

bool ColliderWorld::IsEnabled(ColliderHandle handle) const {
    const Slot* slot = Find(handle);
    return slot && slot->enabled;
}

bool ColliderWorld::IsTrigger(ColliderHandle handle) const {
    const Slot* slot = Find(handle);
    return slot && slot->isTrigger;
}

std::uint64_t ColliderWorld::Owner(ColliderHandle handle) const {
    const Slot* slot = Find(handle);
    return slot ? slot->owner : 0;
}

std::uint64_t ColliderWorld::Sequence(ColliderHandle handle) const {
    const Slot* slot = Find(handle);
    return slot ? slot->sequence : 0;
}

ColliderKind ColliderWorld::Kind(ColliderHandle handle) const {
    const Slot* slot = Find(handle);
    // The cast relies on ColliderKind and the ColliderShape alternatives being in the same order,
    // so change both together. A stale handle reads as Box.
    return slot ? static_cast<ColliderKind>(slot->shape.index()) : ColliderKind::Box;
}

void ColliderWorld::Reconcile(std::uint32_t index) {
    Slot& slot = slots_[index];
    cg::Aabb bounds;
    const bool finite = cg::WorldBounds(slot.shape, slot.placed, bounds);
    if (!finite) {
        // A non-finite box would poison the tree for everyone; keep this one out until
        // its owner places it somewhere real again.
        if (!slot.warnedNonFinite) {
            Log::Write(LogLevel::Warning,
                       "Collider has a non-finite transform or shape; it cannot be hit",
                       OwnerContext(slot.owner));
            slot.warnedNonFinite = true;
        }
        RemoveProxy(slot);
        return;
    }
    // Rearms the warning, so that turning non-finite again later is logged once more.
    slot.warnedNonFinite = false;
    if (!slot.enabled) {
        RemoveProxy(slot);
        return;
    }
    const glm::vec2 margin(fatMargin_);
    const cg::Aabb padded{bounds.lower - margin, bounds.upper + margin};
    // Step of the box centre since the last refresh: from [0, 2] to [3, 5] on x it is (3 + 5 - 0 -
    // 2) * 0.5 = 3. Bounds left from a slot's earlier use do no harm, as a slot without a proxy
    // returns before this is read.
    const glm::vec2 moved =
        (bounds.lower + bounds.upper - slot.bounds.lower - slot.bounds.upper) * 0.5f;
    slot.bounds = bounds;
    if (slot.proxy == kNoProxy) {
        // The tree stores the index, not a Slot pointer, because growing slots_ moves the slots.
        void* userData = reinterpret_cast<void*>(static_cast<std::uintptr_t>(index));
        slot.proxy = tree_->CreateProxy(ToBox2d(padded), userData);
        return;
    }
    // Most moves stay inside the fat bounds the tree already holds; skip the tree then,
    // unless those bounds have grown far beyond need (after a teleport or a shrink), in
    // which case the tree refits them.
    const b2AABB& held = tree_->GetFatAABB(slot.proxy);
    const cg::Aabb fat{{held.lowerBound.x, held.lowerBound.y},
                       {held.upperBound.x, held.upperBound.y}};
    // With a margin of 0.25 and no movement the held bounds may reach 4 * 0.25 + 0.5 = 1.5 beyond
    // the tight ones on each side; a step of 1 along x raises that to 5.5 on x.
    const glm::vec2 slack = 4.0f * (margin + glm::abs(moved)) + glm::vec2(0.5f);
    if (Contains(fat, bounds) && Contains({bounds.lower - slack, bounds.upper + slack}, fat)) {
        return;
    }
    // Box2D stretches the fat bounds along the step, so steady walkers refit less often.
    if (tree_->MoveProxy(slot.proxy, ToBox2d(padded), b2Vec2(moved.x, moved.y))) ++reinserts_;
}

void ColliderWorld::Sync() {
    for (std::uint32_t index : dirty_) {
        Slot& slot = slots_[index];
        if (!slot.alive || !slot.dirty) continue;
        slot.dirty = false;
        Reconcile(index);
    }
    dirty_.clear();
}

template <typename Test>
std::size_t ColliderWorld::Collect(const cg::Aabb& area, std::span<ColliderHit> out,
                                   QueryFilter filter, Test test) {
    // Must come before the walk: proxies and slot.bounds are current only after it.
    Sync();
    std::size_t count = 0;
    auto visit = [&](std::int32_t proxy) {
        const auto index =
            static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(tree_->GetUserData(proxy)));
        const Slot& slot = slots_[index];
        if (!slot.enabled || (slot.isTrigger && !filter.hitTriggers)) return;
        // The tree holds padded bounds, so this drops candidates met only in their margin before
        // the costlier exact test. Touching edges still pass.
        if (area.lower.x > slot.bounds.upper.x || area.upper.x < slot.bounds.lower.x ||
            area.lower.y > slot.bounds.upper.y || area.upper.y < slot.bounds.lower.y) {
            return;
        }
        float distance = 0.0f;
        if (!test(slot, distance)) return;
        InsertSorted(out, count,
                     ColliderHit{{index, slot.generation}, slot.owner, distance, slot.sequence});
    };
    TreeVisitor<decltype(visit)> visitor{visit};
    tree_->Query(&visitor, ToBox2d(area));
    return count;
}

std::size_t ColliderWorld::RaycastPoint(const PointRay& ray, std::span<ColliderHit> out,
                                        QueryFilter filter) {
    const cg::Aabb area{ray.point, ray.point};
    return Collect(area, out, filter, [&](const Slot& slot, float& distance) {
        distance = slot.placed.forward.z - ray.originZ;
        // Written as a negated range so that a NaN depth is rejected too. With originZ -10, a
        // collider at z 0 has depth 10, while one at z -11 has depth -1 and is behind the camera.
        if (!(distance >= 0.0f && distance <= ray.maxDistance)) return false;
        return cg::ContainsPoint(slot.shape, slot.placed, ray.point);
    });
}

std::size_t ColliderWorld::OverlapPoint(glm::vec2 point, std::span<ColliderHit> out,
                                        QueryFilter filter) {
    const cg::Aabb area{point, point};
    return Collect(area, out, filter, [&](const Slot& slot, float& distance) {
        distance = slot.placed.forward.z;
        return cg::ContainsPoint(slot.shape, slot.placed, point);
    });
}

std::size_t ColliderWorld::OverlapBox(glm::vec2 center, glm::vec2 size, float angleDegrees,
                                      std::span<ColliderHit> out, QueryFilter filter) {
    const cg::OrientedBox box = cg::OrientedBox::Make(center, size, angleDegrees);
    // The tree takes only axis-aligned areas, so this grows one around the corners. A 2 by 2 box
    // turned by 45 degrees about the origin gives about -1.41 to 1.41 on both axes; OverlapsBox
    // then rules out the extra corners.
    cg::Aabb area{box.Corner(0), box.Corner(0)};
    for (int i = 1; i < 4; ++i) {
        area.lower = glm::min(area.lower, box.Corner(i));
        area.upper = glm::max(area.upper, box.Corner(i));
    }
    return Collect(area, out, filter, [&](const Slot& slot, float& distance) {
        distance = slot.placed.forward.z;
        return cg::OverlapsBox(slot.shape, slot.placed, box);
    });
}

}  // namespace vl
