#pragma once
// Facts about the platform the game runs on, the application version and the quit request.
// The build only ever runs on desktop Linux, but the game has branches for the other
// families; tests pretend to be one of them with SetOverride.
#include <optional>
#include <string_view>

namespace vl {

enum class PlatformFamily {
    LinuxDesktop,
    Windows,
    MacOS,
    Android,
    IOS,
    TvOS,      // television box with a remote
    Handheld,  // handheld games console with detachable controllers
    WebGL,
};

class Platform {
  public:
    // The family in effect: the override when one is set, else the one this build runs on.
    static PlatformFamily Family();
    // The family this build was compiled for, ignoring any override.
    static PlatformFamily NativeFamily();

    // Stable lower-case identifier ("linux", "windows", "macos", "android", "ios", "tvos",
    // "handheld", "webgl"), as stored in scene data that lists platforms.
    static std::string_view Identifier();
    static std::string_view IdentifierOf(PlatformFamily family);
    static std::optional<PlatformFamily> FromIdentifier(std::string_view identifier);
    // A name for people ("Linux", "macOS", "iOS", ...).
    static std::string_view DisplayName(PlatformFamily family);

    // Phones and tablets: Android and iOS.
    static bool IsMobile();
    // Windows, macOS and desktop Linux.
    static bool IsDesktop();

    // The application version text, e.g. "0.1.0".
    static std::string_view Version();

    // Asks the frame loop to end after the current frame; the loop reads QuitRequested.
    static void RequestQuit();
    static bool QuitRequested();
    static void ClearQuitRequest();

    // Pretend to be another platform family (tests, headless runs); ClearOverride undoes it.
    static void SetOverride(PlatformFamily family);
    static void ClearOverride();
};

// Sets an override for one scope; restores the previous state when it ends.
class ScopedPlatformOverride {
  public:
    explicit ScopedPlatformOverride(PlatformFamily family);
    ~ScopedPlatformOverride();
    ScopedPlatformOverride(const ScopedPlatformOverride&) = delete;
    ScopedPlatformOverride& operator=(const ScopedPlatformOverride&) = delete;

  private:
    std::optional<PlatformFamily> previous_;
};

}  // namespace vl
