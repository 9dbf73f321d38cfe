#pragma once
// Where the controller's on-screen pointer is. ControllerCursor writes it while it runs;
// without one a controller aims at the middle of the screen.
#include <optional>

#include "engine/core/Math.h"

namespace game {

struct ControllerPointer {
    // Screen position in pixels; none while no pointer runs.
    static inline std::optional<vl::Vec2> position;

    static vl::Vec2 PositionOr(vl::Vec2 fallback) { return position ? *position : fallback; }
};

}  // namespace game
