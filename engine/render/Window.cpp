/*
 * Opens an SDL window with a core-profile OpenGL context, then paces frames, presents them and
 * tracks size changes. Creation runs in a fixed order: video subsystem, attributes, window,
 * context, function loading, and a failure at any step logs an error and yields null. Afterwards
 * the caller feeds SDL events in, and these, like the size and fullscreen setters, raise one
 * shared resize flag that is read and cleared in a single call. Presenting also limits how far the
 * CPU runs ahead of the GPU, using two fences reused in turn.
 */
#include "engine/render/Window.h"

#include <SDL.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/render/Gl.h"

namespace vl {

namespace {

// SDL keeps these attributes as global state, so every attempt sets all three again before asking
// for a context. A refused version gives null, which lets the caller try the next one.
SDL_GLContext TryContext(SDL_Window* window, int major, int minor) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    return SDL_GL_CreateContext(window);
}
}  // namespace

std::unique_ptr<Window> Window::Create(const WindowDesc& desc) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Write(LogLevel::Error, std::string("SDL video init failed: ") + SDL_GetError(),
                   desc.title);
        return nullptr;
    }
    // Framebuffer attributes must be set before the window is created, because SDL picks the
    // window's pixel format from them.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Depth lets opaque art be drawn front to back; the draw order itself is the sort's.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (desc.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (desc.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (desc.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    auto w = std::make_unique<Window>(Private{});
    // Core 3.3 first; a driver that only hands out a newer core profile is fine too.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    // A zero or negative size is raised to 1, so a width of 0 asks for a window one pixel wide.
    w->window_ =
        SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         desc.width > 0 ? desc.width : 1, desc.height > 0 ? desc.height : 1, flags);
    if (!w->window_) {
        Log::Write(LogLevel::Error, std::string("cannot create window: ") + SDL_GetError(),
                   desc.title);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext ctx = TryContext(w->window_, 3, 3);
    // Runs only if 3.3 was refused, and goes from 4.6 down to 4.0, stopping at the first context
    // the driver grants.
    for (int minor = 6; !ctx && minor >= 0; --minor) ctx = TryContext(w->window_, 4, minor);
    if (!ctx) {
        Log::Write(LogLevel::Error,
                   std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError(),
                   desc.title);
        return nullptr;  // the destructor closes the window and the subsystem
    }
    w->context_ = ctx;
    // Loading the functions, reading the version string and setting the swap interval all need a
    // current context, so this comes before them.
    SDL_GL_MakeCurrent(w->window_, ctx);
    if (!gl::Load()) {
        Log::Write(LogLevel::Error, "OpenGL functions could not be loaded", desc.title);
        return nullptr;
    }
    // The version string starts "major.minor" on every driver.
    if (const auto* v = reinterpret_cast<const char*>(gl::Api().GetString(GL_VERSION))) {
        // Packs the version into two digits: "4.6.0" gives 4 * 10 + 6 = 46. A string of another
        // shape leaves the field at its initial value.
        if (v[0] >= '0' && v[0] <= '9' && v[1] == '.' && v[2] >= '0' && v[2] <= '9')
            w->glVersion_ = (v[0] - '0') * 10 + (v[2] - '0');
    }
    w->fullscreen_ = desc.fullscreen;
    w->SetVsync(desc.vsync);
    // Gives the first call of WaitForFrameCap a starting point to measure from.
    w->lastFrame_ = SDL_GetPerformanceCounter();
    return w;
}

