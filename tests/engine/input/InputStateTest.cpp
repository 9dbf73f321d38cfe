/*
 * Checks the per-frame view InputState gives of touches, mouse, wheel and keys. Input is fed
 * between BeginFrame and EndEventPump, directly or as SDL events through HandleEvent, and the
 * getters are read after the pump. Edges, deltas and wheel amounts last for one frame, while held
 * buttons and keys, the mouse position and live touches carry over. Touches have the extra rule
 * that Began is shown for a frame before Ended, so a quick tap spans two frames.
 */
#include "engine/input/InputState.h"

#include <gtest/gtest.h>

#include <functional>

namespace vl {
namespace {

// One frame: whatever `feed` does happens during the event pump.
void Frame(InputState& s, const std::function<void()>& feed = {}) {
    s.BeginFrame();
    if (feed) feed();
    s.EndEventPump();
}

// Builds a finger event in SDL's terms: x and y are fractions of the window, 0..1, not pixels. The
// touch id is set to an ordinary device so the event is not taken for one SDL made from the mouse.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(InputStateTouch, TouchWithinOneFrameShowsBeganThenEndedOnSeparateFrames) {
    InputState s;
    Frame(s, [&] {
        // Three phases arrive in one pump, but a touch can show just one phase per frame.
        s.FeedTouch(TouchPhase::Began, 1, 55, {10, 20});
        s.FeedTouch(TouchPhase::Moved, 1, 55, {14, 23});
        s.FeedTouch(TouchPhase::Ended, 1, 55, {15, 25});
    });
    ASSERT_EQ(s.GetTouchCount(), 1);
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(s.GetTouch(0).position, glm::vec2(10, 20));  // where it went down
    EXPECT_EQ(s.GetTouch(0).deltaPosition, glm::vec2(0, 0));
    EXPECT_TRUE(s.TouchSupported());

    Frame(s);
    ASSERT_EQ(s.GetTouchCount(), 1);
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(s.GetTouch(0).position, glm::vec2(15, 25));
    // Measured from the last position shown, (10, 20), and not from the move to (14, 23) that no
    // frame displayed.
    EXPECT_EQ(s.GetTouch(0).deltaPosition, glm::vec2(5, 5));

    Frame(s);
    EXPECT_EQ(s.GetTouchCount(), 0);
}

TEST(InputStateTouch, MovedWhenThePositionChangedElseStationary) {
    InputState s;
    Frame(s, [&] { s.FeedTouch(TouchPhase::Began, 1, 9, {100, 100}); });
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Began);
    Frame(s);
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Stationary);
    Frame(s, [&] {
        s.FeedTouch(TouchPhase::Moved, 1, 9, {103, 100});
        s.FeedTouch(TouchPhase::Moved, 1, 9, {106, 98});
    });
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(s.GetTouch(0).deltaPosition, glm::vec2(6, -2));  // summed over the frame
    // A motion event back to where the finger was shown is no movement.
    Frame(s, [&] { s.FeedTouch(TouchPhase::Moved, 1, 9, {106, 98}); });
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(s.GetTouch(0).deltaPosition, glm::vec2(0, 0));
}

TEST(InputStateTouch, FingerIdsAreSmallKeptUntilGoneAndListedByStart) {
    InputState s;
    Frame(s, [&] {
        s.FeedTouch(TouchPhase::Began, 1, 1000, {1, 1});
        s.FeedTouch(TouchPhase::Began, 1, 2000, {2, 2});
    });
    ASSERT_EQ(s.GetTouchCount(), 2);
    EXPECT_EQ(s.GetTouch(0).fingerId, 0);
    EXPECT_EQ(s.GetTouch(1).fingerId, 1);

    // Finger 0 lifts; a new finger in the same frame must not take id 0 while the old one
    // still has to show Ended.
    Frame(s, [&] {
        s.FeedTouch(TouchPhase::Ended, 1, 1000, {1, 1});
        s.FeedTouch(TouchPhase::Began, 1, 3000, {3, 3});
    });
    // The lifted finger is still listed for its Ended frame, so three entries stand for two
    // fingers on the screen.
    ASSERT_EQ(s.GetTouchCount(), 3);
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Ended);
    // Ids 0 and 1 are both taken, so the new finger gets 2.
    EXPECT_EQ(s.GetTouch(2).fingerId, 2);
    EXPECT_EQ(s.GetTouch(2).phase, TouchPhase::Began);

    Frame(s, [&] { s.FeedTouch(TouchPhase::Began, 1, 4000, {4, 4}); });
    ASSERT_EQ(s.GetTouchCount(), 3);
    EXPECT_EQ(s.GetTouch(0).fingerId, 1);  // the oldest finger still down is touch 0
    ASSERT_NE(s.FindTouch(0), nullptr);    // the freed id is reused
    // GetTouch counts by age and FindTouch looks up by id, so the newest finger is the last in the
    // list but has id 0.
    EXPECT_EQ(s.FindTouch(0)->position, glm::vec2(4, 4));
}

