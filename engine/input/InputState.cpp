/*
 * Collects raw events and scripted feeds into a snapshot that stays fixed for the rest of the
 * frame. HandleEvent converts each event to pixels and small ids and passes it to a Feed method,
 * the same entry an input script uses. Mouse and key feeds set held bits plus one-frame down and
 * up edges at once, while touch feeds only queue changes that EndEventPump turns into one phase
 * per finger. BeginFrame wipes the edges and drops finished records, so it has to run before the
 * first feed of a frame, or that feed's edges are lost.
 */
#include "engine/input/InputState.h"

#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_touch.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace vl {

// With no default case, a compiler that checks enum switches can point out a phase added later. A
// value outside the enum reaches the "?" at the end.
const char* TouchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Canceled:
            return "Canceled";
    }
    return "?";
}

const char* ControllerKindName(ControllerKind kind) {
    switch (kind) {
        case ControllerKind::Joystick:
            return "Joystick";
        case ControllerKind::Keyboard:
            return "Keyboard";
        case ControllerKind::Mouse:
            return "Mouse";
    }
    return "?";
}

namespace {
bool IsLifted(TouchPhase p) {
    return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}

// SDL numbers the middle button 2 and the right one 3, while here right is 1 and middle is 2, so
// subtracting one would swap them. Other buttons give -1, which FeedMouseButton drops after it has
// taken over the position.
int SdlMouseButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return static_cast<int>(MouseButton::Left);
        case SDL_BUTTON_RIGHT:
            return static_cast<int>(MouseButton::Right);
        case SDL_BUTTON_MIDDLE:
            return static_cast<int>(MouseButton::Middle);
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            return -1;
    }
}
}  // namespace

InputState::InputState() = default;

// ---------------------------------------------------------------- frame protocol

void InputState::BeginFrame() {
    ++frame_;
    // Fingers that showed Ended/Canceled last frame are gone now; keep the start order.
    int kept = 0;
    // Compacts in place, which works because kept never passes i. With order {4, 1, 7} and record
    // 1 finished, the result is {4, 7} and a count of 2.
    for (int i = 0; i < touchCount_; ++i) {
        TouchRecord& r = touches_[static_cast<std::size_t>(touchOrder_[i])];
        // Tests the phase that was shown, not endPending: a lift that is queued but not yet shown
        // must survive until the game has seen it.
        if (r.shownOnce && IsLifted(r.shown.phase)) {
            // Clearing the record also clears used, which frees both the slot and its finger id
            // for the next finger.
            r = TouchRecord{};
        } else {
            touchOrder_[kept++] = touchOrder_[i];
        }
    }
    touchCount_ = kept;
    shownTouches_ = kept;

    // MouseDelta() subtracts this, so it must be taken before the frame's first move. mouseHeld_
    // is left alone below because a held button carries over between frames.
    mouseAtFrameStart_ = mouse_;
    mouseTravel_ = 0.0f;
    mouseDown_ = 0;
    mouseUp_ = 0;
    scroll_ = {0.0f, 0.0f};
    wheelSteps_ = {0, 0};

    kept = 0;
    for (int i = 0; i < keyCount_; ++i) {
        KeyEntry& k = keys_[static_cast<std::size_t>(i)];
        // A released key stays in the table for the rest of its frame so that GetKeyUp can report
        // it. It is dropped here, one frame later.
        if (!k.held) continue;
        k.down = false;
        k.up = false;
        keys_[static_cast<std::size_t>(kept++)] = k;
    }
    keyCount_ = kept;

    controllers_.BeginFrame();
}

