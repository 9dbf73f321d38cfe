#pragma once
// Scene objects: a name, an active flag, a layer, the scene they belong to, a transform,
// ordered children (inactive ones included) and components.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace vl {

class Scene;

class GameObject : public Object {
    VL_TYPE(GameObject, void)
  public:
    GameObject();
    ~GameObject() override;

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    int layer() const { return layer_; }
    void SetLayer(int l) { layer_ = l; }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }

    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(T::StaticType()));
    }
    Component* AddComponent(const TypeInfo* type);

    Component* GetComponent(const TypeInfo* type) const;
    template <class T>
    T* GetComponent() const {
        return static_cast<T*>(GetComponent(T::StaticType()));
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        out.clear();
        for (auto& c : components_)
            if (!c->IsDestroyed() && c->GetType()->IsA(T::StaticType()))
                out.push_back(static_cast<T*>(c.get()));
    }
    // Pre-order over this object and its descendants.
    Component* GetComponentInChildren(const TypeInfo* type, bool includeInactive) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return static_cast<T*>(GetComponentInChildren(T::StaticType(), includeInactive));
    }
    void GetComponentsInChildren(const TypeInfo* type, bool includeInactive,
                                 std::vector<Component*>& out) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        std::vector<Component*> tmp;
        GetComponentsInChildren(T::StaticType(), includeInactive, tmp);
        out.clear();
        for (auto* c : tmp) out.push_back(static_cast<T*>(c));
    }
    // This object, then its parents.
    Component* GetComponentInParent(const TypeInfo* type, bool includeInactive) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        return static_cast<T*>(GetComponentInParent(T::StaticType(), includeInactive));
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // "Root/Child/Leaf".
    std::string Path() const;
    static std::string PathOf(const GameObject* go) { return go ? go->Path() : std::string(); }

    static void Reflect(TypeBuilder<GameObject>& b);

  private:
    friend class World;
    friend class Transform;
    friend class Component;
    friend class SceneLoader;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    int layer_ = 0;
    std::string tag_;
    size_t worldIndex_ = 0;  // slot in the world's ownership table
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return go_ ? go_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return go_ ? go_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return go_ ? go_->GetComponentInParent<T>(includeInactive) : nullptr;
}
template <class T>
void Component::GetComponents(std::vector<T*>& out) const {
    if (go_) go_->GetComponents(out);
}

}  // namespace vl
