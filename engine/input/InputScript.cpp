/*
 * Turns a text of one JSON event per line into a time-sorted list and plays it into an InputState
 * as game time passes. LoadText() hands each line to ParseLine(), which adds one checked event or
 * reports the line through Fail(). Apply() then walks the list with the cursor next_, which only
 * moves forward until Rewind() or a new load sets it back to 0. Fields are checked at load time,
 * so Apply() feeds events without testing them again.
 */
#include "engine/input/InputScript.h"

#include <SDL2/SDL_gamecontroller.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/platform/Files.h"

namespace vl {

namespace {
using json = nlohmann::json;

// The field name that also tells the event's type. ParseLine() treats whatever its chain does not
// name as axis, so a kind added here needs its own branch there.
constexpr const char* kKinds[] = {"mouse", "touch", "key", "wheel", "pad", "axis"};

// False when the field is missing, not a number or not finite. A missing field leaves out
// untouched, which lets callers preset a default.
bool Number(const json& j, const char* key, double& out) {
    if (!j.contains(key) || !j[key].is_number()) return false;
    out = j[key].get<double>();
    return std::isfinite(out);
}

// Script numbers are doubles; positions and wheel steps are floats. Clamped into the float
// range first, because converting a larger double is undefined.
float ToFloat(double v) {
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(v, -kMax, kMax));
}

// Dropping '\r' lets files with Windows line ends parse, and makes their blank lines truly empty.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}
}  // namespace

// An unreadable file leaves an empty script, not the previous one, so Finished() is true at once.
// Bad lines do not change the result: they are listed in Errors() and the answer is still true.
bool InputScript::LoadFile(const std::filesystem::path& file) {
    std::string text;
    if (!ReadFile(file.string(), text, kDataFileLimit)) {
        source_ = file.string();
        events_.clear();
        errors_.clear();
        next_ = 0;
        Log::Write(LogLevel::Error, "cannot open input script", file.string());
        return false;
    }
    LoadText(text, file.string());
    return true;
}

void InputScript::LoadText(std::string_view text, std::string_view sourceName) {
    source_ = std::string(sourceName);
    events_.clear();
    errors_.clear();
    next_ = 0;
    // Blank and comment lines are counted too, so reported numbers match the file, starting at 1.
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        ++number;
        ParseLine(Trim(line), number);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    // Time order; equal times keep the order in which they were written.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const Event& a, const Event& b) { return a.t < b.t; });
}

void InputScript::Fail(int line, std::string message) {
    Log::Write(LogLevel::Error,
               "input script line " + std::to_string(line) + " skipped: " + message,
               source_ + ":" + std::to_string(line));
    errors_.push_back({line, std::move(message)});
}

