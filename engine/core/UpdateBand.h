#pragma once
// The named bands of the every-frame update, in the order they run. A type names its band;
// within a band an optional step orders it further, and types at the same place run in the
// order of their type names (never in the order their object files happen to be linked).
namespace vl {

enum class UpdateBand : int {
    Input = -3000,      // sampling the pointers and the interface's event system
    Early = -2000,      // what every reader of this frame's state depends on
    Default = 0,        // triggers, logic and most components
    Motion = 1000,      // what moves objects by itself (paths, walkers, vehicles)
    Late = 2000,        // the camera and what follows the movers
    DepthSort = 3000,   // after every mover, before the frame is drawn
    RenderSync = 4000,  // last: hands this frame's state on (and clears per-frame lists)
};

// The numeric order of a band and a step within it (steps stay well inside a band).
constexpr int UpdateOrderOf(UpdateBand band, int step = 0) {
    return static_cast<int>(band) + step;
}

}  // namespace vl