void InputState::EndEventPump() {
    for (int i = 0; i < touchCount_; ++i) {
        TouchRecord& r = touches_[static_cast<std::size_t>(touchOrder_[i])];
        // Read before the branches overwrite shown.position, since the delta is measured from what
        // the game last saw, not from the last event.
        const glm::vec2 previous = r.shown.position;
        // Began goes first even when a lift is waiting. Down at (100, 100) and up at (130, 100) in
        // one pump shows Began at (100, 100) with no delta, then on the next frame Ended at (130,
        // 100) with delta (30, 0).
        if (r.beganPending) {
            // With the lift already queued, the down position shows now and the travel on
            // the Ended frame, so a quick tap measures its distance from where it began.
            r.shown.phase = TouchPhase::Began;
            r.shown.position = IsLifted(r.endPending) ? r.downPosition : r.latestPosition;
            r.shown.deltaPosition = {0.0f, 0.0f};
            r.beganPending = false;
            r.shownOnce = true;
        } else if (IsLifted(r.endPending)) {
            r.shown.phase = r.endPending;
            r.shown.position = r.latestPosition;
            r.shown.deltaPosition = r.latestPosition - previous;
        } else if (r.latestPosition != previous) {
            r.shown.phase = TouchPhase::Moved;
            r.shown.position = r.latestPosition;
            r.shown.deltaPosition = r.latestPosition - previous;
        } else {
            r.shown.phase = TouchPhase::Stationary;
            r.shown.deltaPosition = {0.0f, 0.0f};
        }
        r.movedPending = false;
    }
    // New fingers become readable only here. Until then they sit in touchOrder_ behind the shown
    // ones, so reads during the pump still see a consistent shorter list.
    shownTouches_ = touchCount_;

    // Travel adds up every step, so 2 pixels right and 2 back reach the threshold of 4 although
    // MouseDelta() is zero. The check comes before DeliverChange so that a switch to the mouse is
    // already marked by then.
    if (mouseTravel_ >= kMouseActivationPixels) controllers_.MarkActive(kMouseController);
    controllers_.DeliverChange();
}

