/*
 * Holds the run-time side of script events and their JSON form. Both invoke entry points funnel
 * into one private runner, which goes through the authored calls first, resolving each operation
 * by name on the live target, and then the listeners added in code. The listener pass works from
 * per-depth scratch lists shared by all events in the program. The codec at the end reads, writes
 * and copies the authored calls; run-time listeners are not part of the saved data.
 */
#include "engine/core/ScriptEvent.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace vl {

int ScriptEvent::AddListener(Listener fn) {
    // Ids count up and are not reused after a removal, so an old id can't remove a newer listener.
    const int id = nextId_++;
    listeners_.emplace_back(id, std::make_shared<Listener>(std::move(fn)));
    return id;
}

// An unknown id is ignored.
void ScriptEvent::RemoveListener(int id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
        if (it->first == id) {
            listeners_.erase(it);
            return;
        }
}

namespace {
// One scratch list per nesting depth, kept between calls so invoking does not allocate.
std::vector<std::vector<std::shared_ptr<ScriptEvent::Listener>>>& Scratch() {
    static std::vector<std::vector<std::shared_ptr<ScriptEvent::Listener>>> s;
    return s;
}
// Number of listener passes now on the stack, and the index of the scratch list the next one
// takes.
int depth = 0;

GameObject* ContextOf(Object* o) {
    if (auto* go = dynamic_cast<GameObject*>(o)) return go;
    if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
    return nullptr;
}
}  // namespace

void ScriptEvent::Invoke(float value) const {
    Run(value, nullptr);
}

// Listeners and dynamic calls of operations that don't take an object see 0.
void ScriptEvent::InvokeObject(Object* dynamicObject) const {
    Run(0.0f, dynamicObject);
}

void ScriptEvent::Run(float value, Object* dynamicObject) const {
    // Authored calls: read each entry afresh, the list may change under a callback.
    for (size_t i = 0; i < calls.size(); ++i) {
        // A null target skips just this entry; the later ones still run.
        Object* target = calls[i].target.get();
        if (!target) continue;
        const MethodInfo* m = target->GetType()->FindMethod(calls[i].method);
        if (!m) {
            Log::Warning(
                "script event: no operation " + calls[i].method + " on " + target->GetType()->name,
                ContextOf(target));
            continue;
        }
        Arg a;
        const PersistentCall& pc = calls[i];
        // The operation's own parameter kind decides here, so after a plain Invoke an operation
        // taking an object gets null.
        if (pc.dynamic && m->arg == ArgKind::Object) {
            a.kind = ArgKind::Object;
            a.o = dynamicObject;
        } else if (pc.dynamic) {
            a.kind = ArgKind::Float;
            a.f = value;
        } else {
            a.kind = pc.kind;
            a.b = pc.b;
            a.i = pc.i;
            a.f = pc.f;
            if (pc.kind == ArgKind::String) a.s = pc.s;
            a.o = pc.object.get();
        }
        m->call(*target, a);
    }
    // Tested after the authored calls, so a listener that one of them adds already runs in this
    // invoke.
    if (listeners_.empty()) return;
    auto& scratch = Scratch();
    if (static_cast<int>(scratch.size()) <= depth) scratch.resize(static_cast<size_t>(depth) + 1);
    auto& snap = scratch[static_cast<size_t>(depth)];
    snap.clear();
    // The copied pointers share ownership: a listener removed during the pass is still called this
    // time, and one added during it waits for the next invoke.
    for (auto& [id, fn] : listeners_) snap.push_back(fn);
    // Raised before any callback runs: with the outer pass on list 0, a nested invoke takes list
    // 1.
    ++depth;
    for (size_t i = 0; i < snap.size(); ++i) (*snap[i])(value);
    --depth;
    // Drops the shared ownership but keeps the list's capacity for the next invoke.
    scratch[static_cast<size_t>(depth)].clear();
}

// The class name matches as a substring, so "Door" also finds a target whose text contains
// "Doorway"; the operation name must match exactly.
bool ScriptEvent::HasListener(std::string_view className, std::string_view methodName) const {
    for (auto& c : calls) {
        Object* t = c.target.get();
        if (!t) continue;
        if (t->ToString().find(className) != std::string::npos && c.method == methodName)
            return true;
    }
    return false;
}

