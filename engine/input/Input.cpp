/*
 * Holds one InputState and one InputMap, built together on first use; Reset() replaces both, so
 * references taken earlier from State() or Actions() must be fetched again.
 */
#include "engine/input/Input.h"

#include <memory>

namespace vl {

namespace {
struct Services {
    std::unique_ptr<InputState> state = std::make_unique<InputState>();
    std::unique_ptr<InputMap> actions = std::make_unique<InputMap>();
};
Services& S() {
    static Services s;
    return s;
}
}  // namespace

InputState& Input::State() {
    return *S().state;
}
InputMap& Input::Actions() {
    return *S().actions;
}
void Input::Reset() {
    S().state = std::make_unique<InputState>();
    S().actions = std::make_unique<InputMap>();
}

}  // namespace vl
