#pragma once
// Collider components: a box, circle or polygon on a scene object, kept in step with its
// transform in the process-wide collider world, and the press query that maps hits back to
// components.
#include <span>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/ColliderWorld.h"

namespace vl {

class Collider2D : public Behaviour {
    VL_TYPE(Collider2D, Behaviour)
  public:
    Vec2 offset{0, 0};
    bool isTrigger = false;

    Collider2D();
    ~Collider2D() override;
    static void Reflect(TypeBuilder<Collider2D>& b);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Re-reads the authored shape (after a field changed at run time).
    void RefreshShape();
    // Its slot in the collider world (named apart from the object's own handle).
    ColliderHandle colliderHandle() const { return handle_; }
    // World-space bounds of the shape's points (for tools and tests).
    virtual ColliderShape MakeShape() const = 0;

  private:
    friend class Physics2D;
    ColliderHandle handle_;
    uint32_t seenVersion_ = 0xffffffffu;
    size_t registryIndex_ = 0;
};

class BoxCollider2D : public Collider2D {
    VL_TYPE(BoxCollider2D, Collider2D)
  public:
    Vec2 size{1, 1};
    static void Reflect(TypeBuilder<BoxCollider2D>& b) { b.Field("size", &BoxCollider2D::size); }
    ColliderShape MakeShape() const override { return BoxShape{size, offset}; }
};

class CircleCollider2D : public Collider2D {
    VL_TYPE(CircleCollider2D, Collider2D)
  public:
    float radius = 0.5f;
    static void Reflect(TypeBuilder<CircleCollider2D>& b) {
        b.Field("radius", &CircleCollider2D::radius);
    }
    ColliderShape MakeShape() const override { return CircleShape{radius, offset}; }
};

class PolygonCollider2D : public Collider2D {
    VL_TYPE(PolygonCollider2D, Collider2D)
  public:
    std::vector<Vec2> points;
    static void Reflect(TypeBuilder<PolygonCollider2D>& b) {
        b.Field("points", &PolygonCollider2D::points);
    }
    ColliderShape MakeShape() const override { return PolygonShape{points, offset}; }
};

class Physics2D {
  public:
    static ColliderWorld& Colliders();
    // Brings every collider up to date with its transform as it is now.
    static void SyncTransforms();
    // Colliders whose shape holds the world point, crossed by the orthographic camera's ray
    // from cameraZ, nearest first (creation order breaks ties), at most out.size(). Writes
    // into the caller's buffer; no allocation.
    static size_t RaycastPoint(Vec2 worldPoint, float cameraZ, float maxDistance,
                               std::span<Collider2D*> out);
    static Collider2D* FromOwner(uint64_t owner);
    static void RegisterTypes();

  private:
    friend class Collider2D;
    static std::vector<Collider2D*>& Registry();
};

}  // namespace vl
