/*
 * Measures what input costs the game, from raw events up to named actions. Events are fed to an
 * InputState directly or from a script, with a virtual pad in place of hardware, so no window or
 * device takes part. Simulated frames feed between BeginFrame and EndEventPump; an InputMap reads
 * the resulting state at a given time.
 */
#include <benchmark/benchmark.h>

#include "engine/input/InputMap.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputState.h"

namespace {

// A busy frame: two fingers moving, the mouse moving, a key and a pad stick.
void BM_FrameWithEvents(benchmark::State& st) {
    vl::InputState s;
    const vl::ControllerId pad = s.Controllers().AttachVirtualPad("bench");
    float x = 0.0f;
    for (auto _ : st) {
        s.BeginFrame();
        x += 1.0f;
        s.FeedTouch(vl::TouchPhase::Moved, 1, 1, {x, 10.0f});
        s.FeedTouch(vl::TouchPhase::Moved, 1, 2, {10.0f, x});
        s.FeedMouseMove({x, x});
        // x grows by one a frame, so the key goes down on odd frames and up on even ones.
        s.FeedKey(SDLK_w, (static_cast<int>(x) & 1) != 0);
        s.FeedPadAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0.5f);
        s.EndEventPump();
        benchmark::DoNotOptimize(s.GetTouch(0));
    }
}
BENCHMARK(BM_FrameWithEvents);

void BM_MapUpdateDefaultTable(benchmark::State& st) {
    vl::InputState s;
    vl::InputMap map;
    map.LoadFile(VL_CONTENT_DIR "/input/bindings.json");
    s.Controllers().AttachVirtualPad("bench");
    s.FeedKey(SDLK_w, true);
    double t = 0.0;
    for (auto _ : st) {
        t += 1.0 / 60.0;
        map.Update(s, t);
        benchmark::DoNotOptimize(map.GetAxis(static_cast<vl::InputMap::ActionId>(4)));
    }
}
BENCHMARK(BM_MapUpdateDefaultTable);

// What a reader pays per query by name.
void BM_GetButtonByName(benchmark::State& st) {
    vl::InputState s;
    vl::InputMap map;
    map.LoadFile(VL_CONTENT_DIR "/input/bindings.json");
    // One update before timing gives the map a state to answer from, so the loop times the query
    // alone.
    map.Update(s, 0.0);
    for (auto _ : st) {
        benchmark::DoNotOptimize(map.GetButton("UIHorizontalSecondary"));
    }
}
BENCHMARK(BM_GetButtonByName);

void BM_ScriptApplyThousandLines(benchmark::State& st) {
    std::string text;
    for (int i = 0; i < 1000; ++i) {
        text += "{\"t\":" + std::to_string(i * 0.01) +
                ",\"mouse\":\"move\",\"x\":" + std::to_string(i) + ",\"y\":5}\n";
    }
    vl::InputScript script;
    script.LoadText(text, "bench.jsonl");
    vl::InputState s;
    for (auto _ : st) {
        script.Rewind();
        for (int f = 0; f < 100; ++f) {
            s.BeginFrame();
            script.Apply(s, f * 0.1);
            s.EndEventPump();
        }
    }
    st.SetItemsProcessed(st.iterations() * 1000);
}
BENCHMARK(BM_ScriptApplyThousandLines);

}  // namespace
