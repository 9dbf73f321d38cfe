/*
 * Turns a JSON binding table into named actions and works out once per frame what each of them
 * reads. LoadText() fills parallel action and state vectors, where an action's id is its position,
 * and a name index that maps names to ids. Update() combines the bindings of each action into its
 * state and compares with the previous held flag to find edges. The getters only read that result,
 * so they answer for the last Update() until the next one.
 */
#include "engine/input/InputMap.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/platform/Files.h"

namespace vl {

namespace {
using json = nlohmann::json;

int MouseButtonFromName(std::string_view name) {
    if (name == "left") return 0;
    if (name == "right") return 1;
    if (name == "middle") return 2;
    return -1;
}

// One binding object of the table; false with `error` set when it cannot be used.
bool ParseBinding(const json& j, InputMap::Binding& out, std::string& error) {
    if (!j.is_object()) {
        error = "a binding must be an object";
        return false;
    }
    // Every source name present adds one, so two sources in one object are refused as well as
    // none. The if chain below relies on this: its last branch takes wheel without testing for it.
    int sources = 0;
    for (const char* key : {"key", "mouse", "pad", "axis", "wheel"}) sources += j.contains(key);
    if (sources != 1) {
        error = "a binding needs exactly one of key, mouse, pad, axis, wheel";
        return false;
    }
    for (const auto& [key, value] : j.items()) {
        if (key != "key" && key != "mouse" && key != "pad" && key != "axis" && key != "wheel" &&
            key != "scale" && key != "deadZone") {
            error = "unknown binding field \"" + LogQuote(key) + "\"";
            return false;
        }
    }
    // Call only for a key known to be present, because indexing a const JSON object with a missing
    // key is undefined. On failure it has already set error, so callers just return false.
    auto nameOf = [&](const char* key, std::string& name) {
        if (!j[key].is_string()) {
            error = std::string("\"") + key + "\" must be a name";
            return false;
        }
        name = j[key].get<std::string>();
        return true;
    };
    std::string name;
    if (j.contains("key")) {
        if (!nameOf("key", name)) return false;
        out.source = InputMap::Source::Key;
        out.code = InputState::KeyFromName(name);
        if (out.code == SDLK_UNKNOWN) {
            error = "unknown key name \"" + LogQuote(name) + "\"";
            return false;
        }
    } else if (j.contains("mouse")) {
        if (!nameOf("mouse", name)) return false;
        out.source = InputMap::Source::MouseButton;
        out.code = MouseButtonFromName(name);
        if (out.code < 0) {
            error = "unknown mouse button \"" + LogQuote(name) + "\" (left, right, middle)";
            return false;
        }
    } else if (j.contains("pad")) {
        if (!nameOf("pad", name)) return false;
        out.source = InputMap::Source::PadButton;
        out.code = SDL_GameControllerGetButtonFromString(name.c_str());
        if (out.code == SDL_CONTROLLER_BUTTON_INVALID) {
            error = "unknown pad button \"" + LogQuote(name) + "\"";
            return false;
        }
    } else if (j.contains("axis")) {
        if (!nameOf("axis", name)) return false;
        out.source = InputMap::Source::PadAxis;
        out.code = SDL_GameControllerGetAxisFromString(name.c_str());
        if (out.code == SDL_CONTROLLER_AXIS_INVALID) {
            error = "unknown pad axis \"" + LogQuote(name) + "\"";
            return false;
        }
    } else {
        if (!nameOf("wheel", name)) return false;
        out.source = InputMap::Source::Wheel;
        if (name != "y" && name != "x") {
            error = "wheel must be \"y\" or \"x\"";
            return false;
        }
        out.code = name == "y" ? 0 : 1;
    }
    if (const json* scale = JsonReader::Find(j, "scale")) {
        if (!JsonToFloat(*scale, out.scale)) {
            error = "\"scale\" must be a number";
            return false;
        }
    }
    if (const json* dz = JsonReader::Find(j, "deadZone")) {
        float v = 0;
        // Negative values are refused since a negative deadZone in a Binding stands for the
        // table's default, and 1 is refused since ApplyDeadZone() divides by 1 - deadZone.
        if (!JsonToFloat(*dz, v) || v < 0.0f || v >= 1.0f) {
            error = "\"deadZone\" must be a number from 0 up to (not including) 1";
            return false;
        }
        out.deadZone = v;
    }
    return true;
}
}  // namespace

// Removes the dead zone from the magnitude and puts the sign back at the end. With a dead zone of
// 0.2, an input of 0.2 gives 0, 0.6 gives (0.6 - 0.2) / 0.8 = 0.5 and -1 gives -1. deadZone must
// be below 1.
float InputMap::ApplyDeadZone(float value, float deadZone) {
    const float magnitude = std::fabs(value);
    if (magnitude <= deadZone) return 0.0f;
    // Rescaled so the output still starts at 0 just past the dead zone and reaches 1.
    const float scaled = std::min((magnitude - deadZone) / (1.0f - deadZone), 1.0f);
    return value < 0.0f ? -scaled : scaled;
}

void InputMap::Clear() {
    actions_.clear();
    states_.clear();
    byName_.clear();
    deadZone_ = kDefaultDeadZone;
}

bool InputMap::LoadFile(const std::filesystem::path& file) {
    std::string text;
    if (!ReadFile(file.string(), text, kDataFileLimit)) {
        Log::Write(LogLevel::Error, "cannot open input bindings", file.string());
        return false;
    }
    return LoadText(text, file.string());
}

// Builds the new table in locals and moves it into the members at the end, so a refused text
// leaves the old table working. Ids count accepted actions only: if the second of three entries is
// skipped, the third gets id 1. Ids resolved before a reload can therefore point at another
// action.
bool InputMap::LoadText(std::string_view text, std::string_view sourceName) {
    json root;
    JsonError parseError;
    const bool parsed = ParseJsonText(text, root, parseError);
    const json* list = parsed ? JsonReader::Find(root, "actions") : nullptr;
    if (!list || !list->is_array()) {
        Log::Write(LogLevel::Error,
                   "input bindings refused: not a JSON object with an \"actions\" list",
                   sourceName);
        return false;
    }
    float deadZone = kDefaultDeadZone;
    if (const json* dz = JsonReader::Find(root, "deadZone")) {
        float v = 0;
        if (JsonToFloat(*dz, v) && v >= 0.0f && v < 1.0f) {
            deadZone = v;
        } else {
            Log::Write(LogLevel::Error,
                       "input bindings: \"deadZone\" must be in 0..1; using " +
                           std::to_string(kDefaultDeadZone),
                       sourceName);
        }
    }

    std::vector<Action> actions;
    std::unordered_set<std::string> names;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& a = (*list)[i];
        const std::string where = "input action #" + std::to_string(i + 1);
        const json* nameValue = JsonReader::Find(a, "name");
        if (!nameValue || !nameValue->is_string() ||
            nameValue->get_ref<const std::string&>().empty()) {
            Log::Write(LogLevel::Error, where + " skipped: it needs a \"name\"", sourceName);
            continue;
        }
        Action action;
        action.name = nameValue->get<std::string>();
        std::string kind = "button";
        if (const json* k = JsonReader::Find(a, "kind"))
            kind = k->is_string() ? k->get<std::string>() : "";
        if (kind == "axis") {
            action.kind = ActionKind::Axis;
        } else if (kind != "button") {
            Log::Write(LogLevel::Error,
                       "input action \"" + LogQuote(action.name) +
                           "\" skipped: kind must be button or axis",
                       sourceName);
            continue;
        }
        // Names are recorded only once an entry is accepted, so one skipped for a bad kind does
        // not block a later entry with the same name.
        if (names.count(action.name)) {
            Log::Write(
                LogLevel::Error,
                "input action \"" + LogQuote(action.name) + "\" listed twice; the first one stays",
                sourceName);
            continue;
        }
        const json* bindings = JsonReader::Find(a, "bindings");
        // An action with no bindings list, or whose bindings were all refused, is still added: its
        // name resolves without a warning and it reads as not held.
        if (bindings && bindings->is_array()) {
            for (std::size_t b = 0; b < bindings->size(); ++b) {
                Binding binding;
                std::string error;
                if (ParseBinding((*bindings)[b], binding, error)) {
                    action.bindings.push_back(binding);
                } else {
                    Log::Write(LogLevel::Error,
                               "input action \"" + LogQuote(action.name) + "\" binding #" +
                                   std::to_string(b + 1) + " skipped: " + error,
                               sourceName);
                }
            }
        }
        names.insert(action.name);
        actions.push_back(std::move(action));
    }

