#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace vl {

GameObject::GameObject() = default;
GameObject::~GameObject() = default;

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    World* w = World::Current();
    if (!w || destroyed_ || w->building()) return;
    Transform* p = transform_->parent();
    const bool parentActive = !p || p->gameObject()->activeInHierarchy();
    if (!parentActive) return;
    if (value)
        w->ActivateTree(this);
    else
        w->DeactivateTree(this);
}

Component* GameObject::AddComponent(const TypeInfo* type) {
    if (!type || !type->isComponent || !type->create) {
        Log::Error("cannot add component " + (type ? type->name : std::string("<none>")), this);
        return nullptr;
    }
    if (destroyed_) return nullptr;
    std::unique_ptr<Component> c = type->create();
    c->go_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    World* w = World::Current();
    if (w && !w->building() && activeInHierarchy_) w->AwakeAndEnable(raw);
    return raw;
}

Component* GameObject::GetComponent(const TypeInfo* type) const {
    for (auto& c : components_)
        if (!c->IsDestroyed() && c->GetType()->IsA(type)) return c.get();
    return nullptr;
}

Component* GameObject::GetComponentInChildren(const TypeInfo* type, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) {
        // Inactive objects are skipped unless asked for.
    } else if (Component* c = GetComponent(type)) {
        return c;
    }
    for (Transform* t : transform_->children())
        if (Component* c = t->gameObject()->GetComponentInChildren(type, includeInactive)) return c;
    return nullptr;
}

void GameObject::GetComponentsInChildren(const TypeInfo* type, bool includeInactive,
                                         std::vector<Component*>& out) const {
    if (includeInactive || activeInHierarchy_) {
        for (auto& c : components_)
            if (!c->IsDestroyed() && c->GetType()->IsA(type)) out.push_back(c.get());
    }
    for (Transform* t : transform_->children())
        t->gameObject()->GetComponentsInChildren(type, includeInactive, out);
}

Component* GameObject::GetComponentInParent(const TypeInfo* type, bool includeInactive) const {
    for (const Transform* t = transform_; t; t = t->parent()) {
        const GameObject* go = t->gameObject();
        if (!includeInactive && !go->activeInHierarchy_) continue;
        if (Component* c = go->GetComponent(type)) return c;
    }
    return nullptr;
}

std::string GameObject::Path() const {
    // Gathered leaf to root, then joined root first: linear in the path's length however
    // deep the hierarchy.
    std::vector<const std::string*> names{&name_};
    size_t length = name_.size();
    for (const Transform* t = transform_ ? transform_->parent() : nullptr; t; t = t->parent()) {
        names.push_back(&t->gameObject()->name());
        length += t->gameObject()->name().size() + 1;
    }
    std::string p;
    p.reserve(length);
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!p.empty() || it != names.rbegin()) p += '/';
        p += **it;
    }
    return p;
}

}  // namespace vl
