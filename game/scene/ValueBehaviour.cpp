/*
 * Puts off a write of the published value to the end of the frame, where it goes through
 * SetCurrentValue like a direct one.
 */
#include "game/scene/ValueBehaviour.h"

namespace game {

void ValueBehaviour::Reflect(vl::TypeBuilder<ValueBehaviour>& b) {
    b.Method("SetCurrentValueOnEndOfFrame", &ValueBehaviour::SetCurrentValueOnEndOfFrame);
}

void ValueBehaviour::SetCurrentValueOnEndOfFrame(float val) {
    // Dropping the pending write first means that the last call in a frame wins.
    StopAllRoutines();
    StartRoutine(WriteAtEndOfFrame(val));
}

vl::Routine ValueBehaviour::WriteAtEndOfFrame(float val) {
    co_await vl::WaitEndOfFrame{};
    SetCurrentValue(val);
}

bool HasListener(const ValueBehaviour::SendValueEvent& e, std::string_view className,
                 std::string_view methodName) {
    return e.HasListener(className, methodName);
}

VL_REGISTER_TYPE(ValueBehaviour)

}  // namespace game