    actions_ = std::move(actions);
    // One state per action at the same index. The states start blank, so an action held across a
    // reload reports going down again on the next Update() that finds it held.
    states_.assign(actions_.size(), ActionState{});
    byName_.clear();
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        byName_.emplace_back(actions_[i].name, static_cast<ActionId>(i));
    }
    // Find() does a binary search, which needs this order. Names are unique here, so the ids never
    // decide it.
    std::sort(byName_.begin(), byName_.end());
    deadZone_ = deadZone;
    return true;
}

InputMap::ActionId InputMap::Find(std::string_view name) const {
    auto it =
        std::lower_bound(byName_.begin(), byName_.end(), name,
                         [](const auto& entry, std::string_view n) { return entry.first < n; });
    return it != byName_.end() && it->first == name ? it->second : kNoAction;
}

// Lookup behind the by-name getters. The warned list is mutable so that const getters can add to
// it; without it, code polling a wrong name would log on each call.
InputMap::ActionId InputMap::Resolve(std::string_view name) const {
    const ActionId id = Find(name);
    if (id == kNoAction &&
        std::find(warnedNames_.begin(), warnedNames_.end(), name) == warnedNames_.end()) {
        warnedNames_.emplace_back(name);
        Log::Write(LogLevel::Warning, "unknown input action \"" + LogQuote(name) + "\"",
                   "InputMap");
    }
    return id;
}

