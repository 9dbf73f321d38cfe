/*
 * Keeps a tree of placements: local values are stored, world values are derived on demand. A
 * setter changes a local field and calls MarkDirty, which raises the versions down the subtree;
 * the next read of localToWorldMatrix rebuilds the matrix through its ancestors. World rotation
 * and scale are composed along the parent chain instead of being pulled out of that matrix.
 * SetParent also deals with the current World: it moves the object between root and child lists,
 * then switches the subtree on or off if its new place changes whether it is active.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace vl {

namespace {
// translate x rotate x scale, built column by column. A turn about z alone (the usual 2D
// case) needs no quaternion-to-matrix product: its columns are a cosine and a sine.
void LocalMatrix(const Vec3& p, const Quat& q, const Vec3& s, Mat4& m) {
    if (q.x == 0.0f && q.y == 0.0f) {
        // q = (w, 0, 0, z): cos = w^2 - z^2, sin = 2wz.
        const float c = q.w * q.w - q.z * q.z;
        // A quarter turn has w = z = 0.7071, so c = 0 and sn = 1: the first column becomes (0,
        // s.x) and local x points along the parent's y. This holds for unit quaternions, hence the
        // normalizing in SetLocalRotation.
        const float sn = 2.0f * q.w * q.z;
        m[0] = Vec4(c * s.x, sn * s.x, 0.0f, 0.0f);
        m[1] = Vec4(-sn * s.y, c * s.y, 0.0f, 0.0f);
        m[2] = Vec4(0.0f, 0.0f, s.z, 0.0f);
    } else {
        const glm::mat3 r = glm::mat3_cast(q);
        m[0] = Vec4(r[0] * s.x, 0.0f);
        m[1] = Vec4(r[1] * s.y, 0.0f);
        m[2] = Vec4(r[2] * s.z, 0.0f);
    }
    m[3] = Vec4(p, 1.0f);
}
}  // namespace

const Mat4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        if (parent_) {
            Mat4 local;
            LocalMatrix(localPosition_, localRotation_, localScale_, local);
            // The parent refreshes itself first, so one read cleans the whole chain up to the
            // nearest clean ancestor.
            world_ = parent_->localToWorldMatrix() * local;
        } else {
            LocalMatrix(localPosition_, localRotation_, localScale_, world_);
        }
        dirty_ = false;
    }
    return world_;
}

Mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

void Transform::SetLocalRotation(const Quat& q) {
    if (!IsFinite(q)) return;
    // Normalizing on each set keeps rounding errors from building up over many Rotate calls.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
    if (!IsFinite(s)) return;
    localScale_ = s;
    MarkDirty();
}

Vec3 Transform::position() const {
    return Vec3(localToWorldMatrix()[3]);
}

void Transform::SetPosition(const Vec3& p) {
    if (!IsFinite(p)) return;
    if (!parent_) {
        SetLocalPosition(p);
        return;
    }
    // SetLocalPosition tests the converted point again, so a parent matrix whose inverse yields
    // NaN or infinity leaves the old position in place.
    SetLocalPosition(parent_->InverseTransformPoint(p));
}

Quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quat& q) {
    if (!IsFinite(q)) return;
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

Vec3 Transform::lossyScale() const {
    // A product per axis. Under an unevenly scaled parent a turned child is really sheared, which
    // three numbers can only approximate.
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
    return Vec3(localToWorldMatrix() * Vec4(p, 1.0f));
}
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f));
}
Vec3 Transform::TransformDirection(const Vec3& d) const {
    return rotation() * d;
}
Vec3 Transform::InverseTransformDirection(const Vec3& d) const {
    return glm::inverse(rotation()) * d;
}
Vec3 Transform::TransformVector(const Vec3& v) const {
    // With w = 0 the translation column drops out, so only rotation and scale act on the vector.
    return Vec3(localToWorldMatrix() * Vec4(v, 0.0f));
}
Vec3 Transform::InverseTransformVector(const Vec3& v) const {
    return Vec3(worldToLocalMatrix() * Vec4(v, 0.0f));
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* t) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == t) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto& v = parent_->children_;
        return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
    }
    GameObject* go = gameObject();
    if (go && go->scene()) {
        auto& v = go->scene()->roots_;
        return static_cast<int>(std::find(v.begin(), v.end(), go) - v.begin());
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto move = [index](auto& v, auto* item) {
        auto it = std::find(v.begin(), v.end(), item);
        if (it == v.end()) return;
        v.erase(it);
        const int n = static_cast<int>(v.size());
        // The index counts positions with the item already taken out: in a list of four, the 1 <<
        // 30 of SetAsLastSibling becomes 3, the end.
        const int at = std::clamp(index, 0, n);
        v.insert(v.begin() + at, item);
    };
    if (parent_) {
        move(parent_->children_, this);
    } else if (GameObject* go = gameObject(); go && go->scene()) {
        move(go->scene()->roots_, go);
    }
}

// Takes the first child with a matching name at each level and does not go back to try a namesake.
// An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

void Transform::DetachFromParent() {
    if (parent_) {
        auto& v = parent_->children_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        parent_ = nullptr;
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // IsChildOf counts the transform itself, so this also refuses making an object its own parent.
    if (parent && parent->IsChildOf(this)) {
        Log::Warning("cannot parent an object under its own child", gameObject());
        return;
    }
    GameObject* go = gameObject();
    World* w = World::Current();
    ++hierarchyChangeCount_;
    // World placement must be read before the links change, because these calls go through the old
    // parent.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();
    const bool wasActive = go->activeInHierarchy();

    if (parent_) {
        DetachFromParent();
    } else if (w) {
        w->DetachRoot(go);
    }
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
        GameObject* pgo = parent->gameObject();
        // The object joins its new parent's scene, with all its children.
        std::vector<Transform*> stack{this};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            t->gameObject()->scene_ = pgo->scene_;
            for (Transform* c : t->children_) stack.push_back(c);
        }
    } else if (w) {
        w->AttachRoot(go, go->scene_ && go->scene_->isLoaded() ? go->scene_ : w->activeScene());
    }
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(wp);
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
            // Local scale is the world scale divided by the parent's: 6 under a parent of 2 gives
            // 3. An axis the parent scales by zero gets 0 instead of a division by zero.
            const Vec3 ps = parent_->lossyScale();
            localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0,
                               ps.z != 0 ? ws.z / ps.z : 0);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    MarkDirty();

    // During a build, activation is left to EndBuild, when the whole tree is in place.
    if (!w || w->building()) return;
    const bool nowActive =
        go->activeSelf() && (!parent_ || parent_->gameObject()->activeInHierarchy());
    if (nowActive != wasActive) {
        if (nowActive)
            w->ActivateTree(go);
        else
            w->DeactivateTree(go);
    }
}

}  // namespace vl