// Blank lines and lines starting with # are ignored without an error. Any other line ends in one
// of two ways: one event appended at the bottom, or one Fail() and a return. The helpers allow()
// and position() call Fail() themselves, while word() leaves that to its caller.
void InputScript::ParseLine(std::string_view line, int number) {
    if (line.empty() || line.front() == '#') return;
    json j;
    JsonError parseError;
    if (!ParseJsonText(line, j, parseError) || !j.is_object()) {
        Fail(number, "not a JSON object");
        return;
    }
    Event e;
    e.line = number;
    if (!Number(j, "t", e.t) || e.t < 0.0) {
        Fail(number, "\"t\" must be a time in seconds, 0 or more");
        return;
    }
    const char* kind = nullptr;
    // The loop goes on after the first match so that a line with two kinds is refused, not read as
    // whichever comes first.
    for (const char* k : kKinds) {
        if (!j.contains(k)) continue;
        if (kind) {
            Fail(number,
                 std::string("one event per line: both \"") + kind + "\" and \"" + k + "\"");
            return;
        }
        kind = k;
    }
    if (!kind) {
        Fail(number, "no event: expected one of mouse, touch, key, wheel, pad, axis");
        return;
    }
    const std::string k = kind;
    // t and the kind's own field are accepted in each event; the list names the rest. A key event
    // with "nmae" is thus refused, and the message quotes the wrong field.
    auto allow = [&](std::initializer_list<const char*> fields) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (key == "t" || key == k) continue;
            if (std::none_of(fields.begin(), fields.end(),
                             [&](const char* f) { return key == f; })) {
                Fail(number, "unknown field \"" + LogQuote(key) + "\" in a " + k + " event");
                return false;
            }
        }
        return true;
    };
    // Leaves out unchanged on failure, so a caller can preset it, or ignore the result and let a
    // later check refuse what it holds.
    auto word = [&](const char* key, std::string& out) {
        if (!j.contains(key) || !j[key].is_string()) return false;
        out = j[key].get<std::string>();
        return true;
    };
    auto position = [&](bool required) {
        double x = 0.0, y = 0.0;
        const bool hasX = Number(j, "x", x), hasY = Number(j, "y", y);
        // Three cases are refused: only one of x and y is usable, one is present but not a number,
        // or none is given where required. Without the contains() tests, two bad values would pass
        // as no position at all.
        if (hasX != hasY || (j.contains("x") && !hasX) || (j.contains("y") && !hasY) ||
            (required && !hasX)) {
            Fail(number, required ? "\"x\" and \"y\" pixel numbers are required"
                                  : "give both \"x\" and \"y\" as numbers, or neither");
            return false;
        }
        e.hasPosition = hasX;
        e.position = {ToFloat(x), ToFloat(y)};
        return true;
    };

    std::string verb;
    if (k == "mouse") {
        if (!allow({"x", "y", "button"})) return;
        if (!word("mouse", verb) || (verb != "down" && verb != "up" && verb != "move")) {
            Fail(number, "\"mouse\" must be down, up or move");
            return;
        }
        if (!position(verb == "move")) return;
        if (verb == "move") {
            if (j.contains("button")) {
                Fail(number, "a mouse move takes no button");
                return;
            }
            e.kind = Kind::MouseMove;
        } else {
            std::string button = "left";
            // A button that is present but not a string is cleared, or it would pass as the
            // default left.
            if (j.contains("button") && !word("button", button)) button.clear();
            if (button == "left")
                e.code = static_cast<int>(MouseButton::Left);
            else if (button == "right")
                e.code = static_cast<int>(MouseButton::Right);
            else if (button == "middle")
                e.code = static_cast<int>(MouseButton::Middle);
            else {
                Fail(number, "\"button\" must be left, right or middle");
                return;
            }
            e.kind = Kind::MouseButton;
            e.down = verb == "down";
        }
    } else if (k == "touch") {
        if (!allow({"id", "x", "y"})) return;
        word("touch", verb);
        if (verb == "began")
            e.phase = TouchPhase::Began;
        else if (verb == "moved")
            e.phase = TouchPhase::Moved;
        else if (verb == "ended")
            e.phase = TouchPhase::Ended;
        else if (verb == "canceled")
            e.phase = TouchPhase::Canceled;
        else {
            Fail(number, "\"touch\" must be began, moved, ended or canceled");
            return;
        }
        const json* id = JsonReader::Find(j, "id");
        if (!id || !id->is_number_integer() || !JsonToInt(*id, e.id, 0, 1000)) {
            Fail(number, "\"id\" must be a finger number 0..1000");
            return;
        }
        if (!position(true)) return;
        e.kind = Kind::Touch;
    } else if (k == "key") {
        if (!allow({"name"})) return;
        if (!word("key", verb) || (verb != "down" && verb != "up")) {
            Fail(number, "\"key\" must be down or up");
            return;
        }
        std::string name;
        if (!word("name", name)) {
            Fail(number, "\"name\" must be an SDL key name such as \"W\" or \"Left Ctrl\"");
            return;
        }
        e.code = InputState::KeyFromName(name);
        if (e.code == SDLK_UNKNOWN) {
            Fail(number, "unknown key name \"" + LogQuote(name) + "\"");
            return;
        }
        e.kind = Kind::Key;
        e.down = verb == "down";
    } else if (k == "wheel") {
        if (!allow({"x"})) return;
        // x keeps this 0 when the line has none, so a "wheel" of -1 alone is stored as position
        // (0, -1).
        double y = 0.0, x = 0.0;
        if (!Number(j, "wheel", y) || (j.contains("x") && !Number(j, "x", x))) {
            Fail(number, "\"wheel\" (and \"x\" when given) must be numbers");
            return;
        }
        e.kind = Kind::Wheel;
        e.position = {ToFloat(x), ToFloat(y)};
    } else if (k == "pad") {
        if (!allow({"button"})) return;
        if (!word("pad", verb) || (verb != "down" && verb != "up")) {
            Fail(number, "\"pad\" must be down or up");
            return;
        }
        std::string button;
        word("button", button);
        e.code = SDL_GameControllerGetButtonFromString(button.c_str());
        if (e.code == SDL_CONTROLLER_BUTTON_INVALID) {
            Fail(number, "unknown pad button \"" + LogQuote(button) + "\"");
            return;
        }
        e.kind = Kind::PadButton;
        e.down = verb == "down";
    } else {  // axis
        if (!allow({"value"})) return;
        std::string axis;
        word("axis", axis);
        e.code = SDL_GameControllerGetAxisFromString(axis.c_str());
        if (e.code == SDL_CONTROLLER_AXIS_INVALID) {
            Fail(number, "unknown pad axis \"" + LogQuote(axis) + "\"");
            return;
        }
        double value = 0.0;
        if (!Number(j, "value", value) || value < -1.0 || value > 1.0) {
            Fail(number, "\"value\" must be a number in -1..1");
            return;
        }
        e.kind = Kind::PadAxis;
        e.value = static_cast<float>(value);
    }
    events_.push_back(e);
}

