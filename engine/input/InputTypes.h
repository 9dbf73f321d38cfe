#pragma once
// Plain value types shared by the input state, the action map and input scripts.
#include <SDL2/SDL_keycode.h>

#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

namespace vl {

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

const char* TouchPhaseName(TouchPhase phase);

// One finger as the game sees it on this frame. Positions are pixels from the top-left
// corner of the window; the delta is the movement since the previous frame.
struct Touch {
    int fingerId = 0;  // small id, the lowest free one when the finger went down
    glm::vec2 position{0.0f, 0.0f};
    glm::vec2 deltaPosition{0.0f, 0.0f};
    TouchPhase phase = TouchPhase::Began;
};

enum class MouseButton : int { Left = 0, Right = 1, Middle = 2 };

enum class ControllerKind : std::uint8_t { Joystick, Keyboard, Mouse };

const char* ControllerKindName(ControllerKind kind);

// Controllers are named by small ids that are never reused within a run, so an id kept
// after its pad was unplugged stays detectably stale instead of naming another pad.
using ControllerId = int;
inline constexpr ControllerId kNoController = 0;
inline constexpr ControllerId kKeyboardController = 1;
inline constexpr ControllerId kMouseController = 2;

struct ControllerInfo {
    ControllerId id = kNoController;
    ControllerKind kind = ControllerKind::Keyboard;
    std::string name;
    bool enabled = true;
    bool isVirtual = false;  // a pad that an input script drives, with no device behind it
};

}  // namespace vl
