#pragma once
// Per-type registry of authored fields and of operations callable by name. Each type writes
// its table once (a static Reflect function); scene loading, copying, script events, delayed
// calls and the state hash all read it.
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/JsonRead.h"
#include "engine/core/Object.h"
#include "engine/core/UpdateBand.h"

namespace vl {

using Json = nlohmann::json;
class Component;
class GameObject;
class Routine;

// ---- hashing (for the determinism check) ----
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    template <class T>
    void Pod(const T& v) {
        Bytes(&v, sizeof(T));
    }
    void Str(std::string_view s) {
        Bytes(s.data(), s.size());
        Pod(s.size());
    }
};

// ---- contexts the field codecs work in ----
class LoadContext {
  public:
    virtual ~LoadContext() = default;
    // An authored reference ({"ref": id}) to the object or component it names; none and a
    // warning when it names nothing.
    virtual Object* ResolveRef(const Json& j) = 0;
    virtual void Warn(const std::string& text) = 0;
    // The field being read, for warnings ("Type.field").
    std::string fieldPath;
};

class CopyContext {
  public:
    virtual ~CopyContext() = default;
    // The copy of `original` when it lies inside the copied hierarchy, else `original`.
    virtual Object* Remap(Object* original) = 0;
};

class SaveContext {
  public:
    virtual ~SaveContext() = default;
    virtual Json RefOf(const Object* o) = 0;
};

// Picks the object a typed reference needs: the object itself when its type fits, or the
// first component of that type on it when a scene object stands where a component is wanted.
Object* AdaptRef(Object* o, const TypeInfo* wanted);

// ---- arguments of operations called by name ----
enum class ArgKind { None, Bool, Int, Float, String, Object };

struct Arg {
    ArgKind kind = ArgKind::None;
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;
    Object* o = nullptr;
    static Arg None() { return {}; }
    static Arg Bool(bool v) {
        Arg a;
        a.kind = ArgKind::Bool;
        a.b = v;
        return a;
    }
    static Arg Int(int v) {
        Arg a;
        a.kind = ArgKind::Int;
        a.i = v;
        return a;
    }
    static Arg Float(float v) {
        Arg a;
        a.kind = ArgKind::Float;
        a.f = v;
        return a;
    }
    static Arg String(std::string v) {
        Arg a;
        a.kind = ArgKind::String;
        a.s = std::move(v);
        return a;
    }
    static Arg Obj(Object* v) {
        Arg a;
        a.kind = ArgKind::Object;
        a.o = v;
        return a;
    }
};

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    const TypeInfo* argType = nullptr;  // for object arguments
    bool isRoutine = false;
    std::function<void(Object&, const Arg&)> call;
};

struct FieldOps {
    bool (*read)(const Json&, void* field, LoadContext&) = nullptr;
    Json (*write)(const void* field, SaveContext&) = nullptr;
    void (*copy)(void* dst, const void* src, CopyContext&) = nullptr;
    void (*hash)(const void* field, Hasher&) = nullptr;
};

struct FieldInfo {
    std::string name;
    FieldOps ops;
    // From the owning instance (an Object* for object types, the struct itself for plain
    // records) to the field.
    void* (*access)(void* owner, const void* member) = nullptr;
    std::shared_ptr<const void> member;  // type-erased pointer to member
    void* Get(void* owner) const { return access(owner, member.get()); }
};

class TypeInfo {
  public:
    std::string name;
    std::string cppName;  // the C++ type, for messages
    const TypeInfo* base = nullptr;
    int index = 0;        // registration order
    int updateOrder = 0;  // UpdateOrderOf(band, step): lower updates first; ties by name
    bool hasUpdate = false;
    bool hasLateUpdate = false;
    bool isComponent = false;
    bool isAbstract = false;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;  // this type's own, bases not included
    std::unordered_map<std::string, MethodInfo> methods;

    bool IsA(const TypeInfo* other) const {
        for (const TypeInfo* t = this; t; t = t->base)
            if (t == other) return true;
        return false;
    }
    // Searches this type, then its bases.
    const MethodInfo* FindMethod(std::string_view n) const;
    const FieldInfo* FindField(std::string_view n) const;
    // Every field, bases first.
    template <class F>
    void ForEachField(F&& f) const {
        if (base) base->ForEachField(f);
        for (auto& fi : fields) f(fi);
    }
};

// ---- codecs: one per field type ----
template <class T, class Enable = void>
struct Codec;

template <class T>
concept HasStructReflect = requires(T t) {
    T::Reflect;
}
&&!std::is_base_of_v<Object, T>;