// Both times come from the gameTime passed to Update(), so the answer stays the same between
// updates and is 0 in the frame the action goes down. Down at 2.0 and last updated at 2.5 gives
// 0.5.
double InputMap::GetButtonTimePressed(ActionId id) const {
    if (!Valid(id) || !states_[Index(id)].held) return 0.0;
    return time_ - states_[Index(id)].downTime;
}

// Axis actions count too, because Update() sets held for them once their value reaches the
// threshold.
bool InputMap::AnyButton() const {
    return std::any_of(states_.begin(), states_.end(), [](const ActionState& s) { return s.held; });
}

void InputMap::Update(const InputState& state, double gameTime) {
    time_ = gameTime;
    const ControllerRegistry& pads = state.Controllers();
    const bool keyboard = pads.IsEnabled(kKeyboardController);
    const bool mouse = pads.IsEnabled(kMouseController);
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        const Action& action = actions_[i];
        ActionState& s = states_[i];
        float sum = 0.0f;
        float rawSum = 0.0f;
        bool anyPressed = false;   // a button source held, or an analog one pushed far enough
        bool pressedEdge = false;  // a button source went down this frame
        for (const Binding& b : action.bindings) {
            float v = 0.0f;
            float raw = 0.0f;
            switch (b.source) {
                case Source::Key:
                    // A disabled keyboard contributes nothing, so an action held only by a key is
                    // released, with an up edge, on this update.
                    if (!keyboard) break;
                    if (state.GetKey(b.code)) v = raw = b.scale;
                    pressedEdge |= state.GetKeyDown(b.code);
                    break;
                case Source::MouseButton:
                    if (!mouse) break;
                    if (state.GetMouseButton(b.code)) v = raw = b.scale;
                    pressedEdge |= state.GetMouseButtonDown(b.code);
                    break;
                case Source::PadButton: {
                    const auto button = static_cast<SDL_GameControllerButton>(b.code);
                    if (pads.AnyPadButton(button)) v = raw = b.scale;
                    pressedEdge |= pads.AnyPadButtonDown(button);
                    break;
                }
                case Source::PadAxis: {
                    const float axis =
                        pads.LargestPadAxis(static_cast<SDL_GameControllerAxis>(b.code));
                    raw = axis * b.scale;
                    // A negative binding dead zone selects the table's. Scaling comes after it, so
                    // the dead zone applies to the stick itself: axis -0.9, zone 0.2 and scale -1
                    // give -0.875 * -1 = 0.875, enough to press a button.
                    v = ApplyDeadZone(axis, b.deadZone >= 0.0f ? b.deadZone : deadZone_) * b.scale;
                    break;
                }
                case Source::Wheel:
                    if (!mouse) break;
                    v = raw =
                        (b.code == 0 ? state.MouseScrollDelta().y : state.MouseScrollDelta().x) *
                        b.scale;
                    break;
            }
            // A button counts a source only in its own direction (a trigger, or a stick
            // pushed the way the scale points); an axis counts either direction.
            if (action.kind == ActionKind::Button ? v >= kButtonThreshold
                                                  : std::fabs(v) >= kButtonThreshold) {
                anyPressed = true;
            }
            sum += v;
            rawSum += raw;
        }
        // Saved before held is overwritten below, since both edges are found by comparing the two.
        const bool wasHeld = s.held;
        if (action.kind == ActionKind::Axis) {
            // Bindings of an axis add up, so keys scaled -1 and 1 cancel to 0 when both are held,
            // and the axis does not count as held. A key at 1 plus a stick at 0.5 is clamped to 1.
            s.value = std::clamp(sum, -1.0f, 1.0f);
            s.raw = std::clamp(rawSum, -1.0f, 1.0f);
            s.held = std::fabs(s.value) >= kButtonThreshold;
        } else {
            // For a button one pressed source is enough, whatever the others give, so letting go
            // of one of two held keys causes no up edge.
            s.held = anyPressed;
            s.value = s.raw = s.held ? 1.0f : 0.0f;
        }
        // A source that went down and came up again between two frames still makes one
        // frame with both edges, so quick taps are never lost.
        s.down = !wasHeld && (s.held || pressedEdge);
        // The second half covers only the quick tap. held stays false then, so the next frame
        // starts with wasHeld false and repeats neither edge unless a source goes down again.
        s.up = (wasHeld && !s.held) || (s.down && !s.held);
        if (s.down) s.downTime = gameTime;
    }
}

}  // namespace vl
