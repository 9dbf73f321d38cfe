#pragma once
// Back to a run without cursors: the input type given, no cursor or pad pointer registered,
// the system cursor's record cleared.
#include "engine/platform/SystemCursor.h"
#include "game/core/ApplicationManager.h"
#include "game/core/ControllerCursor.h"
#include "game/core/CustomCursor.h"
#include "game/input/ControllerPointer.h"
#include "game/input/PointerCursor.h"

namespace game::test {

inline void ResetCursorStatics(InputType type) {
    ApplicationManager::ResetStatics();
    ApplicationManager::currentInputType = type;
    CustomCursor::instance = {};
    ControllerCursor::instance = {};
    ControllerPointer::position.reset();
    PointerCursor::visible = true;
    vl::SystemCursor::Reset();
}

}  // namespace game::test
