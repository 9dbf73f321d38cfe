#pragma once
// Per-frame input state: touches with queued phases, the mouse, the keyboard and the game
// controllers. The frame loop calls BeginFrame(), then hands over every SDL event of the
// frame (HandleEvent) or lets an input script feed its events, then EndEventPump(); from
// then until the next BeginFrame() every read answers the same.
#include <SDL2/SDL_events.h>

#include <array>
#include <cstdint>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/input/Controllers.h"
#include "engine/input/InputTypes.h"

namespace vl {

class InputState {
  public:
    static constexpr int kMaxTouches = 16;
    static constexpr int kMaxKeys = 64;  // keys held or changed within one frame
    // Mouse travel within one frame that makes the mouse the last active controller.
    static constexpr float kMouseActivationPixels = 4.0f;

    InputState();

    // ---- frame protocol
    void BeginFrame();
    // Answers whether the event was input (and so consumed here).
    bool HandleEvent(const SDL_Event& event);
    void EndEventPump();
    std::uint64_t FrameIndex() const { return frame_; }

    // ---- screen: touches come from SDL in window fractions, the mouse in window points
    void SetScreenSize(int widthPixels, int heightPixels);
    void SetPointScale(float pixelsPerPoint);  // hi-DPI: window points to pixels
    glm::vec2 ScreenSize() const { return screen_; }

    // ---- touches (in the order the fingers went down)
    int GetTouchCount() const { return shownTouches_; }
    const Touch& GetTouch(int index) const;
    const Touch* FindTouch(int fingerId) const;
    bool TouchSupported() const { return touchSupported_; }
    void SetTouchSupported(bool supported) { touchSupported_ = supported; }
    // Ends every finger with Canceled (focus loss, application pause).
    void CancelAllTouches();

    // ---- mouse (pixels from the top-left; buttons 0 left, 1 right, 2 middle)
    bool MousePresent() const { return mousePresent_; }
    void SetMousePresent(bool present) { mousePresent_ = present; }
    glm::vec2 MousePosition() const { return mouse_; }
    glm::vec2 MouseDelta() const { return mouse_ - mouseAtFrameStart_; }
    bool GetMouseButton(int button) const { return Bit(mouseHeld_, button); }
    bool GetMouseButtonDown(int button) const { return Bit(mouseDown_, button); }
    bool GetMouseButtonUp(int button) const { return Bit(mouseUp_, button); }
    bool GetMouseButton(MouseButton b) const { return GetMouseButton(static_cast<int>(b)); }
    bool GetMouseButtonDown(MouseButton b) const { return GetMouseButtonDown(static_cast<int>(b)); }
    bool GetMouseButtonUp(MouseButton b) const { return GetMouseButtonUp(static_cast<int>(b)); }
    // Scroll of this frame, summed: precise (trackpad) amounts, positive up and right.
    glm::vec2 MouseScrollDelta() const { return scroll_; }
    // Whole wheel notches of this frame.
    glm::ivec2 MouseWheelSteps() const { return wheelSteps_; }

    // ---- keyboard, by SDL keycode or by SDL key name ("W", "Left Ctrl", "Return", ".")
    bool GetKey(SDL_Keycode key) const;
    bool GetKeyDown(SDL_Keycode key) const;
    bool GetKeyUp(SDL_Keycode key) const;
    bool GetKey(std::string_view name) const { return GetKey(KeyFromName(name)); }
    bool GetKeyDown(std::string_view name) const { return GetKeyDown(KeyFromName(name)); }
    bool GetKeyUp(std::string_view name) const { return GetKeyUp(KeyFromName(name)); }
    bool AnyKey() const;
    bool AnyKeyDown() const;
    // SDLK_UNKNOWN for a name SDL does not know.
    static SDL_Keycode KeyFromName(std::string_view name);

    // ---- controllers
    ControllerRegistry& Controllers() { return controllers_; }
    const ControllerRegistry& Controllers() const { return controllers_; }

    // ---- feeding: SDL events and input scripts both come through here
    void FeedKey(SDL_Keycode key, bool down);
    void FeedMouseMove(glm::vec2 position);
    void FeedMouseButton(int button, bool down, glm::vec2 position);
    void FeedScroll(glm::vec2 precise, glm::ivec2 steps);
    // A finger named by its source (device, finger); `preferredId` asks for that small id
    // when it is free (scripts name their fingers). Phases: Began, Moved, Ended, Canceled.
    void FeedTouch(TouchPhase phase, std::int64_t device, std::int64_t finger, glm::vec2 position,
                   int preferredId = -1);
    void FeedPadButton(ControllerId pad, SDL_GameControllerButton button, bool down);
    void FeedPadAxis(ControllerId pad, SDL_GameControllerAxis axis, float value);

  private:
    // A finger between its first event and the frame after it showed Ended/Canceled.
    // SDL events only set the pending fields; EndEventPump turns them into one phase per
    // frame, so a finger that went down and up between two frames still shows Began on a
    // frame of its own and Ended on the next.
    struct TouchRecord {
        bool used = false;
        std::int64_t device = 0;
        std::int64_t finger = 0;
        Touch shown;
        bool shownOnce = false;
        bool beganPending = false;
        bool movedPending = false;
        TouchPhase endPending = TouchPhase::Stationary;  // Ended/Canceled once lifted
        glm::vec2 downPosition{0.0f, 0.0f};
        glm::vec2 latestPosition{0.0f, 0.0f};
    };
    struct KeyEntry {
        SDL_Keycode key = SDLK_UNKNOWN;
        bool held = false;
        bool down = false;
        bool up = false;
    };

    static bool Bit(std::uint8_t mask, int button) {
        return button >= 0 && button < 8 && (mask & (1u << button)) != 0;
    }
    TouchRecord* FindLiveTouch(std::int64_t device, std::int64_t finger);
    int FreeFingerId(int preferred) const;
    const KeyEntry* FindKey(SDL_Keycode key) const;
    glm::vec2 FromPoints(float x, float y) const { return {x * pointScale_, y * pointScale_}; }

    std::uint64_t frame_ = 0;
    glm::vec2 screen_{1280.0f, 720.0f};
    float pointScale_ = 1.0f;

    std::array<TouchRecord, kMaxTouches> touches_{};
    std::array<int, kMaxTouches> touchOrder_{};  // record indices by start order
    int touchCount_ = 0;                         // records in touchOrder_
    int shownTouches_ = 0;                       // of them, shown since the last EndEventPump
    bool touchSupported_ = false;
    bool warnedTouchOverflow_ = false;

    bool mousePresent_ = true;
    glm::vec2 mouse_{0.0f, 0.0f};
    glm::vec2 mouseAtFrameStart_{0.0f, 0.0f};
    float mouseTravel_ = 0.0f;
    std::uint8_t mouseHeld_ = 0;
    std::uint8_t mouseDown_ = 0;
    std::uint8_t mouseUp_ = 0;
    glm::vec2 scroll_{0.0f, 0.0f};
    glm::ivec2 wheelSteps_{0, 0};

    std::array<KeyEntry, kMaxKeys> keys_{};
    int keyCount_ = 0;
    bool warnedKeyOverflow_ = false;

    ControllerRegistry controllers_;
};

}  // namespace vl