bool InputState::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat is not a new press.
            if (e.key.repeat == 0) FeedKey(e.key.keysym.sym, e.type == SDL_KEYDOWN);
            return true;
        case SDL_MOUSEMOTION:
            // SDL mirrors touches as mouse events; the touch list already has them.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            FeedMouseMove(
                FromPoints(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            FeedMouseButton(
                SdlMouseButton(e.button.button), e.type == SDL_MOUSEBUTTONDOWN,
                FromPoints(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            return true;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
            // With the flipped direction SDL reports the amounts negated, so multiplying by -1
            // gives the same sign on every setup.
            const float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            FeedScroll({e.wheel.preciseX * sign, e.wheel.preciseY * sign},
                       {static_cast<int>(sign) * e.wheel.x, static_cast<int>(sign) * e.wheel.y});
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // And the other way round: mouse clicks mirrored as touches are not fingers.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
            const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                     : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
            // SDL gives finger positions as fractions of the window: 0.5 across a screen 1280 wide
            // becomes pixel 640. This needs an up-to-date screen_.
            FeedTouch(phase, e.tfinger.touchId, e.tfinger.fingerId,
                      {e.tfinger.x * screen_.x, e.tfinger.y * screen_.y});
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device SDL puts the device index in which, but for a removed one the
            // instance id. The two numbers are not interchangeable, hence the different calls.
            controllers_.OpenDevice(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            controllers_.CloseInstance(e.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            FeedPadButton(controllers_.FindByInstance(e.cbutton.which),
                          static_cast<SDL_GameControllerButton>(e.cbutton.button),
                          e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            // SDL axes run from -32768 to 32767, so full deflection gives 1.0 one way and about
            // -1.00003 the other.
            FeedPadAxis(controllers_.FindByInstance(e.caxis.which),
                        static_cast<SDL_GameControllerAxis>(e.caxis.axis),
                        static_cast<float>(e.caxis.value) / 32767.0f);
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // The event carries window points, so they are scaled to pixels. Rounding matters
                // for odd sizes: 853 points at scale 1.5 are 1279.5 and become 1280. The answer is
                // false since a resize is not input.
                SetScreenSize(static_cast<int>(std::lround(e.window.data1 * pointScale_)),
                              static_cast<int>(std::lround(e.window.data2 * pointScale_)));
            }
            return false;
        default:
            return false;
    }
}

void InputState::SetScreenSize(int widthPixels, int heightPixels) {
    // At least one pixel each way, so dividing by ScreenSize() never divides by zero.
    screen_ = {static_cast<float>(std::max(widthPixels, 1)),
               static_cast<float>(std::max(heightPixels, 1))};
}

void InputState::SetPointScale(float pixelsPerPoint) {
    // A zero, negative or non-finite scale leaves the old one in force. A new scale affects later
    // conversions only; screen_ and the stored mouse position are not recomputed.
    if (std::isfinite(pixelsPerPoint) && pixelsPerPoint > 0.0f) pointScale_ = pixelsPerPoint;
}

// ---------------------------------------------------------------- touches

const Touch& InputState::GetTouch(int index) const {
    // Static, so the returned reference stays valid. Its fields look like a real touch (id 0,
    // phase Began), so callers have to check the index against GetTouchCount() rather than inspect
    // the result.
    static const Touch kNone{};
    if (index < 0 || index >= shownTouches_) return kNone;
    return touches_[static_cast<std::size_t>(touchOrder_[index])].shown;
}

// The pointer leads into the record array. Use it within the frame only, because BeginFrame may
// clear the record and a later finger may take it over.
const Touch* InputState::FindTouch(int fingerId) const {
    for (int i = 0; i < shownTouches_; ++i) {
        const Touch& t = touches_[static_cast<std::size_t>(touchOrder_[i])].shown;
        if (t.fingerId == fingerId) return &t;
    }
    return nullptr;
}

InputState::TouchRecord* InputState::FindLiveTouch(std::int64_t device, std::int64_t finger) {
    for (int i = 0; i < touchCount_; ++i) {
        TouchRecord& r = touches_[static_cast<std::size_t>(touchOrder_[i])];
        // A record with a queued lift no longer counts, so the same finger can go down again
        // before that lift was shown and gets a second record.
        if (r.device == device && r.finger == finger && !IsLifted(r.endPending)) return &r;
    }
    return nullptr;
}

// Ids of fingers not yet shown, or lifted but not yet removed, count as taken. With 0 and 2 in
// use, a request for 2 yields 1. The loop ends because n records can occupy at most n ids.
int InputState::FreeFingerId(int preferred) const {
    auto taken = [this](int id) {
        for (int i = 0; i < touchCount_; ++i) {
            if (touches_[static_cast<std::size_t>(touchOrder_[i])].shown.fingerId == id)
                return true;
        }
        return false;
    };
    if (preferred >= 0 && !taken(preferred)) return preferred;
    int id = 0;
    while (taken(id)) ++id;
    return id;
}

void InputState::FeedTouch(TouchPhase phase, std::int64_t device, std::int64_t finger,
                           glm::vec2 position, int preferredId) {
    // A NaN position would differ from itself in EndEventPump and report Moved on every frame.
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
    touchSupported_ = true;  // a finger arrived, whatever the device list said
    TouchRecord* r = FindLiveTouch(device, finger);
    if (phase == TouchPhase::Stationary) return;
    if (phase == TouchPhase::Began || (phase == TouchPhase::Moved && !r)) {
        // A move of an unknown finger (down before the window had focus) starts it.
        if (r) {
            // A second Began for a finger that is already down counts as a move; a new record
            // would show one finger twice.
            r->latestPosition = position;
            return;
        }
        // Lifted fingers still waiting to be shown or removed count towards the limit. The check
        // also guarantees that the slot search below finds an unused record.
        if (touchCount_ == kMaxTouches) {
            if (!warnedTouchOverflow_) {
                Log::Write(LogLevel::Warning,
                           "more than " + std::to_string(kMaxTouches) +
                               " fingers at once; extra fingers are ignored",
                           "InputState");
                warnedTouchOverflow_ = true;
            }
            return;
        }
        std::size_t slot = 0;
        while (touches_[slot].used) ++slot;
        TouchRecord& n = touches_[slot];
        n = TouchRecord{};
        n.used = true;
        n.device = device;
        n.finger = finger;
        // The new record joins touchOrder_ only further down, so its own default id 0 is not
        // mistaken for a taken one.
        n.shown.fingerId = FreeFingerId(preferredId);
        n.shown.position = position;
        n.beganPending = true;
        n.downPosition = position;
        n.latestPosition = position;
        touchOrder_[touchCount_++] = static_cast<int>(slot);
        return;
    }
    if (!r) return;  // a lift of a finger never seen
    r->latestPosition = position;
    if (phase == TouchPhase::Moved) {
        r->movedPending = true;
    } else {
        // From here on FindLiveTouch skips this record, so its last position stays as it is until
        // EndEventPump shows the lift.
        r->endPending = phase;
    }
}

// Only queues the change: the next EndEventPump shows it, and a finger that has not been shown yet
// still gets its Began first. A lift already queued as Ended stays Ended.
void InputState::CancelAllTouches() {
    for (int i = 0; i < touchCount_; ++i) {
        TouchRecord& r = touches_[static_cast<std::size_t>(touchOrder_[i])];
        if (!IsLifted(r.endPending)) r.endPending = TouchPhase::Canceled;
    }
}

// ---------------------------------------------------------------- mouse

void InputState::FeedMouseMove(glm::vec2 position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
    mouseTravel_ += std::fabs(position.x - mouse_.x) + std::fabs(position.y - mouse_.y);
    mouse_ = position;
}

void InputState::FeedMouseButton(int button, bool down, glm::vec2 position) {
    // The position is taken first, so a click is seen where it happened even if no motion event
    // came before it.
    FeedMouseMove(position);
    if (button < 0 || button >= 8) return;
    const auto bit = static_cast<std::uint8_t>(1u << button);
    if (down) {
        // Only a real change sets an edge bit. A press and release within one frame leave both the
        // down and the up bit set with the button not held.
        if (mouseHeld_ & bit) return;
        mouseHeld_ |= bit;
        mouseDown_ |= bit;
        controllers_.MarkActive(kMouseController);
    } else {
        if (!(mouseHeld_ & bit)) return;
        mouseHeld_ &= static_cast<std::uint8_t>(~bit);
        mouseUp_ |= bit;
    }
}

void InputState::FeedScroll(glm::vec2 precise, glm::ivec2 steps) {
    if (!std::isfinite(precise.x) || !std::isfinite(precise.y)) return;
    scroll_ += precise;
    // Saturating: scripted or driver steps near the int range must not overflow the sum.
    auto add = [](int a, int b) {
        // The sum is formed in 64 bits and then clamped, so 2147483647 plus 5 stays 2147483647.
        const int64_t sum = static_cast<int64_t>(a) + b;
        return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    };
    wheelSteps_ = {add(wheelSteps_.x, steps.x), add(wheelSteps_.y, steps.y)};
    if (precise.x != 0.0f || precise.y != 0.0f) controllers_.MarkActive(kMouseController);
}

// ---------------------------------------------------------------- keyboard

SDL_Keycode InputState::KeyFromName(std::string_view name) {
    // SDL needs a terminated string, which a string_view does not promise, hence the copy. Names
    // of 64 characters or more count as unknown.
    char buffer[64];
    if (name.empty() || name.size() >= sizeof buffer) return SDLK_UNKNOWN;
    std::memcpy(buffer, name.data(), name.size());
    buffer[name.size()] = '\0';
    return SDL_GetKeyFromName(buffer);
}

const InputState::KeyEntry* InputState::FindKey(SDL_Keycode key) const {
    for (int i = 0; i < keyCount_; ++i) {
        if (keys_[static_cast<std::size_t>(i)].key == key)
            return &keys_[static_cast<std::size_t>(i)];
    }
    return nullptr;
}

bool InputState::GetKey(SDL_Keycode key) const {
    const KeyEntry* k = FindKey(key);
    return k && k->held;
}
bool InputState::GetKeyDown(SDL_Keycode key) const {
    const KeyEntry* k = FindKey(key);
    return k && k->down;
}
bool InputState::GetKeyUp(SDL_Keycode key) const {
    const KeyEntry* k = FindKey(key);
    return k && k->up;
}
bool InputState::AnyKey() const {
    for (int i = 0; i < keyCount_; ++i) {
        // Having an entry is not enough: a key released this frame is still in the table with held
        // cleared.
        if (keys_[static_cast<std::size_t>(i)].held) return true;
    }
    return false;
}
bool InputState::AnyKeyDown() const {
    for (int i = 0; i < keyCount_; ++i) {
        if (keys_[static_cast<std::size_t>(i)].down) return true;
    }
    return false;
}

void InputState::FeedKey(SDL_Keycode key, bool down) {
    if (key == SDLK_UNKNOWN) return;
    KeyEntry* k = nullptr;
    for (int i = 0; i < keyCount_ && !k; ++i) {
        if (keys_[static_cast<std::size_t>(i)].key == key) k = &keys_[static_cast<std::size_t>(i)];
    }
    if (!k) {
        if (!down) return;  // released a key we never saw go down
        // Keys released this frame still occupy entries, so the limit covers held and
        // just-released keys together.
        if (keyCount_ == kMaxKeys) {
            if (!warnedKeyOverflow_) {
                Log::Write(LogLevel::Warning, "too many keys at once; extra keys are ignored",
                           "InputState");
                warnedKeyOverflow_ = true;
            }
            return;
        }
        k = &keys_[static_cast<std::size_t>(keyCount_++)];
        *k = KeyEntry{key, false, false, false};
    }
    if (down) {
        // SDL repeats are filtered in HandleEvent; this also keeps a script that feeds down twice
        // from making a second press.
        if (k->held) return;
        k->held = true;
        k->down = true;
        controllers_.MarkActive(kKeyboardController);
    } else if (k->held) {
        // down is left set, so a key tapped within one frame answers true to both GetKeyDown and
        // GetKeyUp.
        k->held = false;
        k->up = true;
    }
}

// ---------------------------------------------------------------- pads

void InputState::FeedPadButton(ControllerId pad, SDL_GameControllerButton button, bool down) {
    controllers_.FeedButton(pad, button, down);
}

void InputState::FeedPadAxis(ControllerId pad, SDL_GameControllerAxis axis, float value) {
    controllers_.FeedAxis(pad, axis, value);
}

}  // namespace vl