// Events at the frame start time itself are due. With events at 0.1, 0.2 and 0.3, a frame starting
// at 0.2 feeds the first two and the next call begins with the third. Stopping at the first later
// event is right only because LoadText() sorted the list.
void InputScript::Apply(InputState& state, double frameStartTime) {
    while (next_ < events_.size() && events_[next_].t <= frameStartTime) {
        const Event& e = events_[next_++];
        switch (e.kind) {
            case Kind::MouseMove:
                state.FeedMouseMove(e.position);
                break;
            case Kind::MouseButton:
                // Without x and y the click happens wherever the state has the mouse now, which
                // cannot be known at load time.
                state.FeedMouseButton(e.code, e.down,
                                      e.hasPosition ? e.position : state.MousePosition());
                break;
            case Kind::Touch:
                state.FeedTouch(e.phase, kTouchDevice, e.id, e.position, e.id);
                break;
            case Kind::Key:
                state.FeedKey(e.code, e.down);
                break;
            case Kind::Wheel:
                state.FeedScroll(e.position, {ClampToInt(e.position.x), ClampToInt(e.position.y)});
                break;
            case Kind::PadButton:
            case Kind::PadAxis:
                // Asked on each pad event, so the pad is attached only when a script needs one,
                // and attached anew if it is no longer connected. Rewind() and LoadText() keep
                // pad_, so replaying the script uses the same pad while it stays connected.
                if (!state.Controllers().IsConnected(pad_)) {
                    pad_ = state.Controllers().AttachVirtualPad("Script pad");
                }
                if (e.kind == Kind::PadButton) {
                    state.FeedPadButton(pad_, static_cast<SDL_GameControllerButton>(e.code),
                                        e.down);
                } else {
                    state.FeedPadAxis(pad_, static_cast<SDL_GameControllerAxis>(e.code), e.value);
                }
                break;
        }
    }
}

}  // namespace vl
