/*
 * Runs the game in a real window: SDL events go to the input state, the world's sprites go to the
 * renderer, and window changes go to Screen and the preferences. Within a frame the input phase
 * calls PumpEvents and then HandleWindowKeys, the render phase calls Render, and EndFrame presents
 * the picture. Every size change passes through UpdateScreen, which marks the input state's size
 * as stale until the next PumpEvents. Init must succeed before any other call, because the rest
 * use the window and renderer without checking them, and nothing but destruction may follow
 * Shutdown.
 */
#include <SDL.h>

#include <filesystem>

#include "app/Frontend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Ui.h"

namespace vl {

namespace {

// Init reads these keys at start; Shutdown writes the size and FullscreenChanged the mode, so the
// names must stay as they are for saved settings to be found again.
constexpr const char* kPrefWidth = "Window.Width";
constexpr const char* kPrefHeight = "Window.Height";
constexpr const char* kPrefFullscreen = "Window.Fullscreen";

class WindowFrontend : public Frontend {
  public:
    bool Init(const Options& o) {
        WindowDesc d;
        Prefs& prefs = Prefs::Instance();
        // The size a player left the window at, unless the command line names one.
        d.width = o.screenGiven ? o.screenWidth : prefs.GetInt(kPrefWidth, o.screenWidth);
        d.height = o.screenGiven ? o.screenHeight : prefs.GetInt(kPrefHeight, o.screenHeight);
        // Guards against a useless saved size: a stored width of 100 is replaced by o.screenWidth.
        // A width from the command line falls back to itself, so it is not limited here.
        if (d.width < 320 || d.width > 16384) d.width = o.screenWidth;
        if (d.height < 200 || d.height > 16384) d.height = o.screenHeight;
        // The command line can only switch full screen on; without the option the saved mode
        // decides.
        d.fullscreen = o.fullscreen || prefs.GetInt(kPrefFullscreen, 0) != 0;
        window_ = Window::Create(d);
        if (!window_) return false;
        renderer_ = Renderer::Create(contentRoot_ + "/shaders");
        if (!renderer_) return false;
        window_->SetFrameCap(120);
        Graphics::SetCanCapture(true);
        Screen::QueryDisplayDpi();
        Screen::QueryTouchSupport();
        // Pads: the mapping file in the config folder is read before any pad is opened.
        Input::State().Controllers().Open(Paths::ConfigDir());
        Input::State().SetTouchSupported(Screen::TouchSupported());
        Screen::SetFullscreenState(window_->Fullscreen());
        UpdateScreen();
        return true;
    }
    // Must be set before Init, which builds the shader path from it.
    std::string contentRoot_;

    // Screen gets the size in drawable pixels, which can differ from the window's own units. The
    // input state is not at hand here, so the flag leaves its update to PumpEvents.
    void UpdateScreen() {
        const PixelSize s = window_->DrawableSize();
        Screen::SetSize(s.width, s.height);
        input_sizeDirty_ = true;
    }

    void PumpEvents(World& world, InputState& input) override {
        if (input_sizeDirty_) {
            const PixelSize s = window_->DrawableSize();
            const PixelSize w = window_->WindowSize();
            input.SetScreenSize(s.width, s.height);
            // Pixels per window unit: a window 1280 wide with a drawable 2560 wide gives 2. A
            // width of zero gives 1 instead of a division by zero.
            input.SetPointScale(w.width > 0 ? static_cast<float>(s.width) / w.width : 1.0f);
            input_sizeDirty_ = false;
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                // The frame under way is still finished; the loop looks at CloseRequested before
                // starting the next one.
                close_ = true;
                continue;
            }
            if (e.type == SDL_WINDOWEVENT) {
                window_->HandleEvent(e);
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                        // No finger survives a pause: they end as cancelled.
                        input.CancelAllTouches();
                        // The flag is set inside the call, and the test before it keeps a repeated
                        // minimise event from pausing the world twice.
                        if (!paused_) world.SetApplicationPaused(paused_ = true);
                        // A paused game may never come back: keep the preferences on disk.
                        Prefs::Instance().Save();
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        // A window can be shown without having been paused, so the world is
                        // resumed only if a pause was sent.
                        if (paused_) world.SetApplicationPaused(paused_ = false);
                        UpdateScreen();
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // The input state learns the new size at the next PumpEvents, so events
                        // left in this queue still use the old scale.
                        UpdateScreen();
                        break;
                    default:
                        break;
                }
                input.HandleEvent(e);
                continue;
            }
            input.HandleEvent(e);
        }
    }

    // Read from the input state, so a scripted F11 or Alt+Enter is the same as a real one, and
    // the event system and the game see these keys too.
    void HandleWindowKeys(World&, const InputState& input) override {
        // Requests from the settings come first, so a key press in the same frame toggles the mode
        // they left behind.
        ApplyDisplayRequest();
        const bool alt = input.GetKey(SDLK_LALT) || input.GetKey(SDLK_RALT);
        if (!input.GetKeyDown(SDLK_F11) &&
            !(alt && (input.GetKeyDown(SDLK_RETURN) || input.GetKeyDown(SDLK_KP_ENTER))))
            return;
        window_->ToggleFullscreen();
        FullscreenChanged();
    }

