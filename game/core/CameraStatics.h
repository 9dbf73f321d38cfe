#pragma once
// Where the camera is and how far round it the world is worth hearing and animating. Audio
// and scene components read these before any camera exists, so they start with usable
// values; the camera controller writes them whenever it moves or zooms.
#include "engine/core/Math.h"

namespace game {

// A camera's view as the save data stores it.
struct CameraView {
    vl::Vec3 position{0, 0, -10};
    float orthographicSize = 0;
};

struct CameraStatics {
    // Position of the camera; (0, 0, 0) until a camera sets it.
    static inline vl::Vec3 cameraPosition{0.0f, 0.0f, 0.0f};
    // Squared radius round the camera inside which the world is in view (radius 15).
    static inline float visibleCircleSqrd = 225.0f;
    // Whether a camera controller is running (ambient distance muting waits for one).
    static inline bool controllerExists = false;

    static void Reset() {
        cameraPosition = {0.0f, 0.0f, 0.0f};
        visibleCircleSqrd = 225.0f;
        controllerExists = false;
    }
};

}  // namespace game
