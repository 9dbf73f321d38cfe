/*
 * Answers platform questions from one table and one optional override. Family puts the override
 * ahead of the family picked at compile time, and Identifier, IsMobile and IsDesktop go through
 * it, so setting the slot changes all three at once. The quit request is a separate atomic flag
 * that stays set until ClearQuitRequest.
 */
#include "engine/platform/Platform.h"

#include <array>
#include <atomic>

#ifndef VL_VERSION
#error "VL_VERSION must be defined by the build"
#endif

namespace vl {

namespace {

struct Entry {
    PlatformFamily family;
    std::string_view identifier;
    std::string_view displayName;
};

constexpr std::array<Entry, 8> kFamilies{{
    {PlatformFamily::LinuxDesktop, "linux", "Linux"},
    {PlatformFamily::Windows, "windows", "Windows"},
    {PlatformFamily::MacOS, "macos", "macOS"},
    {PlatformFamily::Android, "android", "Android"},
    {PlatformFamily::IOS, "ios", "iOS"},
    {PlatformFamily::TvOS, "tvos", "tvOS"},
    {PlatformFamily::Handheld, "handheld", "Handheld"},
    {PlatformFamily::WebGL, "webgl", "WebGL"},
}};

// A value with no row in the table falls back to the first row, so Linux has to stay first for
// that fallback to hold.
const Entry& EntryOf(PlatformFamily family) {
    for (const Entry& e : kFamilies) {
        if (e.family == family) return e;
    }
    return kFamilies[0];
}

// The slot is built on the first call, so it is usable even from another file's static
// initialisation. Empty means no override.
std::optional<PlatformFamily>& OverrideSlot() {
    static std::optional<PlatformFamily> slot;
    return slot;
}

// The frame loop may be asked to quit from a signal handler or another thread.
std::atomic<bool> g_quitRequested{false};

}  // namespace

PlatformFamily Platform::NativeFamily() {
#if defined(__ANDROID__)
    return PlatformFamily::Android;
#elif defined(__EMSCRIPTEN__)
    return PlatformFamily::WebGL;
#elif defined(_WIN32)
    return PlatformFamily::Windows;
#elif defined(__APPLE__)
    return PlatformFamily::MacOS;
#else
    return PlatformFamily::LinuxDesktop;
#endif
}

PlatformFamily Platform::Family() {
    const auto& slot = OverrideSlot();
    return slot ? *slot : NativeFamily();
}

std::string_view Platform::Identifier() {
    return IdentifierOf(Family());
}
std::string_view Platform::IdentifierOf(PlatformFamily family) {
    return EntryOf(family).identifier;
}
std::string_view Platform::DisplayName(PlatformFamily family) {
    return EntryOf(family).displayName;
}

std::optional<PlatformFamily> Platform::FromIdentifier(std::string_view identifier) {
    for (const Entry& e : kFamilies) {
        if (e.identifier == identifier) return e.family;
    }
    return std::nullopt;
}

bool Platform::IsMobile() {
    PlatformFamily f = Family();
    return f == PlatformFamily::Android || f == PlatformFamily::IOS;
}

// TvOS, Handheld and WebGL are neither desktop nor mobile, so a false answer here does not imply
// IsMobile.
bool Platform::IsDesktop() {
    PlatformFamily f = Family();
    return f == PlatformFamily::LinuxDesktop || f == PlatformFamily::Windows ||
           f == PlatformFamily::MacOS;
}

std::string_view Platform::Version() {
    return VL_VERSION;
}

void Platform::RequestQuit() {
    g_quitRequested.store(true);
}
bool Platform::QuitRequested() {
    return g_quitRequested.load();
}
void Platform::ClearQuitRequest() {
    g_quitRequested.store(false);
}

void Platform::SetOverride(PlatformFamily family) {
    OverrideSlot() = family;
}
void Platform::ClearOverride() {
    OverrideSlot().reset();
}

// The old slot is copied before SetOverride replaces it. Copying the optional itself, not
// Family(), lets the destructor bring back "no override" too, and nested scopes unwind correctly.
ScopedPlatformOverride::ScopedPlatformOverride(PlatformFamily family) : previous_(OverrideSlot()) {
    Platform::SetOverride(family);
}
ScopedPlatformOverride::~ScopedPlatformOverride() {
    OverrideSlot() = previous_;
}

}  // namespace vl
