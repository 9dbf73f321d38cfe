#include "game/device/DeviceShape.h"

#include <cmath>

#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"

namespace game {

float DeviceShape::DiagonalScreenSizeInInches() {
    // The screen's density is never 0 (a missing or absurd one reads as a default), so
    // this never divides by zero.
    const float dpi = vl::Screen::Dpi();
    const float w = static_cast<float>(vl::Screen::Width()) / dpi;
    const float h = static_cast<float>(vl::Screen::Height()) / dpi;
    return std::sqrt(w * w + h * h);
}

bool DeviceShape::IsTablet() {
    // With a stand-in density the size in inches is a guess: not enough to call it a tablet.
    return vl::Platform::IsMobile() && !vl::Screen::DpiIsDefault() &&
           DiagonalScreenSizeInInches() > kTabletDiagonalInches;
}

}  // namespace game
