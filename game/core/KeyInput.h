#pragma once
// The one place game code reads the keyboard for development shortcuts and the back key: the
// process-wide input state, or another one a test points it at.
#include <SDL2/SDL_keycode.h>

namespace vl {
class InputState;
}

namespace game {

class KeyInput {
  public:
    static void SetSource(const vl::InputState* input) { source_ = input; }
    static const vl::InputState* Source() { return source_; }
    static bool GetKey(SDL_Keycode key);
    static bool GetKeyDown(SDL_Keycode key);
    static bool GetKeyUp(SDL_Keycode key);

  private:
    static inline const vl::InputState* source_ = nullptr;
};

}  // namespace game
