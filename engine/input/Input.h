#pragma once
// The process-wide input service: the frame's device state and player 0's actions. The frame
// loop pumps it before any component updates; components read it.
#include "engine/input/InputMap.h"
#include "engine/input/InputState.h"

namespace vl {

class Input {
  public:
    static InputState& State();
    static InputMap& Actions();
    // Fresh state (tests, a new headless run).
    static void Reset();
};

}  // namespace vl