template <class T>
struct FieldOpsOf {
    static FieldOps Make() {
        FieldOps o;
        o.read = [](const Json& j, void* f, LoadContext& c) {
            return Codec<T>::Read(j, *static_cast<T*>(f), c);
        };
        o.write = [](const void* f, SaveContext& c) {
            return Codec<T>::Write(*static_cast<const T*>(f), c);
        };
        o.copy = [](void* d, const void* s, CopyContext& c) {
            Codec<T>::Copy(*static_cast<T*>(d), *static_cast<const T*>(s), c);
        };
        o.hash = [](const void* f, Hasher& h) { Codec<T>::Hash(*static_cast<const T*>(f), h); };
        return o;
    }
};

// Plain values copy by assignment and hash by bytes.
template <class T>
struct PlainCodec {
    static void Copy(T& d, const T& s, CopyContext&) { d = s; }
    static void Hash(const T& v, Hasher& h) { h.Pod(v); }
};

template <>
struct Codec<bool> : PlainCodec<bool> {
    static bool Read(const Json& j, bool& v, LoadContext&) {
        if (j.is_boolean()) {
            v = j.get<bool>();
            return true;
        }
        int64_t n = 0;
        if (j.is_number_integer() && JsonToInt64(j, n)) {
            v = n != 0;
            return true;
        }
        return false;
    }
    static Json Write(const bool& v, SaveContext&) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
    : PlainCodec<T> {
    static bool Read(const Json& j, T& v, LoadContext&) {
        // Whole numbers that fit the field; 1e10 is no int, and 3.5 is no whole number.
        if (j.is_number()) {
            int64_t n = 0;
            if (!JsonToInt64(j, n)) return false;
            if constexpr (std::is_unsigned_v<T>) {
                if (n < 0 || static_cast<uint64_t>(n) > std::numeric_limits<T>::max()) return false;
            } else {
                if (n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max())
                    return false;
            }
            v = static_cast<T>(n);
            return true;
        }
        if (j.is_boolean()) {
            v = j.get<bool>() ? 1 : 0;
            return true;
        }
        return false;
    }
    static Json Write(const T& v, SaveContext&) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> : PlainCodec<T> {
    // Finite values that fit the field's type (1e40 is no float).
    static bool Read(const Json& j, T& v, LoadContext&) { return JsonToFloat(j, v); }
    static Json Write(const T& v, SaveContext&) { return std::isfinite(v) ? Json(v) : Json(0.0); }
};

template <>
struct Codec<std::string> {
    static bool Read(const Json& j, std::string& v, LoadContext&) {
        if (!j.is_string()) return false;
        v = j.get<std::string>();
        return true;
    }
    static Json Write(const std::string& v, SaveContext&) { return v; }
    static void Copy(std::string& d, const std::string& s, CopyContext&) { d = s; }
    static void Hash(const std::string& v, Hasher& h) { h.Str(v); }
};

// Enums: an integer, or a name when the enum lists its names through EnumNames.
template <class E>
struct EnumNames {
    static constexpr const char* const* names = nullptr;
    static constexpr int count = 0;
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> : PlainCodec<E> {
    static bool Read(const Json& j, E& v, LoadContext&) {
        if (j.is_number()) {
            // A number must name a value the enum has: one of its listed names' positions,
            // or, for an enum without names, a value of its underlying type.
            using U = std::underlying_type_t<E>;
            int64_t n = 0;
            if (!JsonToInt64(j, n)) return false;
            if constexpr (EnumNames<E>::count > 0) {
                if (n < 0 || n >= EnumNames<E>::count) return false;
            } else if constexpr (std::is_unsigned_v<U>) {
                if (n < 0 || static_cast<uint64_t>(n) > std::numeric_limits<U>::max()) return false;
            } else {
                if (n < std::numeric_limits<U>::min() || n > std::numeric_limits<U>::max())
                    return false;
            }
            v = static_cast<E>(n);
            return true;
        }
        if (j.is_string() && EnumNames<E>::names) {
            auto s = j.get<std::string>();
            for (int i = 0; i < EnumNames<E>::count; ++i)
                if (s == EnumNames<E>::names[i]) {
                    v = static_cast<E>(i);
                    return true;
                }
        }
        return false;
    }
    static Json Write(const E& v, SaveContext&) { return static_cast<int64_t>(v); }
};

template <class T>
struct Codec<std::vector<T>> {
    static bool Read(const Json& j, std::vector<T>& v, LoadContext& c) {
        if (!j.is_array()) return false;
        v.clear();
        v.resize(j.size());
        // A wrong element keeps its default and is named in its own warning; the rest
        // still loads, and the list as a whole answers false so that the caller knows.
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            if (!Codec<T>::Read(j[i], v[i], c)) {
                c.Warn("wrong value type in list " + c.fieldPath + " at " + std::to_string(i));
                ok = false;
            }
        }
        return ok;
    }
    static Json Write(const std::vector<T>& v, SaveContext& c) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(Codec<T>::Write(e, c));
        return a;
    }
    static void Copy(std::vector<T>& d, const std::vector<T>& s, CopyContext& c) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) Codec<T>::Copy(d[i], s[i], c);
    }
    static void Hash(const std::vector<T>& v, Hasher& h) {
        h.Pod(v.size());
        for (auto& e : v) Codec<T>::Hash(e, h);
    }
};

