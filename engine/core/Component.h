#pragma once
// Components: behaviour attached to scene objects, called by the frame loop at fixed moments.
#include <string_view>
#include <vector>

#include "engine/core/Codecs.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace vl {

class GameObject;
class Transform;
class World;

class Component : public Object {
  public:
    using Super = void;
    static constexpr const char* kTypeName = "Component";
    static const TypeInfo* StaticType();
    const TypeInfo* GetType() const override { return StaticType(); }

    ~Component() override;

    // Components come from size-class slabs: components of one type made together sit
    // together in memory, so the every-frame dispatch streams through them.
    static void* operator new(std::size_t n);
    static void operator delete(void* p, std::size_t n) noexcept;
    // Named after its scene object.
    std::string ToString() const override;

    GameObject* gameObject() const { return go_; }
    Transform* transform() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Lifecycle moments, in the order the frame loop calls them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDestroy() {}

    // Waiting routines. A routine runs at once up to its first wait; it ends when it returns,
    // when stopped, or when its scene object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    RoutineHandle StartRoutine(std::string_view name);  // an operation registered by name
    RoutineHandle StartRoutine(std::string_view name, const Arg& arg);
    void StopRoutine(RoutineHandle h);
    void StopAllRoutines();
    int RunningRoutineCount() const { return static_cast<int>(routines_.size()); }

    // Delayed calls of an operation by name. They run after the frame's updates, also on a
    // disabled component, never inside the caller.
    void Invoke(std::string_view method, double delay);
    void InvokeRepeating(std::string_view method, double delay, double repeatRate);
    void CancelInvoke(std::string_view method);
    void CancelInvoke();
    bool IsInvoking(std::string_view method) const;
    bool IsInvoking() const;

    // Calls an operation registered by name at once; false when there is none.
    bool SendMessage(std::string_view method, const Arg& arg = {});

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;

    static void Reflect(TypeBuilder<Component>& b);

    // Registration and scene helpers.
    void DoEnable() { SetEnabled(true); }
    void DoDisable() { SetEnabled(false); }

  private:
    friend class World;
    friend class GameObject;
    friend class Scheduler;
    GameObject* go_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;
    bool startQueued_ = false;
    int updateSlot_[2] = {-1, -1};
    std::vector<uint32_t> routines_;  // scheduler slots of running routines
};

class Behaviour : public Component {
    VL_TYPE(Behaviour, Component)
};

template <class T>
TypeInfo* TypeRegistry::Register() {
    if (TypeHolder<T>::info) return TypeHolder<T>::info;
    auto t = std::make_unique<TypeInfo>();
    t->name = T::kTypeName;
    t->cppName = detail::Demangle(typeid(T).name());
    if constexpr (!std::is_void_v<typename T::Super>) {
        t->base = T::Super::StaticType();
        t->updateOrder = t->base ? t->base->updateOrder : 0;
    }
    if constexpr (std::is_base_of_v<Component, T>) {
        t->isComponent = true;
        t->hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        t->hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            t->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        } else {
            t->isAbstract = true;
        }
    }
    TypeInfo* raw = Add(std::move(t));
    TypeHolder<T>::info = raw;
    if constexpr (HasTypeReflect<T>) {
        TypeBuilder<T> b(*raw);
        T::Reflect(b);
    }
    return raw;
}

template <class T>
void TypeBuilder<T>::StartNamed(Object& o, Routine r) {
    if constexpr (std::is_base_of_v<Component, T>) {
        static_cast<Component&>(o).StartRoutine(std::move(r));
    }
}

}  // namespace vl
