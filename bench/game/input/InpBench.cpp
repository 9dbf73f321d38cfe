// The input phase of a frame with a finger held and moving: the input state pumped as the
// frame loop does it, then the pointer record's sampling, then a reader's queries.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/platform/Screen.h"
#include "game/input/Inp.h"

namespace {

void BM_InpFrameWithOneFinger(benchmark::State& state) {
    vl::Screen::SetSize(1280, 720);
    vl::Input::State().SetScreenSize(1280, 720);
    vl::World w;
    float x = 100;
    bool down = true;
    w.AddSystem(vl::Phase::Input, [&] {
        vl::InputState& s = vl::Input::State();
        s.BeginFrame();
        s.FeedTouch(down ? vl::TouchPhase::Began : vl::TouchPhase::Moved, 1, 0, {x, 300});
        down = false;
        s.EndEventPump();
    });
    game::Inp* inp = game::Inp::ut();
    w.Step(1.0 / 60.0);
    for (auto _ : state) {
        x = x > 1200 ? 100 : x + 1;
        w.Step(1.0 / 60.0);
        benchmark::DoNotOptimize(inp->firstPosition());
        benchmark::DoNotOptimize(inp->any());
    }
}
BENCHMARK(BM_InpFrameWithOneFinger);

}  // namespace
