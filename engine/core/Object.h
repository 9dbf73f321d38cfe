#pragma once
// Base of everything the scene graph owns, and the generational handles that make every
// stored reference read as none once its target is destroyed.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Handle.h"

namespace vl {

class TypeInfo;

// An object's handle; slot 0 of the table is never used. A slot's generation changes when
// its object goes away, so a stale handle can never reach a newer object in the same slot.
using Handle = GenerationalHandle<struct ObjectSlotTag>;

class Object;

struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

class ObjectTable {
  public:
    static Handle Add(Object* object);
    static void Remove(Handle h);
    static Object* Lookup(Handle h) {
        if (h.index == 0 || h.index >= slots_.size()) return nullptr;
        const ObjectSlot& s = slots_[h.index];
        return s.generation == h.generation ? s.object : nullptr;
    }
    static size_t LiveCount();

  private:
    static std::vector<ObjectSlot> slots_;
    static std::vector<uint32_t> free_;
};

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle handle() const { return handle_; }
    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    // Destroy was called: references read as none from now on; the memory goes at the end
    // of the frame.
    bool IsDestroyed() const { return destroyed_; }
    virtual const TypeInfo* GetType() const = 0;
    // "name (TypeName)": the text form event inspection matches against.
    virtual std::string ToString() const;

  protected:
    friend class World;
    std::string name_;
    Handle handle_;
    bool destroyed_ = false;
};

// A weak reference: reads as none once the target is destroyed (or marked for destruction).
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // Through Object: a type may have a handle() of its own (a sorting group's draw handle).
    Ref(T* p) : h_(p ? static_cast<const Object*>(p)->handle() : Handle{}) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : h_(o.handle()) {}

    T* get() const {
        Object* o = ObjectTable::Lookup(h_);
        if (!o || o->IsDestroyed()) return nullptr;
        return static_cast<T*>(o);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return h_ == o.h_; }
    bool operator==(const T* p) const { return get() == p; }
    Handle handle() const { return h_; }
    void reset() { h_ = {}; }
    // True when it was set to something, whether or not that still lives.
    bool WasSet() const { return static_cast<bool>(h_); }

  private:
    Handle h_;
};

}  // namespace vl
