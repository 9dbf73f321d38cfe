#pragma once
// Scripted input for headless runs: JSON lines, one event per line at a game time `t` in
// seconds (the format is in docs/headless-input.md). Apply() feeds every event that is due
// into an InputState through the same entry points the SDL events use.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/InputTypes.h"

namespace vl {

class InputState;

class InputScript {
  public:
    enum class Kind : std::uint8_t {
        MouseMove,
        MouseButton,
        Touch,
        Key,
        Wheel,
        PadButton,
        PadAxis
    };

    struct Event {
        double t = 0.0;
        Kind kind = Kind::MouseMove;
        bool down = false;         // mouse and pad buttons, keys
        bool hasPosition = false;  // mouse: x and y given
        int code = 0;              // mouse button, keycode, pad button or axis
        int id = 0;                // touch finger
        TouchPhase phase = TouchPhase::Began;
        glm::vec2 position{0.0f, 0.0f};  // mouse and touch; wheel amounts (x, y)
        float value = 0.0f;              // pad axis
        int line = 0;
    };
    struct Error {
        int line = 0;
        std::string message;
    };

    // Reads the script; a bad line is logged naming the file and line and skipped, the
    // rest still plays. False only when the file cannot be read.
    bool LoadFile(const std::filesystem::path& file);
    void LoadText(std::string_view text, std::string_view sourceName);

    // Feeds, in time order (lines with equal times in file order), every event whose time
    // is at or before `frameStartTime`. Call between BeginFrame() and EndEventPump().
    void Apply(InputState& state, double frameStartTime);
    void Rewind() { next_ = 0; }

    bool Finished() const { return next_ >= events_.size(); }
    double EndTime() const { return events_.empty() ? 0.0 : events_.back().t; }
    const std::vector<Event>& Events() const { return events_; }
    const std::vector<Error>& Errors() const { return errors_; }
    const std::string& SourceName() const { return source_; }
    // The pad that pad lines drive; it is attached on the first pad line applied.
    ControllerId VirtualPad() const { return pad_; }

    // Finger ids of scripts come from their own "device", apart from real touch screens.
    static constexpr std::int64_t kTouchDevice = -7001;

  private:
    void ParseLine(std::string_view line, int number);
    void Fail(int line, std::string message);

    std::string source_;
    std::vector<Event> events_;
    std::vector<Error> errors_;
    std::size_t next_ = 0;
    ControllerId pad_ = kNoController;
};

}  // namespace vl
