#pragma once
// Script events: authored callbacks (a target, an operation name and an argument: none, bool,
// int, float, string, an object, or the event's own float) plus listeners added at run time.
// Invoking walks a snapshot, so callbacks may destroy, disable or re-enter freely.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflection.h"

namespace vl {

struct PersistentCall {
    Ref<Object> target;
    std::string method;
    ArgKind kind = ArgKind::None;
    bool dynamic = false;  // pass the event's own float
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;
    Ref<Object> object;
};

class ScriptEvent {
  public:
    using Listener = std::function<void(float)>;

    std::vector<PersistentCall> calls;

    int AddListener(Listener fn);
    int AddListener(std::function<void()> fn) {
        return AddListener([f = std::move(fn)](float) { f(); });
    }
    void RemoveListener(int id);
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    int GetPersistentEventCount() const { return static_cast<int>(calls.size()); }

    void Invoke(float value = 0) const;
    // Invoke with an object as the event's own argument: a dynamic call of an operation
    // taking an object gets `dynamicObject` (one taking a float gets 0); run-time listeners
    // get 0.
    void InvokeObject(Object* dynamicObject) const;

    // True when an authored callback's target text ("name (Type)") contains className and its
    // operation is methodName. Run-time listeners are not looked at.
    bool HasListener(std::string_view className, std::string_view methodName) const;

  private:
    void Run(float value, Object* dynamicObject) const;
    std::vector<std::pair<int, std::shared_ptr<Listener>>> listeners_;
    int nextId_ = 1;
};

template <>
struct Codec<ScriptEvent> {
    static bool Read(const Json& j, ScriptEvent& v, LoadContext& c);
    static Json Write(const ScriptEvent& v, SaveContext& c);
    static void Copy(ScriptEvent& d, const ScriptEvent& s, CopyContext& c);
    static void Hash(const ScriptEvent& v, Hasher& h);
};

}  // namespace vl
