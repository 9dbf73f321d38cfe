#pragma once
// What the frame loop talks to around the world: events in, a picture out.
#include <memory>
#include <string>

#include "app/Options.h"

namespace vl {

class World;
class InputState;

class Frontend {
  public:
    virtual ~Frontend() = default;
    // Inside the input phase, between the input state's BeginFrame and EndEventPump.
    virtual void PumpEvents(World& world, InputState& input) = 0;
    // After the frame's events, real and scripted alike, are in the input state: the keys the
    // window itself answers (full screen).
    virtual void HandleWindowKeys(World&, const InputState&) {}
    virtual void Render(World& world) = 0;
    virtual void EndFrame() = 0;  // present, wait for the frame cap
    virtual bool CloseRequested() const = 0;
    virtual void Shutdown(World& world) = 0;
    // The frame as last rendered, to a PNG; false where there is no picture.
    virtual bool Capture(const std::string& path) = 0;
};

// No window and no GPU: the input script is the only input.
std::unique_ptr<Frontend> MakeHeadlessFrontend(const Options& o);
// A window with the renderer; null (with an error line) when no window can be had.
std::unique_ptr<Frontend> MakeWindowFrontend(const Options& o);

}  // namespace vl
