#pragma once
// The device's shape as far as the game cares: the screen's diagonal and whether the device
// counts as a tablet (a phone-platform device with a large screen).
namespace game {

struct DeviceShape {
    static constexpr float kTabletDiagonalInches = 6.5f;
    static float DiagonalScreenSizeInInches();
    static bool IsTablet();
};

}  // namespace game
