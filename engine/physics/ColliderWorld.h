#pragma once
// The 2D collider world: box, circle and polygon colliders placed by their owners' world
// transforms, answering "what lies under this point" for presses and overlap tests for
// general use. A dynamic AABB tree does the broad phase; exact shape tests decide.
//
// Moves are cheap to record and applied in bulk: SetTransform only stores the new
// transform, and Sync() refreshes the tree for everything that changed since the last
// Sync. Every query syncs first, so a query always sees the latest transforms.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/physics/ColliderGeometry.h"
#include "engine/physics/ColliderTypes.h"

class b2DynamicTree;

namespace vl {

class ColliderWorld {
  public:
    // fatMargin: how far (world units) a collider may move or grow before the tree must
    // re-insert it. Larger margins mean fewer re-insertions for walkers and more broad-phase
    // candidates per query (which the tight bounds reject cheaply).
    explicit ColliderWorld(float fatMargin = 0.25f);
    ~ColliderWorld();
    ColliderWorld(const ColliderWorld&) = delete;
    ColliderWorld& operator=(const ColliderWorld&) = delete;

    // Room for this many colliders, so that loading a level does not regrow the tables.
    void Reserve(std::size_t colliders);

    ColliderHandle Create(const ColliderDesc& desc);
    // False for a stale or null handle; destroying twice is harmless.
    bool Destroy(ColliderHandle handle);
    // Destroys every collider; all handles handed out so far become stale.
    void Clear();

    bool IsValid(ColliderHandle handle) const;
    std::size_t Size() const { return alive_; }

    // Mutators answer false for a stale handle and change nothing.
    bool SetTransform(ColliderHandle handle, const ColliderTransform& transform);
    bool SetEnabled(ColliderHandle handle, bool enabled);
    bool SetTrigger(ColliderHandle handle, bool isTrigger);
    bool SetShape(ColliderHandle handle, const ColliderShape& shape);
    bool SetOwner(ColliderHandle handle, std::uint64_t owner);

    // Readers answer null / false / 0 for a stale handle.
    const ColliderShape* Shape(ColliderHandle handle) const;
    const ColliderTransform* Transform(ColliderHandle handle) const;
    bool IsEnabled(ColliderHandle handle) const;
    bool IsTrigger(ColliderHandle handle) const;
    std::uint64_t Owner(ColliderHandle handle) const;
    std::uint64_t Sequence(ColliderHandle handle) const;
    ColliderKind Kind(ColliderHandle handle) const;

    // Applies pending creations, moves, shape changes and enable changes to the tree.
    // A collider whose fat bounds still hold its new bounds is not re-inserted.
    void Sync();
    std::size_t PendingCount() const { return dirty_.size(); }

    // The press query: colliders containing ray.point whose depth along the ray
    // (z - ray.originZ) lies in [0, ray.maxDistance], nearest first, equal depths in
    // creation order. Writes at most out.size() hits and returns how many it wrote.
    // Disabled colliders are never hit. Allocates nothing.
    std::size_t RaycastPoint(const PointRay& ray, std::span<ColliderHit> out,
                             QueryFilter filter = {});
    // Colliders containing the point at any depth, lowest z first (distance = z).
    std::size_t OverlapPoint(glm::vec2 point, std::span<ColliderHit> out, QueryFilter filter = {});
    // Colliders overlapping a box rotated by angleDegrees about its centre, lowest z first.
    std::size_t OverlapBox(glm::vec2 center, glm::vec2 size, float angleDegrees,
                           std::span<ColliderHit> out, QueryFilter filter = {});

    // Number of tree re-insertions done by Sync so far (for tuning and tests).
    std::uint64_t ReinsertCount() const { return reinserts_; }

  private:
    struct Slot {
        ColliderShape shape = BoxShape{};
        collider_geometry::PlacedTransform placed{};
        collider_geometry::Aabb bounds{};  // tight, as of the last Sync
        std::uint64_t owner = 0;
        std::uint64_t sequence = 0;
        std::uint32_t generation = 1;
        std::int32_t proxy = -1;
        bool alive = false;
        bool enabled = false;
        bool isTrigger = false;
        bool dirty = false;
        bool warnedNonFinite = false;
    };

    Slot* Find(ColliderHandle handle);
    const Slot* Find(ColliderHandle handle) const;
    void MarkDirty(std::uint32_t index);
    void Reconcile(std::uint32_t index);
    void RemoveProxy(Slot& slot);
    void CheckShape(const ColliderShape& shape, std::uint64_t owner) const;
    template <typename Test>
    std::size_t Collect(const collider_geometry::Aabb& area, std::span<ColliderHit> out,
                        QueryFilter filter, Test test);

    std::unique_ptr<b2DynamicTree> tree_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> dirty_;
    float fatMargin_ = 0.25f;
    std::size_t alive_ = 0;
    std::uint64_t nextSequence_ = 1;
    std::uint64_t reinserts_ = 0;
};

}  // namespace vl
