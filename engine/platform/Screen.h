#pragma once
// The screen as the game sees it: pixel size, density, safe area, orientation, the
// full-screen resolutions on offer and whether touch input exists. The window (or the
// headless run's --screen WxH and --dpi N) sets the values; readers never divide by zero,
// even for a 0x0 screen.
#include <string_view>
#include <vector>

namespace vl {

enum class ScreenOrientation { Landscape, Portrait };

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenRect&) const = default;
};

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRateHz = 0;  // 0 when unknown
    bool operator==(const Resolution&) const = default;
};

class Screen {
  public:
    static constexpr float kDefaultDpi = 96.0f;
    static constexpr float kMaxSaneDpi = 2000.0f;
    static constexpr float kMinSaneDpi = 1.0f;

    static int Width();
    static int Height();
    // Negative sizes count as 0. A safe area set earlier is clipped to the new size.
    static void SetSize(int width, int height);
    // Reads "WxH" as given to --screen (decimal digits, 1..16384 each); false otherwise.
    static bool ParseSize(std::string_view text, int& width, int& height);

    static float Dpi();
    // True when the density is a stand-in because none (or no believable one) was given.
    static bool DpiIsDefault();
    // Stores the sanitised value (see SanitizeDpi).
    static void SetDpi(float dpi);
    // Reads the display's diagonal density from SDL (SDL video must be up); keeps the
    // default and returns false when SDL knows none.
    static bool QueryDisplayDpi(int displayIndex = 0);
    // A density of 0, below kMinSaneDpi, above kMaxSaneDpi, NaN or infinite becomes
    // kDefaultDpi with `isDefault` set; anything else passes unchanged.
    static float SanitizeDpi(float dpi, bool& isDefault);

    // The area not covered by notches or rounded corners; the whole screen unless a
    // platform layer set one.
    static ScreenRect SafeArea();
    static void SetSafeArea(const ScreenRect& area);
    static void ClearSafeArea();

    // Landscape when the height is below the width; a square (or empty) screen is portrait.
    static ScreenOrientation Orientation();
    static bool IsLandscape() { return Orientation() == ScreenOrientation::Landscape; }
    // Width / height; 1 for an empty screen.
    static float Aspect();
    // Physical diagonal from the pixel size and the density.
    static float DiagonalInches();

    // Full-screen modes of the first display from SDL, smallest first, without duplicates,
    // when SDL video is up; otherwise just the current size (nothing for a 0x0 screen).
    static std::vector<Resolution> Resolutions();

    // Full screen and the window's size are the window front end's; the game asks for a
    // change here and the front end applies it at the start of the next frame (a headless
    // run only records it). Fullscreen() is the state asked for last, or the window's own.
    static bool Fullscreen();
    static void RequestFullscreen(bool on);
    // A resolution of the list above, keeping the full-screen state.
    static void RequestResolution(int width, int height);
    struct DisplayRequest {
        bool fullscreenChanged = false;
        bool fullscreen = false;
        bool resolutionChanged = false;
        int width = 0;
        int height = 0;
    };
    // Hands the pending requests to the front end once; false when there are none.
    static bool TakeDisplayRequest(DisplayRequest& out);
    // The front end reports the state the window is in.
    static void SetFullscreenState(bool on);

    static bool TouchSupported();
    static void SetTouchSupported(bool supported);
    // Counts SDL's touch devices (SDL video must be up) and stores the answer.
    static bool QueryTouchSupport();

    // Back to a 0x0 screen with the default density, no safe area and no touch (tests).
    static void Reset();
};

}  // namespace vl