bool Codec<ScriptEvent>::Read(const Json& j, ScriptEvent& v, LoadContext& c) {
    const Json* arr = &j;
    // Accepts either an object holding "calls" or the bare array that Write produces. Anything
    // else returns false with the old calls untouched.
    if (const Json* calls = JsonReader::Find(j, "calls")) arr = calls;
    if (!arr->is_array()) return false;
    v.calls.clear();
    for (auto& e : *arr) {
        const Json* method = JsonReader::Find(e, "method");
        if (!method || !method->is_string()) {
            c.Warn("script event entry without an operation name in " + c.fieldPath);
            continue;
        }
        PersistentCall pc;
        pc.method = method->get<std::string>();
        // An entry without a target is kept, and Run passes over it.
        if (const Json* target = JsonReader::Find(e, "target"))
            pc.target = Ref<Object>(c.ResolveRef(*target));
        const Json* dynamic = JsonReader::Find(e, "dynamic");
        if (dynamic && !dynamic->is_boolean()) {
            c.Warn("\"dynamic\" is not true or false in " + c.fieldPath);
            // Treated as absent, so a fixed "arg" is still read.
            dynamic = nullptr;
        }
        if (dynamic && dynamic->get<bool>()) {
            pc.dynamic = true;
        } else if (const Json* arg = JsonReader::Find(e, "arg")) {
            const Json& a = *arg;
            if (a.is_boolean()) {
                pc.kind = ArgKind::Bool;
                pc.b = a.get<bool>();
            } else if (a.is_number_integer()) {
                // An argument out of range drops the whole entry, not just the argument.
                if (!JsonToInt(a, pc.i)) {
                    c.Warn("argument out of the int range in " + c.fieldPath);
                    continue;
                }
                pc.kind = ArgKind::Int;
                // Fills both fields: an authored 3 gives i = 3 and f = 3.0, so the value is there
                // for an operation that reads the float.
                pc.f = static_cast<float>(pc.i);
            } else if (a.is_number()) {
                if (!JsonToFloat(a, pc.f)) {
                    c.Warn("argument out of the float range in " + c.fieldPath);
                    continue;
                }
                pc.kind = ArgKind::Float;
            } else if (a.is_string()) {
                pc.kind = ArgKind::String;
                pc.s = a.get<std::string>();
            } else if (a.is_object() || a.is_null()) {
                pc.kind = ArgKind::Object;
                if (!a.is_null()) pc.object = Ref<Object>(c.ResolveRef(a));
            }
        }
        v.calls.push_back(std::move(pc));
    }
    return true;
}

Json Codec<ScriptEvent>::Write(const ScriptEvent& v, SaveContext& c) {
    Json a = Json::array();
    for (auto& pc : v.calls) {
        Json e;
        e["target"] = c.RefOf(pc.target.get());
        e["method"] = pc.method;
        // A dynamic call saves no "arg"; any fixed argument it held is lost on saving.
        if (pc.dynamic) {
            e["dynamic"] = true;
        } else {
            switch (pc.kind) {
                case ArgKind::Bool:
                    e["arg"] = pc.b;
                    break;
                case ArgKind::Int:
                    e["arg"] = pc.i;
                    break;
                case ArgKind::Float:
                    e["arg"] = pc.f;
                    break;
                case ArgKind::String:
                    e["arg"] = pc.s;
                    break;
                case ArgKind::Object:
                    e["arg"] = c.RefOf(pc.object.get());
                    break;
                case ArgKind::None:
                    break;
            }
        }
        a.push_back(std::move(e));
    }
    return a;
}

void Codec<ScriptEvent>::Copy(ScriptEvent& d, const ScriptEvent& s, CopyContext& c) {
    d.calls = s.calls;
    for (auto& pc : d.calls) {
        // References are remapped one by one, since the list copied above still points at the
        // source's objects. Null references stay null, and the destination keeps its own
        // listeners.
        if (Object* t = pc.target.get()) pc.target = Ref<Object>(c.Remap(t));
        if (Object* o = pc.object.get()) pc.object = Ref<Object>(c.Remap(o));
    }
}

void Codec<ScriptEvent>::Hash(const ScriptEvent& v, Hasher& h) {
    h.Pod(v.calls.size());
    for (auto& pc : v.calls) {
        h.Str(pc.method);
        h.Pod(pc.kind);
        h.Pod(pc.f);
        h.Pod(pc.i);
    }
}

}  // namespace vl
