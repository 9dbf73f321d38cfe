/*
 * Holds one process-wide screen state that the window side fills and the game reads. Sizes and
 * density are sanitised when stored, so the calculations can rely on them, while the safe area is
 * clipped each time it is read. Display changes travel the other way: the Request methods collect
 * them in a pending record, which TakeDisplayRequest hands over and empties. The methods that ask
 * SDL first check that its video part is running.
 */
#include "engine/platform/Screen.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace vl {

namespace {

struct ScreenState {
    int width = 0;
    int height = 0;
    float dpi = Screen::kDefaultDpi;
    bool dpiIsDefault = true;
    std::optional<ScreenRect> safeArea;
    bool touch = false;
    bool fullscreen = false;
    Screen::DisplayRequest request;
};

ScreenState& State() {
    static ScreenState s;
    return s;
}

// Cuts the rectangle at the screen edges by clamping both corners, then takes the size from their
// difference. On a 100x50 screen, {-10, 0, 50, 80} has its right edge at 40 and its bottom cut to
// 50, giving {0, 0, 40, 50}. One wholly outside ends up with no width or height. The screen size
// must not be negative, which SetSize ensures.
ScreenRect Clip(const ScreenRect& r, int width, int height) {
    int x0 = std::clamp(r.x, 0, width);
    int y0 = std::clamp(r.y, 0, height);
    // Summing in 64 bits keeps a huge width from overflowing.
    long long x1 = std::clamp(static_cast<long long>(r.x) + std::max(r.width, 0), 0LL,
                              static_cast<long long>(width));
    long long y1 = std::clamp(static_cast<long long>(r.y) + std::max(r.height, 0), 0LL,
                              static_cast<long long>(height));
    return {x0, y0, std::max(0, static_cast<int>(x1) - x0), std::max(0, static_cast<int>(y1) - y0)};
}

}  // namespace

int Screen::Width() {
    return State().width;
}
int Screen::Height() {
    return State().height;
}

void Screen::SetSize(int width, int height) {
    auto& s = State();
    s.width = std::max(width, 0);
    s.height = std::max(height, 0);
}

bool Screen::ParseSize(std::string_view text, int& width, int& height) {
    constexpr int kMaxSide = 16384;
    auto x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    auto number = [](std::string_view part, int& out) {
        // Five digits are enough for 16384 and keep the sum at 99999 or less, so it cannot
        // overflow an int.
        if (part.empty() || part.size() > 5) return false;
        int value = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        out = value;
        return value >= 1 && value <= kMaxSide;
    };
    int w = 0;
    int h = 0;
    // Both parts go to locals first, so the caller's values stay untouched on failure.
    // "1280x720x2" fails because the second part, "720x2", contains a letter.
    if (!number(text.substr(0, x), w) || !number(text.substr(x + 1), h)) return false;
    width = w;
    height = h;
    return true;
}

float Screen::SanitizeDpi(float dpi, bool& isDefault) {
    // The finite test is needed for NaN, which would pass both range comparisons.
    isDefault = !std::isfinite(dpi) || dpi < kMinSaneDpi || dpi > kMaxSaneDpi;
    return isDefault ? kDefaultDpi : dpi;
}

float Screen::Dpi() {
    return State().dpi;
}
bool Screen::DpiIsDefault() {
    return State().dpiIsDefault;
}

void Screen::SetDpi(float dpi) {
    auto& s = State();
    s.dpi = SanitizeDpi(dpi, s.dpiIsDefault);
}

bool Screen::QueryDisplayDpi(int displayIndex) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    float ddpi = 0.0f;
    // On failure the stored density is left alone; an unbelievable figure from SDL, by contrast,
    // goes through SetDpi and resets it to the default.
    if (SDL_GetDisplayDPI(displayIndex, &ddpi, nullptr, nullptr) != 0) return false;
    SetDpi(ddpi);
    return !DpiIsDefault();
}

ScreenRect Screen::SafeArea() {
    const auto& s = State();
    if (!s.safeArea) return {0, 0, s.width, s.height};
    // The area is stored as given and clipped only here, so it regains its full extent when a
    // shrunken screen grows back.
    return Clip(*s.safeArea, s.width, s.height);
}

void Screen::SetSafeArea(const ScreenRect& area) {
    State().safeArea = area;
}
void Screen::ClearSafeArea() {
    State().safeArea.reset();
}

ScreenOrientation Screen::Orientation() {
    const auto& s = State();
    return s.height < s.width ? ScreenOrientation::Landscape : ScreenOrientation::Portrait;
}

float Screen::Aspect() {
    const auto& s = State();
    if (s.width == 0 || s.height == 0) return 1.0f;
    return static_cast<float>(s.width) / static_cast<float>(s.height);
}

float Screen::DiagonalInches() {
    const auto& s = State();
    // The stored density is always sane (at least kMinSaneDpi), so this never divides by 0.
    float w = static_cast<float>(s.width) / s.dpi;
    // For 1920x1080 at 96 dpi the sides are 20 and 11.25 inches, and the diagonal is about 22.9.
    float h = static_cast<float>(s.height) / s.dpi;
    return std::sqrt(w * w + h * h);
}

std::vector<Resolution> Screen::Resolutions() {
    std::vector<Resolution> out;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        // SDL answers a negative count on error; the loop then does not run and the fallback to
        // the current size applies.
        int count = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode mode{};
            if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w > 0 && mode.h > 0) {
                out.push_back({mode.w, mode.h, std::max(mode.refresh_rate, 0)});
            }
        }
        auto key = [](const Resolution& r) {
            return std::tuple(r.width, r.height, r.refreshRateHz);
        };
        std::sort(out.begin(), out.end(),
                  [&](const Resolution& a, const Resolution& b) { return key(a) < key(b); });
        // unique drops only neighbouring equals, so the sort must come first. The same size at two
        // refresh rates stays as two entries.
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }
    if (out.empty()) {
        const auto& s = State();
        if (s.width > 0 && s.height > 0) out.push_back({s.width, s.height, 0});
    }
    return out;
}

bool Screen::TouchSupported() {
    return State().touch;
}
void Screen::SetTouchSupported(bool supported) {
    State().touch = supported;
}

bool Screen::QueryTouchSupport() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return TouchSupported();
    SetTouchSupported(SDL_GetNumTouchDevices() > 0);
    return TouchSupported();
}

bool Screen::Fullscreen() {
    return State().fullscreen;
}

void Screen::RequestFullscreen(bool on) {
    auto& s = State();
    // The state changes at once, so Fullscreen() answers the new value before the front end has
    // acted on it.
    s.fullscreen = on;
    s.request.fullscreenChanged = true;
    s.request.fullscreen = on;
}

void Screen::RequestResolution(int width, int height) {
    if (width <= 0 || height <= 0) return;
    auto& s = State();
    // Width() and Height() keep their values until SetSize is called. Asking again before the
    // request is taken replaces the earlier size.
    s.request.resolutionChanged = true;
    s.request.width = width;
    s.request.height = height;
}

bool Screen::TakeDisplayRequest(DisplayRequest& out) {
    auto& s = State();
    if (!s.request.fullscreenChanged && !s.request.resolutionChanged) return false;
    out = s.request;
    // Clearing the record makes each request go out once; the full-screen state lies outside it
    // and survives.
    s.request = {};
    return true;
}

void Screen::SetFullscreenState(bool on) {
    State().fullscreen = on;
}

void Screen::Reset() {
    // Replacing the whole state also drops a pending display request and the full-screen flag.
    State() = ScreenState{};
}

}  // namespace vl