template <class T>
struct Codec<Ref<T>> {
    static bool Read(const Json& j, Ref<T>& v, LoadContext& c) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        Object* o = c.ResolveRef(j);
        if (!o) {
            v.reset();
            return true;  // the resolver already warned
        }
        Object* adapted = AdaptRef(o, T::StaticType());
        if (!adapted) {
            c.Warn("reference in " + c.fieldPath + " does not name a " + T::StaticType()->name);
            v.reset();
            return true;
        }
        v = Ref<T>(static_cast<T*>(adapted));
        return true;
    }
    static Json Write(const Ref<T>& v, SaveContext& c) { return c.RefOf(v.get()); }
    static void Copy(Ref<T>& d, const Ref<T>& s, CopyContext& c) {
        T* o = s.get();
        d = o ? Ref<T>(static_cast<T*>(c.Remap(o))) : Ref<T>();
    }
    static void Hash(const Ref<T>& v, Hasher& h) {
        T* o = v.get();
        h.Pod(o != nullptr);
        if (o) h.Str(o->name());
    }
};

// Plain records with their own field table (static void Reflect(StructBuilder<S>&)).
template <class S>
class StructBuilder;

template <class S>
struct StructTable {
    static const std::vector<FieldInfo>& Fields() {
        static const std::vector<FieldInfo> fields = [] {
            StructBuilder<S> b;
            S::Reflect(b);
            return b.fields;
        }();
        return fields;
    }
};

bool ReadFields(const std::vector<FieldInfo>& fields, const Json& j, void* owner, LoadContext& c,
                const std::string& typeName);

template <class S>
struct Codec<S, std::enable_if_t<HasStructReflect<S>>> {
    static bool Read(const Json& j, S& v, LoadContext& c) {
        if (!j.is_object()) return false;
        return ReadFields(StructTable<S>::Fields(), j, &v, c, "record");
    }
    static Json Write(const S& v, SaveContext& c) {
        Json o = Json::object();
        for (auto& f : StructTable<S>::Fields())
            o[f.name] = f.ops.write(f.Get(const_cast<S*>(&v)), c);
        return o;
    }
    static void Copy(S& d, const S& s, CopyContext& c) {
        for (auto& f : StructTable<S>::Fields())
            f.ops.copy(f.Get(&d), f.Get(const_cast<S*>(&s)), c);
    }
    static void Hash(const S& v, Hasher& h) {
        for (auto& f : StructTable<S>::Fields()) f.ops.hash(f.Get(const_cast<S*>(&v)), h);
    }
};

// ---- builders ----
namespace detail {
template <class Owner, class F>
void* AccessMember(void* owner, const void* member) {
    auto mp = *static_cast<F Owner::*const*>(member);
    if constexpr (std::is_base_of_v<Object, Owner>) {
        return &(static_cast<Owner*>(static_cast<Object*>(owner))->*mp);
    } else {
        return &(static_cast<Owner*>(owner)->*mp);
    }
}

template <class Owner, class F>
FieldInfo MakeField(std::string name, F Owner::*mp) {
    FieldInfo fi;
    fi.name = std::move(name);
    fi.ops = FieldOpsOf<F>::Make();
    fi.member = std::make_shared<F Owner::*>(mp);
    fi.access = &AccessMember<Owner, F>;
    return fi;
}

template <class A>
struct ArgTraits;
template <>
struct ArgTraits<bool> {
    static constexpr ArgKind kind = ArgKind::Bool;
    static bool From(const Arg& a) {
        if (a.kind == ArgKind::Int) return a.i != 0;
        if (a.kind == ArgKind::Float) return a.f != 0;
        return a.b;
    }
};
template <>
struct ArgTraits<int> {
    static constexpr ArgKind kind = ArgKind::Int;
    static int From(const Arg& a) {
        if (a.kind == ArgKind::Float) return static_cast<int>(a.f);
        if (a.kind == ArgKind::Bool) return a.b ? 1 : 0;
        return a.i;
    }
};
template <>
struct ArgTraits<float> {
    static constexpr ArgKind kind = ArgKind::Float;
    static float From(const Arg& a) {
        if (a.kind == ArgKind::Int) return static_cast<float>(a.i);
        if (a.kind == ArgKind::Bool) return a.b ? 1.f : 0.f;
        return a.f;
    }
};
template <>
struct ArgTraits<std::string> {
    static constexpr ArgKind kind = ArgKind::String;
    static const std::string& From(const Arg& a) { return a.s; }
};
template <class T>
struct ArgTraits<T*> {
    static constexpr ArgKind kind = ArgKind::Object;
    static T* From(const Arg& a) {
        return a.o ? static_cast<T*>(AdaptRef(a.o, T::StaticType())) : nullptr;
    }
};
template <class A>
using Bare = std::remove_cvref_t<A>;
}  // namespace detail