TEST(InputStateTouch, SameSourceFingerDownAgainBeforeItsEndShowedIsANewTouch) {
    InputState s;
    Frame(s, [&] {
        s.FeedTouch(TouchPhase::Began, 1, 7, {10, 10});
        s.FeedTouch(TouchPhase::Ended, 1, 7, {10, 10});
        s.FeedTouch(TouchPhase::Began, 1, 7, {50, 50});
    });
    // The source finger id is the same, yet the first touch has still to show its end, so the
    // second Began opens an entry of its own.
    ASSERT_EQ(s.GetTouchCount(), 2);
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(s.GetTouch(1).phase, TouchPhase::Began);
    Frame(s, [&] { s.FeedTouch(TouchPhase::Moved, 1, 7, {60, 50}); });
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(s.GetTouch(1).phase, TouchPhase::Moved);  // the move went to the live one
    Frame(s);
    ASSERT_EQ(s.GetTouchCount(), 1);
    EXPECT_EQ(s.GetTouch(0).position, glm::vec2(60, 50));
}

TEST(InputStateTouch, CancelAllEndsEveryFingerWithCanceled) {
    InputState s;
    Frame(s, [&] {
        s.FeedTouch(TouchPhase::Began, 1, 1, {1, 1});
        s.FeedTouch(TouchPhase::Began, 1, 2, {2, 2});
    });
    Frame(s, [&] { s.CancelAllTouches(); });
    ASSERT_EQ(s.GetTouchCount(), 2);
    // Canceled tells a reader that the touch was cut off rather than lifted; like Ended it stays
    // for one frame.
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(s.GetTouch(1).phase, TouchPhase::Canceled);
    Frame(s);
    EXPECT_EQ(s.GetTouchCount(), 0);
}

TEST(InputStateTouch, SdlFingerEventsScaleToPixelsAndMirroredMouseTouchesAreIgnored) {
    InputState s;
    s.SetScreenSize(800, 600);
    Frame(s, [&] {
        EXPECT_TRUE(s.HandleEvent(FingerEvent(SDL_FINGERDOWN, 3, 0.5f, 0.25f)));
        SDL_Event mirrored = FingerEvent(SDL_FINGERDOWN, 4, 0.1f, 0.1f);
        // SDL marks a touch it made from the mouse with this id, and a mouse event made from a
        // touch with SDL_TOUCH_MOUSEID. Taking either would report one action twice.
        mirrored.tfinger.touchId = SDL_MOUSE_TOUCHID;
        s.HandleEvent(mirrored);
        // ... and the mouse events SDL mirrors from the touch screen are not the mouse.
        SDL_Event mouse{};
        mouse.type = SDL_MOUSEBUTTONDOWN;
        mouse.button.which = SDL_TOUCH_MOUSEID;
        mouse.button.button = SDL_BUTTON_LEFT;
        s.HandleEvent(mouse);
    });
    ASSERT_EQ(s.GetTouchCount(), 1);
    // 0.5 * 800 = 400 and 0.25 * 600 = 150.
    EXPECT_EQ(s.GetTouch(0).position, glm::vec2(400, 150));
    EXPECT_FALSE(s.GetMouseButtonDown(MouseButton::Left));
    Frame(s, [&] { s.HandleEvent(FingerEvent(SDL_FINGERUP, 3, 0.5f, 0.5f)); });
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(s.GetTouch(0).position, glm::vec2(400, 300));
}

TEST(InputStateMouse, ButtonEdgesLastExactlyOneFrame) {
    InputState s;
    Frame(s, [&] { s.FeedMouseButton(0, true, {5, 6}); });
    EXPECT_TRUE(s.GetMouseButtonDown(MouseButton::Left));
    EXPECT_TRUE(s.GetMouseButton(MouseButton::Left));
    EXPECT_FALSE(s.GetMouseButtonUp(MouseButton::Left));
    EXPECT_EQ(s.MousePosition(), glm::vec2(5, 6));
    // Nothing arrives in this frame, which separates the edge from the held state: down ends, held
    // stays.
    Frame(s);
    EXPECT_FALSE(s.GetMouseButtonDown(MouseButton::Left));
    EXPECT_TRUE(s.GetMouseButton(MouseButton::Left));
    Frame(s, [&] { s.FeedMouseButton(0, false, {5, 6}); });
    EXPECT_TRUE(s.GetMouseButtonUp(MouseButton::Left));
    EXPECT_FALSE(s.GetMouseButton(MouseButton::Left));
    Frame(s);
    EXPECT_FALSE(s.GetMouseButtonUp(MouseButton::Left));

    // A click within one frame shows both edges on that frame, and nothing held.
    Frame(s, [&] {
        s.FeedMouseButton(1, true, {5, 6});
        s.FeedMouseButton(1, false, {5, 6});
    });
    EXPECT_TRUE(s.GetMouseButtonDown(MouseButton::Right));
    EXPECT_TRUE(s.GetMouseButtonUp(MouseButton::Right));
    EXPECT_FALSE(s.GetMouseButton(MouseButton::Right));
    EXPECT_FALSE(s.GetMouseButtonDown(MouseButton::Left));
}

