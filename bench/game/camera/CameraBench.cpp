// The camera's frame step with the pointer dragging (the busiest path: two screen-to-world
// conversions, the bounds clamp, the statics, the mixer and post-processing feeds), and the
// same with a pinch on touch input. Each iteration is one whole frame of a world holding only
// the camera, so the figure also carries the frame loop and the pointer sampling.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderComponents.h"
#include "game/camera/CameraControls.h"
#include "game/core/ApplicationManager.h"

namespace {

struct CameraWorld {
    vl::World world;
    game::CameraControls* cc = nullptr;
    CameraWorld() {
        vl::Input::Reset();
        vl::Screen::SetSize(1280, 720);
        vl::Input::State().SetScreenSize(1280, 720);
        vl::Input::Actions().LoadText(
            R"({"actions":[{"name":"Tap","kind":"button","bindings":[{"mouse":"left"}]},
                {"name":"Zoom","kind":"axis","bindings":[{"wheel":"y"}]},
                {"name":"Zoom In","kind":"button","bindings":[{"key":"E"}]},
                {"name":"Zoom Out","kind":"button","bindings":[{"key":"Q"}]},
                {"name":"Move Horizontal","kind":"axis","bindings":[{"key":"D"}]},
                {"name":"Move Vertical","kind":"axis","bindings":[{"key":"W"}]},
                {"name":"Move Multiplier","kind":"button","bindings":[{"key":"Left Shift"}]}]})",
            "bench");
        const char* scene =
            R"({"objects":[{"name":"Cam","tag":"MainCamera","position":[0,0,-10],
              "components":[{"type":"Camera"},{"type":"CameraControls",
                "spriteBounds":{"center":[0,0,0],"size":[60,40,0]}}]}]})";
        world.LoadSceneFromText("Bench", scene);
        world.AddSystem(vl::Phase::Input, [this] { Pump(); });
        cc = world.FindObjectOfType<game::CameraControls>();
    }
    void Pump() {
        vl::InputState& s = vl::Input::State();
        s.BeginFrame();
        const float x = 400.0f + static_cast<float>(frame_ % 400);
        if (game::ApplicationManager::currentInputType == game::InputType::Touch) {
            const auto phase = frame_ == 0 ? vl::TouchPhase::Began : vl::TouchPhase::Moved;
            s.FeedTouch(phase, 1, 0, {x, 360}, 0);
            s.FeedTouch(phase, 1, 1, {1280 - x, 360}, 1);
        } else {
            s.FeedMouseMove({x, 360});
            if (frame_ == 0) s.FeedMouseButton(0, true, {x, 360});
        }
        ++frame_;
        s.EndEventPump();
        vl::Input::Actions().Update(s, world.time.time);
    }
    int frame_ = 0;
};

void Run(benchmark::State& state, game::InputType type) {
    game::ApplicationManager::currentInputType = type;
    CameraWorld w;
    for (int i = 0; i < 60; ++i) w.world.Step(1.0 / 60.0);  // past the quick-tap window
    for (auto _ : state) w.world.Step(1.0 / 60.0);
    benchmark::DoNotOptimize(game::CameraControls::cameraPosition);
    game::ApplicationManager::currentInputType = game::InputType::Touch;
}

void BM_CameraFrameMouseDrag(benchmark::State& state) {
    Run(state, game::InputType::MouseAndKeyboard);
}
void BM_CameraFramePinch(benchmark::State& state) {
    Run(state, game::InputType::Touch);
}
BENCHMARK(BM_CameraFrameMouseDrag);
BENCHMARK(BM_CameraFramePinch);

}  // namespace
