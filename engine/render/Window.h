#pragma once
// The game window: an SDL window with an OpenGL 3.3 core context (a newer core version is
// accepted), hi-DPI aware, resizable, with vsync, a frame cap the caller applies and a
// desktop-fullscreen toggle.
#include <cstdint>
#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace vl {

struct WindowDesc {
    std::string title = "Vorrelund";
    int width = 1280;  // window size in screen coordinates
    int height = 720;
    bool resizable = true;
    bool highDpi = true;
    bool vsync = true;
    bool fullscreen = false;
    bool hidden = false;  // tests and offscreen captures
};

struct PixelSize {
    int width = 0;
    int height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
};

class Window {
  public:
    // Null (with an error line naming the window) when SDL video or the GL context fails.
    static std::unique_ptr<Window> Create(const WindowDesc& desc);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Size in screen coordinates (what the desktop calls the window size).
    PixelSize WindowSize() const;
    // Size of the GL drawable in pixels; larger than WindowSize on hi-DPI screens.
    PixelSize DrawableSize() const;
    // Drawable pixels per window coordinate; 1 when either size is empty.
    float PixelScale() const;

    bool SetVsync(bool on);
    bool Vsync() const { return vsync_; }
    // Frames per second that WaitForFrameCap holds the loop to; 0 or less lifts the cap.
    void SetFrameCap(double fps) { frameCap_ = fps; }
    double FrameCap() const { return frameCap_; }
    // Sleeps until one frame interval has passed since the previous call.
    void WaitForFrameCap();

    bool SetFullscreen(bool on);  // desktop fullscreen
    bool ToggleFullscreen() { return SetFullscreen(!fullscreen_); }
    bool Fullscreen() const { return fullscreen_; }
    // The window's size in screen coordinates; in full screen it takes effect on leaving it.
    bool SetSize(int width, int height);
    bool Minimized() const;

    // Feed every SDL event; keeps the minimised flag and notes size changes.
    void HandleEvent(const SDL_Event& event);
    // Set when the drawable size changed since the last call to ConsumeResized.
    bool ConsumeResized();

    // Shows the frame. Drivers that do not block on the swap would queue frames without
    // bound (and grow their memory with every one): a fence after each swap, waited on two
    // frames later, keeps at most two frames in flight.
    void Swap();
    // Swaps whose fence of two frames before was still pending when waited on.
    std::uint64_t FenceWaits() const { return fenceWaits_; }
    SDL_Window* Native() const { return window_; }
    // The GL version the context reports, e.g. 33 for 3.3.
    int GlVersion() const { return glVersion_; }

  private:
    struct Private {
        explicit Private() = default;
    };

  public:
    explicit Window(Private) {}

  private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    bool fullscreen_ = false;
    bool minimized_ = false;
    bool resized_ = false;
    double frameCap_ = 0.0;
    std::uint64_t lastFrame_ = 0;
    int glVersion_ = 0;
    void* fences_[2] = {nullptr, nullptr};  // GLsync of the last two swaps
    std::uint64_t swapCount_ = 0;
    std::uint64_t fenceWaits_ = 0;
    bool fenceTimeoutLogged_ = false;
};

}  // namespace vl
