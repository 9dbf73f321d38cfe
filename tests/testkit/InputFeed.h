#pragma once
// Scripted input for scene tests: events handed to the process-wide input state inside the
// frame's input phase, as the game's frame loop does with devices and input scripts.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace vl::test {

class InputFeed {
  public:
    using Feed = std::function<void(InputState&)>;

    // Samples the input state at the start of each of the world's frames.
    void Install(World& world) {
        world.AddSystem(Phase::Input, [this, &world] { Pump(world.time.time); });
    }
    // Events that arrive before the next frame.
    void Add(Feed feed) {
        if (feed) pending_.push_back(std::move(feed));
    }
    void Pump(double gameTime) {
        InputState& s = Input::State();
        s.BeginFrame();
        for (auto& f : pending_) f(s);
        pending_.clear();
        s.EndEventPump();
        Input::Actions().Update(s, gameTime);
    }

  private:
    std::vector<Feed> pending_;
};

}  // namespace vl::test