    void FullscreenChanged() {
        // The mode is read back from the window, so what is published and saved is what it
        // reports, not what was asked for.
        Screen::SetFullscreenState(window_->Fullscreen());
        Prefs::Instance().SetInt(kPrefFullscreen, window_->Fullscreen() ? 1 : 0);
        Log::Write(LogLevel::Info,
                   std::string("full screen ") + (window_->Fullscreen() ? "on" : "off"), "window");
        UpdateScreen();
    }

    // What the settings asked for since the last frame.
    void ApplyDisplayRequest() {
        Screen::DisplayRequest r;
        if (!Screen::TakeDisplayRequest(r)) return;
        if (r.resolutionChanged && window_->SetSize(r.width, r.height)) {
            Log::Write(LogLevel::Info,
                       "window size " + std::to_string(r.width) + "x" + std::to_string(r.height),
                       "window");
            UpdateScreen();
        }
        // Asking for the mode the window is already in does nothing, which spares a needless
        // switch and log line.
        if (r.fullscreenChanged && r.fullscreen != window_->Fullscreen()) {
            window_->SetFullscreen(r.fullscreen);
            FullscreenChanged();
        }
        Screen::SetFullscreenState(window_->Fullscreen());
    }

    void Render(World&) override {
        // A capture request is not taken in a frame skipped here or for an empty size below; it is
        // looked at in the next frame that is drawn.
        if (window_->Minimized()) return;
        // A larger window or fullscreen needs the vector art at more texels.
        Graphics::Assets().RefreshVectorArt();
        Graphics::SyncRenderers();
        // After the renderers: it moves level sprites under a canvas into its screen space.
        UiSystem::Sync();
        const PixelSize size = window_->DrawableSize();
        if (size.Empty()) return;
        if (Camera* cam = Camera::main()) {
            renderer_->Render(Graphics::Sprites(), cam->Math(), size, nullptr,
                              cam->postMaterial.get());
        } else {
            // With no main camera the frame is still rendered, through a default camera that only
            // has its viewport set.
            Camera2D none;
            none.SetViewport(size.width, size.height);
            renderer_->Render(Graphics::Sprites(), none, size);
        }
        std::string path;
        int factor = 1;
        if (Graphics::TakeCaptureRequest(path, factor)) {
            if (Camera* cam = Camera::main())
                renderer_->Capture(Graphics::Sprites(), cam->Math(), size, factor,
                                   cam->postMaterial.get(), path);
            else
                Log::Error("no camera to capture " + path + " from");
        }
    }

    void EndFrame() override {
        window_->Swap();
        window_->WaitForFrameCap();
    }
    bool CloseRequested() const override { return close_; }

    void Shutdown(World&) override {
        // A full-screen size is not stored, so the last saved windowed size survives for the next
        // start.
        if (!window_->Fullscreen()) {
            // Window units, not drawable pixels, because Init hands the saved numbers back to
            // Window::Create. Where the scale is 2, storing 2560 for a window 1280 wide would
            // double it at each start.
            const PixelSize w = window_->WindowSize();
            if (!w.Empty()) {
                Prefs::Instance().SetInt(kPrefWidth, w.width);
                Prefs::Instance().SetInt(kPrefHeight, w.height);
            }
        }
        // RunApp has saved once before this call, but the size was only set just now.
        Prefs::Instance().Save();
        Graphics::SetCanCapture(false);
        // The renderer goes before the window it draws into.
        renderer_.reset();
        window_.reset();
    }

    bool Capture(const std::string& path) override {
        // Synced again because this runs after the frame loop, outside Render. RunApp calls it
        // before the world quits, while the scene and its camera are still there.
        Graphics::SyncRenderers();
        UiSystem::Sync();
        const PixelSize size = window_->DrawableSize();
        Camera* cam = Camera::main();
        if (!cam) {
            Log::Error("no camera to capture " + path + " from");
            return false;
        }
        return renderer_->Capture(Graphics::Sprites(), cam->Math(), size, 1,
                                  cam->postMaterial.get(), path);
    }

  private:
    std::unique_ptr<Window> window_;
    // Declared after window_, so it is also destroyed first when Init fails and Shutdown is never
    // called.
    std::unique_ptr<Renderer> renderer_;
    bool close_ = false;
    bool paused_ = false;
    bool input_sizeDirty_ = true;
};

}  // namespace

std::unique_ptr<Frontend> MakeWindowFrontend(const Options& o) {
    auto f = std::make_unique<WindowFrontend>();
    // An outside content folder without shaders uses the game's own.
    f->contentRoot_ =
        std::filesystem::exists(o.contentDir + "/shaders") ? o.contentDir : o.gameContentDir;
    // Any failure in Init ends here, a renderer that could not be created included; the half-built
    // object is freed on return.
    if (!f->Init(o)) {
        Log::Error("no window could be opened; try --headless");
        return nullptr;
    }
    return f;
}

}  // namespace vl
