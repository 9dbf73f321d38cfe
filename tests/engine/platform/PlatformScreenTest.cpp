/*
 * Checks the platform identity with its overrides and quit flag, then the screen state: size,
 * density, safe area, orientation and display modes. All of it is reached through static calls, so
 * a value set by one test would stay for the next; tests therefore reset what they change, or use
 * a scoped override that does so. Most screen tests feed in invented sizes and need no display.
 * The last one starts SDL's video subsystem and is skipped when that fails.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"

namespace vl {
namespace {

TEST(Platform, NativeIsLinuxDesktopAndOverridesReachOtherBranches) {
    // An override left over from earlier in the process would hide the native family.
    Platform::ClearOverride();
    EXPECT_EQ(Platform::Family(), PlatformFamily::LinuxDesktop);
    EXPECT_EQ(Platform::Identifier(), "linux");
    EXPECT_TRUE(Platform::IsDesktop());
    EXPECT_FALSE(Platform::IsMobile());

    struct Case {
        PlatformFamily family;
        bool mobile;
        bool desktop;
    };
    // The last three families are neither mobile nor desktop, so the two questions are not
    // opposites: !IsMobile() cannot stand in for IsDesktop().
    const Case cases[] = {
        {PlatformFamily::LinuxDesktop, false, true}, {PlatformFamily::Windows, false, true},
        {PlatformFamily::MacOS, false, true},        {PlatformFamily::Android, true, false},
        {PlatformFamily::IOS, true, false},          {PlatformFamily::TvOS, false, false},
        {PlatformFamily::Handheld, false, false},    {PlatformFamily::WebGL, false, false},
    };
    for (const Case& c : cases) {
        // Lives for one turn of the loop, so each override has ended before the next case begins.
        // NativeFamily must look past it.
        ScopedPlatformOverride pretend(c.family);
        EXPECT_EQ(Platform::Family(), c.family);
        EXPECT_EQ(Platform::NativeFamily(), PlatformFamily::LinuxDesktop);
        EXPECT_EQ(Platform::IsMobile(), c.mobile) << Platform::Identifier();
        EXPECT_EQ(Platform::IsDesktop(), c.desktop) << Platform::Identifier();
        // Identifiers are distinct and map back to their family.
        EXPECT_EQ(Platform::FromIdentifier(Platform::Identifier()), c.family);
    }
    EXPECT_EQ(Platform::Family(), PlatformFamily::LinuxDesktop);  // scopes restored
    EXPECT_EQ(Platform::FromIdentifier("Linux"), std::nullopt);   // identifiers are exact
}

// When the inner scope ends, Android has to come back and not the native family, so a scope must
// remember the override it replaced.
TEST(Platform, NestedOverridesRestoreInOrder) {
    ScopedPlatformOverride outer(PlatformFamily::Android);
    {
        ScopedPlatformOverride inner(PlatformFamily::TvOS);
        EXPECT_EQ(Platform::Family(), PlatformFamily::TvOS);
    }
    EXPECT_EQ(Platform::Family(), PlatformFamily::Android);
}

TEST(Platform, VersionAndQuitRequest) {
    EXPECT_EQ(Platform::Version(), VL_VERSION);
    // The comparison above would also hold for an empty VL_VERSION, hence the separate check.
    EXPECT_FALSE(Platform::Version().empty());
    // The request stays set until it is cleared. Clearing it first removes any earlier one, and
    // clearing it last keeps later tests from seeing a pending quit.
    Platform::ClearQuitRequest();
    EXPECT_FALSE(Platform::QuitRequested());
    Platform::RequestQuit();
    EXPECT_TRUE(Platform::QuitRequested());
    Platform::ClearQuitRequest();
    EXPECT_FALSE(Platform::QuitRequested());
}

TEST(Screen, DpiIsSanitised) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float given;
        float expected;
        bool isDefault;
    };
    // The accepted range includes both ends: 1 and 2000 are kept, while 0.5 and 2000.5 become the
    // default of 96. NaN needs care, because it compares false with every limit and would slip
    // through a plain "below minimum or above maximum" test.
    const Case cases[] = {
        {0.0f, 96.0f, true},     {-160.0f, 96.0f, true}, {nan, 96.0f, true},
        {inf, 96.0f, true},      {-inf, 96.0f, true},    {2000.5f, 96.0f, true},
        {0.5f, 96.0f, true},     {1.0f, 1.0f, false},    {2000.0f, 2000.0f, false},
        {326.0f, 326.0f, false}, {72.0f, 72.0f, false},
    };
    for (const Case& c : cases) {
        Screen::SetDpi(c.given);
        EXPECT_EQ(Screen::Dpi(), c.expected) << c.given;
        EXPECT_EQ(Screen::DpiIsDefault(), c.isDefault) << c.given;
    }
    Screen::Reset();
}

TEST(Screen, ParseSizeOfTheCommandLine) {
    struct Case {
        const char* text;
        bool ok;
        int width;
        int height;
    };
    // Each side runs from 1 to 16384 and the separator may be x or X. The whole text must be used
    // up, so a third number is refused, and 99999999999 must be caught as too large for an int
    // instead of wrapping round.
    const Case cases[] = {
        {"1280x720", true, 1280, 720},
        {"640X480", true, 640, 480},
        {"1x1", true, 1, 1},
        {"16384x16384", true, 16384, 16384},
        {"16385x100", false, 0, 0},
        {"0x720", false, 0, 0},
        {"-1x720", false, 0, 0},
        {"1280x", false, 0, 0},
        {"x720", false, 0, 0},
        {"1280", false, 0, 0},
        {"12 80x720", false, 0, 0},
        {"1280x720x3", false, 0, 0},
        {"99999999999x1", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        // No case yields -7, so a stray write shows up. "1280x" has a readable width, yet w must
        // still be -7 afterwards.
        int w = -7;
        int h = -7;
        EXPECT_EQ(Screen::ParseSize(c.text, w, h), c.ok) << c.text;
        EXPECT_EQ(w, c.ok ? c.width : -7) << c.text;  // untouched on failure
        EXPECT_EQ(h, c.ok ? c.height : -7) << c.text;
    }
}

TEST(Screen, EmptyScreenNeverDividesByZero) {
    Screen::Reset();
    Screen::SetSize(0, 0);
    EXPECT_EQ(Screen::Aspect(), 1.0f);
    EXPECT_EQ(Screen::DiagonalInches(), 0.0f);
    EXPECT_EQ(Screen::SafeArea(), (ScreenRect{0, 0, 0, 0}));
    EXPECT_TRUE(Screen::Resolutions().empty());
    // A negative width is stored as 0. The aspect then falls back to 1 although 0 / 100 could be
    // computed, so callers never receive an aspect of 0 from an empty screen.
    Screen::SetSize(-5, 100);
    EXPECT_EQ(Screen::Width(), 0);
    EXPECT_EQ(Screen::Aspect(), 1.0f);
    Screen::Reset();
}

TEST(Screen, OrientationDiagonalAndSafeArea) {
    Screen::Reset();
    Screen::SetSize(1920, 1080);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Landscape);
    EXPECT_FLOAT_EQ(Screen::Aspect(), 1920.0f / 1080.0f);
    EXPECT_EQ(Screen::SafeArea(), (ScreenRect{0, 0, 1920, 1080}));  // whole screen on desktop
    EXPECT_EQ(Screen::Resolutions(), (std::vector<Resolution>{{1920, 1080, 0}}));
    // A square counts as portrait; landscape needs a width greater than the height.
    Screen::SetSize(1080, 1080);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Portrait);

    // A phone of 2.7 x 5.6 inches at 400 dpi.
    Screen::SetSize(1080, 2240);
    // 1080 / 400 = 2.7 and 2240 / 400 = 5.6 inches, which gives a diagonal of about 6.22.
    Screen::SetDpi(400.0f);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Portrait);
    EXPECT_NEAR(Screen::DiagonalInches(), std::hypot(2.7f, 5.6f), 1e-3);

    // A safe area is clipped to the screen, also after the screen shrinks.
    Screen::SetSafeArea({-10, 80, 2000, 2100});
    EXPECT_EQ(Screen::SafeArea(), (ScreenRect{0, 80, 1080, 2100}));
    Screen::SetSize(1080, 1000);
    EXPECT_EQ(Screen::SafeArea(), (ScreenRect{0, 80, 1080, 920}));
    Screen::ClearSafeArea();
    EXPECT_EQ(Screen::SafeArea(), (ScreenRect{0, 0, 1080, 1000}));
    Screen::Reset();
}

TEST(Screen, SdlDisplayModesAndDensity) {
    // The final 0 keeps a driver already chosen in the environment; otherwise the offscreen one
    // lets video start without a display.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    Screen::Reset();
    Screen::SetSize(640, 480);
    std::vector<Resolution> modes = Screen::Resolutions();
    ASSERT_FALSE(modes.empty());
    for (size_t i = 0; i < modes.size(); ++i) {
        EXPECT_GT(modes[i].width, 0);
        EXPECT_GT(modes[i].height, 0);
        if (i > 0) {
            EXPECT_NE(modes[i], modes[i - 1]);
        }
    }
    // Whatever SDL reports for the density, the stored one stays usable.
    Screen::QueryDisplayDpi(0);
    EXPECT_GE(Screen::Dpi(), Screen::kMinSaneDpi);
    EXPECT_LE(Screen::Dpi(), Screen::kMaxSaneDpi);
    // The answer depends on the machine, so the call only has to return.
    Screen::QueryTouchSupport();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    Screen::Reset();
}

}  // namespace
}  // namespace vl
