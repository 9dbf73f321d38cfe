#pragma once
// A component publishing one float value that other components read: a position between two
// ends, whether a target was found, whether a sprite is covered.
#include "engine/core/ScriptEvent.h"
#include "engine/core/World.h"

namespace game {

class ValueBehaviour : public vl::Behaviour {
    VL_TYPE(ValueBehaviour, vl::Behaviour)
  public:
    // A script event whose callbacks take one float (the value event).
    using SendValueEvent = vl::ScriptEvent;

    float _currentValue = 0;
    float lastCurrentValue = 0;

    float currentValue() const { return _currentValue; }
    // Copies the old value into lastCurrentValue, then stores the new one.
    void SetCurrentValue(float v) {
        lastCurrentValue = _currentValue;
        _currentValue = v;
    }
    // The value as consumers should see it; some holders compute it on request.
    virtual float GetCurrentValue() { return _currentValue; }
    // Stops every waiting routine of this component, then writes the value at the end of
    // the frame.
    void SetCurrentValueOnEndOfFrame(float val);

    static void Reflect(vl::TypeBuilder<ValueBehaviour>& b);

  private:
    vl::Routine WriteAtEndOfFrame(float val);
};

// True when any authored callback's target text contains className and its operation is
// methodName (tools that inspect scene data use it).
bool HasListener(const ValueBehaviour::SendValueEvent& e, std::string_view className,
                 std::string_view methodName);

}  // namespace game
