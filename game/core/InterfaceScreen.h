#pragma once
// What the interface tells the layers below it about the screen: the interface scale in use
// and the moment the screen changed its orientation or resolution. The interface's canvas
// helper fills both in; the camera and other lower readers subscribe here, so they need no
// polling of the screen and no knowledge of the interface.
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace game {

struct InterfaceScreen {
    // The reference resolution of the interface canvases (both sides the same number);
    // (0, 0) until the first canvas helper chose it.
    static inline vl::Vec2 wantedReferenceResolution{0.0f, 0.0f};
    // Published after the screen changed its orientation or its resolution.
    static inline vl::Event<> onResolutionOrOrientationChanged;
};

}  // namespace game