template <class S>
class StructBuilder {
  public:
    template <class F>
    StructBuilder& Field(std::string name, F S::*mp) {
        fields.push_back(detail::MakeField<S, F>(std::move(name), mp));
        return *this;
    }
    std::vector<FieldInfo> fields;
};

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& t) : t_(t) {}

    template <class F, class Owner>
    TypeBuilder& Field(std::string name, F Owner::*mp) {
        t_.fields.push_back(detail::MakeField<Owner, F>(std::move(name), mp));
        return *this;
    }

    // An operation callable by name: no argument or one (bool, int, float, string, object).
    template <class R, class Owner>
    TypeBuilder& Method(std::string name, R (Owner::*fn)()) {
        MethodInfo m;
        m.name = name;
        if constexpr (std::is_same_v<R, Routine>) {
            m.isRoutine = true;
            m.call = [fn](Object& o, const Arg&) { StartNamed(o, (static_cast<T&>(o).*fn)()); };
        } else {
            m.call = [fn](Object& o, const Arg&) { (static_cast<T&>(o).*fn)(); };
        }
        t_.methods[name] = std::move(m);
        return *this;
    }
    template <class R, class Owner, class A>
    TypeBuilder& Method(std::string name, R (Owner::*fn)(A)) {
        using B = detail::Bare<A>;
        MethodInfo m;
        m.name = name;
        m.arg = detail::ArgTraits<B>::kind;
        if constexpr (std::is_pointer_v<B>) m.argType = std::remove_pointer_t<B>::StaticType();
        if constexpr (std::is_same_v<R, Routine>) {
            m.isRoutine = true;
            m.call = [fn](Object& o, const Arg& a) {
                StartNamed(o, (static_cast<T&>(o).*fn)(detail::ArgTraits<B>::From(a)));
            };
        } else {
            m.call = [fn](Object& o, const Arg& a) {
                (static_cast<T&>(o).*fn)(detail::ArgTraits<B>::From(a));
            };
        }
        t_.methods[name] = std::move(m);
        return *this;
    }
    // The update band of the type, and a step within it for types that must follow others.
    TypeBuilder& Band(UpdateBand band, int step = 0) {
        t_.updateOrder = UpdateOrderOf(band, step);
        return *this;
    }

  private:
    static void StartNamed(Object& o, Routine r);
    TypeInfo& t_;
};

class TypeRegistry {
  public:
    static const TypeInfo* Find(std::string_view name);
    static const std::vector<TypeInfo*>& All();
    // Types registered under a name another type already had, with the first of that name;
    // the first keeps the name. Start-up logs each pair as an error and refuses to run.
    struct NameClash {
        const TypeInfo* first;
        const TypeInfo* second;
    };
    static const std::vector<NameClash>& NameClashes();
    // Logs every clash; false when there is one.
    static bool ReportNameClashes();
    // Changes the every-frame order of a type (and re-sorts the world's update lists).
    static void SetUpdateOrder(const TypeInfo* t, int order);

    template <class T>
    static TypeInfo* Register();

  private:
    static TypeInfo* Add(std::unique_ptr<TypeInfo> t);
};

namespace detail {
std::string Demangle(const char* mangled);
}  // namespace detail

template <class T>
struct TypeHolder {
    static inline TypeInfo* info = nullptr;
};

template <class T>
concept HasTypeReflect = requires(TypeBuilder<T>& b) {
    T::Reflect(b);
};

}  // namespace vl

// Inside a class deriving from Object: names the type and its base for the registry.
#define VL_TYPE(Type, BaseType)                              \
  public:                                                    \
    using Super = BaseType;                                  \
    static constexpr const char* kTypeName = #Type;          \
    static const ::vl::TypeInfo* StaticType() {              \
        auto* t = ::vl::TypeHolder<Type>::info;              \
        return t ? t : ::vl::TypeRegistry::Register<Type>(); \
    }                                                        \
    const ::vl::TypeInfo* GetType() const override {         \
        return StaticType();                                 \
    }                                                        \
                                                             \
  private:

// At namespace scope in a component's .cpp file of an object library: makes the type known
// to scene files before main runs.
#define VL_REGISTER_TYPE(Type)                                                    \
    namespace {                                                                   \
    [[maybe_unused]] const bool vlRegistered_##Type = (Type::StaticType(), true); \
    }
