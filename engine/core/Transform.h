#pragma once
// Placement of a scene object: local position, rotation (a quaternion, so turns compose and
// angles above 360 survive) and scale (negative allowed), relative to the parent. World values
// are computed lazily behind a dirty flag.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace vl {

class Transform : public Component {
    VL_TYPE(Transform, Component)
  public:
    Transform* parent() const { return parent_; }
    // Keeps the world placement by default, as a designer dragging an object expects.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const {
        return (i >= 0 && i < childCount()) ? children_[static_cast<size_t>(i)] : nullptr;
    }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    Transform* Find(std::string_view path) const;  // "Child/Grandchild", direct names
    Transform* root() const;
    bool IsChildOf(const Transform* t) const;

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p) {
        if (!IsFinite(p)) return;
        localPosition_ = p;
        MarkDirty();
    }
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return EulerDegreesFromQuat(localRotation_); }
    void SetLocalEulerAngles(const Vec3& deg) { SetLocalRotation(QuatFromEulerDegrees(deg)); }

    Vec3 position() const;
    void SetPosition(const Vec3& p);
    Quat rotation() const;
    void SetRotation(const Quat& q);
    Vec3 eulerAngles() const { return EulerDegreesFromQuat(rotation()); }
    void SetEulerAngles(const Vec3& deg) { SetRotation(QuatFromEulerDegrees(deg)); }
    Vec3 lossyScale() const;

    void Translate(const Vec3& d) { SetPosition(position() + d); }
    void Rotate(const Vec3& eulerDeg) {
        SetLocalRotation(localRotation_ * QuatFromEulerDegrees(eulerDeg));
    }

    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const;  // rotation only
    Vec3 InverseTransformDirection(const Vec3& d) const;
    Vec3 TransformVector(const Vec3& v) const;  // rotation and scale
    Vec3 InverseTransformVector(const Vec3& v) const;
    Vec3 right() const { return TransformDirection({1, 0, 0}); }
    Vec3 up() const { return TransformDirection({0, 1, 0}); }

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    // Asks for the cache lines a sync reads (the world matrix and the version) ahead of use:
    // a loop over many transforms is bound by memory, not by arithmetic.
    void PrefetchWorld() const {
        __builtin_prefetch(&world_);
        __builtin_prefetch(&version_);
    }

    // Bumped whenever this transform's world placement may have changed; systems that cache
    // world data (colliders, sprite batches) compare it.
    uint32_t version() const { return version_; }
    // Counts placement changes of every transform, so a system can tell at a glance that
    // nothing moved since it last looked.
    static uint64_t changeCount() { return changeCount_; }
    // Counts re-parentings of every transform, so a system that caches what lies above an
    // object (a sorting group) can tell that no hierarchy changed.
    static uint64_t hierarchyChangeCount() { return hierarchyChangeCount_; }

  private:
    friend class GameObject;
    friend class World;
    friend class SceneLoader;
    // Children of a dirty transform are dirty already, but their versions must move too.
    void MarkDirty() {
        ++version_;
        ++changeCount_;
        dirty_ = true;
        // All children's lines are asked for at once, so that their misses overlap.
        for (Transform* c : children_) __builtin_prefetch(&c->version_, 1);
        for (Transform* c : children_) c->MarkDirty();
    }
    void DetachFromParent();

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 world_{1.0f};
    mutable bool dirty_ = true;
    uint32_t version_ = 0;
    static inline uint64_t changeCount_ = 0;
    static inline uint64_t hierarchyChangeCount_ = 0;
};

}  // namespace vl
