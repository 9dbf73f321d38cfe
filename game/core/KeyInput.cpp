#include "game/core/KeyInput.h"

#include "engine/input/Input.h"
#include "engine/input/InputState.h"

namespace game {

// Without a source of its own it reads the process-wide input service, which the frame
// loop pumps before any component updates.
static const vl::InputState& SourceOrGlobal(const vl::InputState* s) {
    return s ? *s : vl::Input::State();
}

bool KeyInput::GetKey(SDL_Keycode key) {
    return SourceOrGlobal(source_).GetKey(key);
}

bool KeyInput::GetKeyDown(SDL_Keycode key) {
    return SourceOrGlobal(source_).GetKeyDown(key);
}

bool KeyInput::GetKeyUp(SDL_Keycode key) {
    return SourceOrGlobal(source_).GetKeyUp(key);
}

}  // namespace game