// Also runs for a half-built window when Create gives up, hence the null checks. Fences go first,
// while the GL functions are still loaded, and the context goes before its window.
Window::~Window() {
    if (context_) {
        if (gl::Loaded())
            for (void* f : fences_)
                if (f) gl::Api().DeleteSync(static_cast<GLsync>(f));
        gl::Unload();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

PixelSize Window::WindowSize() const {
    PixelSize s;
    SDL_GetWindowSize(window_, &s.width, &s.height);
    return s;
}

PixelSize Window::DrawableSize() const {
    PixelSize s;
    SDL_GL_GetDrawableSize(window_, &s.width, &s.height);
    return s;
}

// Drawable pixels per window unit, taken from the heights alone: a 720 high window with a 1440
// high drawable gives 2. An empty size, as when minimized, gives 1, which avoids dividing by zero.
float Window::PixelScale() const {
    PixelSize w = WindowSize();
    PixelSize d = DrawableSize();
    if (w.Empty() || d.Empty()) return 1.0f;
    return static_cast<float>(d.height) / static_cast<float>(w.height);
}

bool Window::SetVsync(bool on) {
    // Adaptive vsync first where asked for; plain vsync when the driver refuses it.
    int rc = SDL_GL_SetSwapInterval(on ? -1 : 0);
    if (rc != 0 && on) rc = SDL_GL_SetSwapInterval(1);
    if (rc != 0) {
        Log::Write(LogLevel::Warning, std::string("swap interval not set: ") + SDL_GetError(),
                   SDL_GetWindowTitle(window_));
        vsync_ = false;
        return false;
    }
    vsync_ = on;
    return true;
}

void Window::WaitForFrameCap() {
    const std::uint64_t freq = SDL_GetPerformanceFrequency();
    if (frameCap_ > 0.0 && freq > 0) {
        // Counter ticks per frame: at 1,000,000 ticks per second and a cap of 60 this is 16,666.
        // If 10,000 have passed, 6,666 remain, so the loop sleeps 5 ms and spins through the rest.
        const auto interval = static_cast<std::uint64_t>(static_cast<double>(freq) / frameCap_);
        std::uint64_t now = SDL_GetPerformanceCounter();
        while (now - lastFrame_ < interval) {
            const std::uint64_t left = interval - (now - lastFrame_);
            const auto ms = static_cast<Uint32>(left * 1000 / freq);
            // Sleep most of the wait, spin the last millisecond for an even pace.
            if (ms > 1) SDL_Delay(ms - 1);
            now = SDL_GetPerformanceCounter();
        }
        // Keep the pace from drifting, but never queue up more than one late frame.
        lastFrame_ = (now - lastFrame_ < 2 * interval) ? lastFrame_ + interval : now;
        return;
    }
    lastFrame_ = SDL_GetPerformanceCounter();
}

bool Window::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Write(LogLevel::Warning, std::string("fullscreen switch failed: ") + SDL_GetError(),
                   SDL_GetWindowTitle(window_));
        return false;
    }
    fullscreen_ = on;
    resized_ = true;
    return true;
}

bool Window::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    SDL_SetWindowSize(window_, width, height);
    resized_ = true;
    return true;
}

// The flag from events is only a shortcut; SDL's own window state and an empty drawable count as
// minimized too.
bool Window::Minimized() const {
    if (minimized_) return true;
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0 || DrawableSize().Empty();
}

void Window::HandleEvent(const SDL_Event& event) {
    // Events of other windows are ignored, so the whole event stream can be passed in.
    if (event.type != SDL_WINDOWEVENT || event.window.windowID != SDL_GetWindowID(window_)) return;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            minimized_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            minimized_ = false;
            resized_ = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            resized_ = true;
            break;
        default:
            break;
    }
}

// Several size changes between two calls are reported as one.
bool Window::ConsumeResized() {
    bool r = resized_;
    resized_ = false;
    return r;
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
    if (!gl::Loaded()) return;
    const auto& g = gl::Api();
    // The slot of this frame holds the fence of the frame before the last one.
    void*& slot = fences_[swapCount_ % 2];
    // Frames 0 and 2 share slot 0, so presenting frame 2 waits for frame 0 and the CPU stays about
    // two frames ahead at most.
    ++swapCount_;
    if (slot) {
        auto* fence = static_cast<GLsync>(slot);
        // Bounded, so that a lost context or a stuck driver slows frames instead of hanging.
        constexpr GLuint64 kTimeoutNs = 2'000'000'000ull;
        // The flush bit submits pending commands, without which the fence might never be reached.
        // Only a fence that was still pending on entry and then completed counts as a wait.
        const GLenum r = g.ClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kTimeoutNs);
        if (r == GL_CONDITION_SATISFIED) ++fenceWaits_;
        if ((r == GL_TIMEOUT_EXPIRED || r == GL_WAIT_FAILED) && !fenceTimeoutLogged_) {
            fenceTimeoutLogged_ = true;
            Log::Write(LogLevel::Warning,
                       "the GPU did not finish a frame within two seconds; going on without "
                       "waiting for it",
                       SDL_GetWindowTitle(window_));
        }
        g.DeleteSync(fence);
        slot = nullptr;
    }
    slot = g.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

}  // namespace vl
