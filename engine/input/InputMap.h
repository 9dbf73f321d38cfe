#pragma once
// Player 0's actions by name: buttons (held, went down, went up) and axes (-1..1), bound
// to keys, mouse buttons, the wheel and pad buttons and axes by a JSON binding table
// (content/input/bindings.json; the format is in docs/engine-input.md).
#include <SDL2/SDL_gamecontroller.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vl {

class InputState;

class InputMap {
  public:
    using ActionId = int;
    static constexpr ActionId kNoAction = -1;
    // An analog source past this counts as a pressed button.
    static constexpr float kButtonThreshold = 0.5f;
    static constexpr float kDefaultDeadZone = 0.2f;

    enum class ActionKind { Button, Axis };
    enum class Source { Key, MouseButton, PadButton, PadAxis, Wheel };

    struct Binding {
        Source source = Source::Key;
        int code = 0;         // keycode, mouse button 0..2, SDL pad button or axis, wheel 0=y 1=x
        float scale = 1.0f;   // what a digital source gives when held; an analog multiplier
        float deadZone = -1;  // pad axes; below 0 takes the table's default
    };
    struct Action {
        std::string name;
        ActionKind kind = ActionKind::Button;
        std::vector<Binding> bindings;
    };

    // Replace the table. A file that is not a JSON table is refused (the map keeps what
    // it had); a bad action or binding inside is logged with the file and skipped.
    bool LoadFile(const std::filesystem::path& file);
    bool LoadText(std::string_view json, std::string_view sourceName);
    void Clear();

    // Once per frame after the input state's EndEventPump.
    void Update(const InputState& state, double gameTime);

    ActionId Find(std::string_view name) const;
    std::size_t ActionCount() const { return actions_.size(); }
    const Action& ActionAt(ActionId id) const { return actions_[static_cast<std::size_t>(id)]; }
    float DeadZone() const { return deadZone_; }

    // By name: an unknown name logs one warning per name and answers false / 0.
    bool GetButton(std::string_view name) const { return GetButton(Resolve(name)); }
    bool GetButtonDown(std::string_view name) const { return GetButtonDown(Resolve(name)); }
    bool GetButtonUp(std::string_view name) const { return GetButtonUp(Resolve(name)); }
    float GetAxis(std::string_view name) const { return GetAxis(Resolve(name)); }
    // Without dead zones: the secondary-stick tests compare the stick itself.
    float GetAxisRaw(std::string_view name) const { return GetAxisRaw(Resolve(name)); }
    // Seconds the button has been held, 0 when it is up.
    double GetButtonTimePressed(std::string_view name) const {
        return GetButtonTimePressed(Resolve(name));
    }

    // By id, for code that resolves its names once.
    bool GetButton(ActionId id) const { return Valid(id) && states_[Index(id)].held; }
    bool GetButtonDown(ActionId id) const { return Valid(id) && states_[Index(id)].down; }
    bool GetButtonUp(ActionId id) const { return Valid(id) && states_[Index(id)].up; }
    float GetAxis(ActionId id) const { return Valid(id) ? states_[Index(id)].value : 0.0f; }
    float GetAxisRaw(ActionId id) const { return Valid(id) ? states_[Index(id)].raw : 0.0f; }
    double GetButtonTimePressed(ActionId id) const;

    // Any action held this frame (idle watches count it as activity).
    bool AnyButton() const;

    static float ApplyDeadZone(float value, float deadZone);

  private:
    struct ActionState {
        float value = 0.0f;
        float raw = 0.0f;
        bool held = false;
        bool down = false;
        bool up = false;
        double downTime = 0.0;
    };

    bool Valid(ActionId id) const {
        return id >= 0 && static_cast<std::size_t>(id) < states_.size();
    }
    static std::size_t Index(ActionId id) { return static_cast<std::size_t>(id); }
    ActionId Resolve(std::string_view name) const;

    std::vector<Action> actions_;
    std::vector<ActionState> states_;
    std::vector<std::pair<std::string, ActionId>> byName_;  // sorted by name
    float deadZone_ = kDefaultDeadZone;
    double time_ = 0.0;
    mutable std::vector<std::string> warnedNames_;
};

}  // namespace vl
