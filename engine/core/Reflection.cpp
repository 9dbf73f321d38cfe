/*
 * Keeps the process-wide table of types and answers lookups by name. Add takes ownership of each
 * TypeInfo and hands out raw pointers that stay valid as long as the registry does. Method and
 * field searches climb from a type through its bases. ReadFields applies a JSON object to an
 * instance through a field table, while AdaptRef converts a referenced object to the type that a
 * field or argument needs.
 */
#include "engine/core/Reflection.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace vl {

namespace {
struct Registry {
    std::vector<std::unique_ptr<TypeInfo>> owned;
    std::vector<TypeInfo*> all;
    std::unordered_map<std::string, TypeInfo*> byName;
    std::vector<TypeRegistry::NameClash> clashes;
};
Registry& Reg() {
    // Built on first use, so registrations that run before main find it ready whatever order the
    // source files initialise in.
    static Registry r;
    return r;
}
}  // namespace

TypeInfo* TypeRegistry::Add(std::unique_ptr<TypeInfo> t) {
    auto& r = Reg();
    // Equals the type's position in All(), and a type whose name clashes still gets one.
    t->index = static_cast<int>(r.all.size());
    TypeInfo* raw = t.get();
    // Registration runs before main, where nothing can be logged yet: a clash is kept and
    // reported at start-up. The first type keeps the name.
    auto [it, added] = r.byName.emplace(raw->name, raw);
    if (!added) r.clashes.push_back({it->second, raw});
    r.all.push_back(raw);
    r.owned.push_back(std::move(t));
    return raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& m = Reg().byName;
    auto it = m.find(std::string(name));
    return it == m.end() ? nullptr : it->second;
}

const std::vector<TypeInfo*>& TypeRegistry::All() {
    return Reg().all;
}

const std::vector<TypeRegistry::NameClash>& TypeRegistry::NameClashes() {
    return Reg().clashes;
}

bool TypeRegistry::ReportNameClashes() {
    for (const NameClash& c : Reg().clashes)
        Log::Write(LogLevel::Error,
                   "Two types are registered under the name \"" + c.first->name +
                       "\": " + c.first->cppName + " and " + c.second->cppName +
                       "; a scene naming it cannot tell them apart",
                   c.first->name);
    return Reg().clashes.empty();
}

namespace detail {
std::string Demangle(const char* mangled) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter; on failure
    // the mangled name is returned instead.
    std::unique_ptr<char, void (*)(void*)> out(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(mangled);
}
}  // namespace detail

void TypeRegistry::SetUpdateOrder(const TypeInfo* t, int order) {
    const_cast<TypeInfo*>(t)->updateOrder = order;
    // Lists sorted under the old order are stale now; without a current world just the number
    // changes.
    if (World* w = World::Current()) w->SortUpdateLists();
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    const std::string key(n);
    for (const TypeInfo* t = this; t; t = t->base) {
        auto it = t->methods.find(key);
        // The most derived entry wins, so a type can replace a base's operation by registering the
        // same name.
        if (it != t->methods.end()) return &it->second;
    }
    return nullptr;
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

Object* AdaptRef(Object* o, const TypeInfo* wanted) {
    if (!o || !wanted) return nullptr;
    const TypeInfo* have = o->GetType();
    if (have && have->IsA(wanted)) return o;
    if (wanted->isComponent) {
        if (auto* go = dynamic_cast<GameObject*>(o)) return go->GetComponent(wanted);
    }
    // The opposite case: a component stands where its scene object is wanted.
    if (wanted == GameObject::StaticType()) {
        if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
    }
    return nullptr;
}

bool ReadFields(const std::vector<FieldInfo>& fields, const Json& j, void* owner, LoadContext& c,
                const std::string& typeName) {
    // Nested records come back here through their codec, so the path grows and must be restored:
    // field b inside a reads as "a.b", then "a" again.
    const std::string outer = c.fieldPath;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* f = nullptr;
        for (auto& fi : fields)
            if (fi.name == it.key()) f = &fi;
        // key() throws on anything but a JSON object, so j must be one, as the record codec checks
        // first.
        c.fieldPath = outer.empty() ? it.key() : outer + "." + it.key();
        if (!f) {
            c.Warn("unknown field " + c.fieldPath + " in " + typeName);
            continue;
        }
        if (!f->ops.read(it.value(), f->Get(owner), c))
            c.Warn("wrong value type for field " + c.fieldPath + " in " + typeName);
    }
    c.fieldPath = outer;
    // Unknown or mistyped fields only warn, so a record with bad fields still counts as read.
    return true;
}

const TypeInfo* Component::StaticType() {
    auto* t = TypeHolder<Component>::info;
    return t ? t : TypeRegistry::Register<Component>();
}

void Component::Reflect(TypeBuilder<Component>& b) {
    // The string is the lookup key, not the C++ name: "set_enabled" reaches SetEnabled, and
    // changing a string breaks callers that use it.
    b.Method("DoEnable", &Component::DoEnable);
    b.Method("DoDisable", &Component::DoDisable);
    b.Method("set_enabled", &Component::SetEnabled);
}

void GameObject::Reflect(TypeBuilder<GameObject>& b) {
    b.Method("SetActive", &GameObject::SetActive);
}

}  // namespace vl