TEST(InputStateMouse, DeltaIsMovementSinceTheFrameStartAndPointsScaleToPixels) {
    InputState s;
    // Event coordinates are in points and are multiplied by the scale: (10, 20) becomes (20, 40),
    // and x = 15 becomes 30, a delta of 10.
    s.SetPointScale(2.0f);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 10;
    motion.motion.y = 20;
    Frame(s, [&] { s.HandleEvent(motion); });
    EXPECT_EQ(s.MousePosition(), glm::vec2(20, 40));
    motion.motion.x = 15;
    Frame(s, [&] { s.HandleEvent(motion); });
    EXPECT_EQ(s.MouseDelta(), glm::vec2(10, 0));
    Frame(s);
    EXPECT_EQ(s.MouseDelta(), glm::vec2(0, 0));
}

TEST(InputStateMouse, WheelAccumulatesWithinAFrameAndResets) {
    InputState s;
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    // SDL reports a wheel turn both as whole steps in y and as a finer amount in preciseY; both
    // are set so the event looks like a real one.
    wheel.wheel.preciseY = 1.0f;
    Frame(s, [&] {
        s.HandleEvent(wheel);
        s.HandleEvent(wheel);
        s.FeedScroll({0.25f, 0.5f}, {0, 0});  // a trackpad's fraction
    });
    EXPECT_FLOAT_EQ(s.MouseScrollDelta().y, 2.5f);
    EXPECT_FLOAT_EQ(s.MouseScrollDelta().x, 0.25f);
    // The two wheel events make 2.5 with the trackpad's 0.5, but steps count whole notches, and
    // FeedScroll's {0, 0} adds none.
    EXPECT_EQ(s.MouseWheelSteps().y, 2);
    Frame(s);
    EXPECT_EQ(s.MouseScrollDelta(), glm::vec2(0, 0));
    EXPECT_EQ(s.MouseWheelSteps().y, 0);

    // "Natural" scrolling reports flipped amounts; the state gives them the usual sign.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    // The direction flag reverses the sign, so -1 comes out as +1.
    wheel.wheel.y = -1;
    wheel.wheel.preciseY = -1.0f;
    Frame(s, [&] { s.HandleEvent(wheel); });
    EXPECT_FLOAT_EQ(s.MouseScrollDelta().y, 1.0f);
}

TEST(InputStateKeys, ByCodeAndByNameWithOneFrameEdgesAndNoRepeats) {
    InputState s;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_LCTRL;
    Frame(s, [&] {
        s.HandleEvent(key);
        s.FeedKey(SDLK_w, true);
    });
    EXPECT_TRUE(s.GetKeyDown("Left Ctrl"));
    EXPECT_TRUE(s.GetKey(SDLK_LCTRL));
    EXPECT_TRUE(s.GetKeyDown("W"));
    EXPECT_TRUE(s.GetKey(SDLK_w));
    EXPECT_TRUE(s.AnyKeyDown());
    EXPECT_FALSE(s.GetKey("Return"));
    EXPECT_FALSE(s.GetKey("No Such Key"));

    key.key.repeat = 1;  // auto-repeat must not press again
    Frame(s, [&] { s.HandleEvent(key); });
    EXPECT_FALSE(s.GetKeyDown(SDLK_LCTRL));
    EXPECT_TRUE(s.GetKey(SDLK_LCTRL));
    EXPECT_FALSE(s.AnyKeyDown());
    EXPECT_TRUE(s.AnyKey());

    key.type = SDL_KEYUP;
    key.key.repeat = 0;
    Frame(s, [&] { s.HandleEvent(key); });
    EXPECT_TRUE(s.GetKeyUp("Left Ctrl"));
    EXPECT_FALSE(s.GetKey("Left Ctrl"));
    Frame(s);
    EXPECT_FALSE(s.GetKeyUp("Left Ctrl"));
    // W was pressed in the first frame and has had no release, so it is still held in the fourth.
    EXPECT_TRUE(s.GetKey("W"));
}

TEST(InputStateKeys, NamesResolveToSdlKeycodes) {
    struct Case {
        const char* name;
        SDL_Keycode key;
    };
    // Letter names ignore case, and a name that matches no key gives SDLK_UNKNOWN rather than an
    // error.
    for (const Case& c :
         {Case{"W", SDLK_w}, Case{"w", SDLK_w}, Case{"Return", SDLK_RETURN},
          Case{"Left Ctrl", SDLK_LCTRL}, Case{".", SDLK_PERIOD}, Case{"Escape", SDLK_ESCAPE},
          Case{"Keypad +", SDLK_KP_PLUS}, Case{"Left Shift", SDLK_LSHIFT}, Case{"", SDLK_UNKNOWN},
          Case{"Not A Key", SDLK_UNKNOWN}}) {
        EXPECT_EQ(InputState::KeyFromName(c.name), c.key) << c.name;
    }
}

}  // namespace
}  // namespace vl
