#pragma once
// What drives the drag of a slider or a rotate trigger: the pointer, or with a controller the
// movement stick.
#include "engine/input/Input.h"
#include "game/core/ApplicationManager.h"

namespace game::DragInput {

inline bool ControllerInput() {
    return ApplicationManager::currentInputType == InputType::Controller;
}

inline vl::Vec2 Stick() {
    const vl::InputMap& a = vl::Input::Actions();
    return {a.GetAxis("Move Horizontal"), a.GetAxis("Move Vertical")};
}

}  // namespace game::DragInput
