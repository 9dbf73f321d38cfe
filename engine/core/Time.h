#pragma once
#include <cstdint>

namespace vl {

// Game time of the running frame. The game never scales time.
struct GameTime {
    double time = 0;           // start of this frame, seconds since the run began
    double deltaTime = 0;      // seconds since the previous frame
    int64_t frameCount = 0;    // frames begun so far
    double levelLoadTime = 0;  // time at which the last replacing scene load finished
    double realtimeSinceStartup = 0;
    double timeSinceLevelLoad() const { return time - levelLoadTime; }
};

}  // namespace vl
