// A level full of authored reactions: 3,000 triggers and logic components of the common
// families, 200 of them changing value in every frame. Measured: whole frames of the world
// (every update, delayed call and routine they run).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/interaction/Timers.h"
#include "game/interaction/TriggerScriptEvents.h"
#include "game/interaction/TriggerSlider.h"
#include "game/interaction/TriggerSpriteSwap.h"
#include "game/interaction/TriggerToggleActive.h"
#include "game/interaction/ValueLogic.h"

namespace {

void BM_TriggerAndLogicFrame(benchmark::State& state) {
    vl::Log::SetEcho(false);
    vl::World world;
    std::string scene = R"({"objects":[)";
    const char* kinds[] = {
        R"({"type":"TriggerSlider"})",
        R"({"type":"TriggerSpriteSwap","sprites":["a","b","c"]})",
        R"({"type":"TriggerToggleActiveAutoBack","disableOnAwake":false})",
        R"({"type":"ValuePassSmooth","smoothTime":0.5})",
        R"({"type":"CurrentValueSwitch"})",
        R"({"type":"DelayedEvent"})",
        R"({"type":"PositionMatchEvent"})",
        R"({"type":"TriggerScriptEventsWhileHolding"})",
        R"({"type":"Timer","isRunning":true,"repeat":true,"defaultTime":0.5})",
        R"({"type":"RandomTrigger","minMaxWaitTime":[0.5,2]})",
    };
    constexpr int kCount = 3000;
    for (int i = 0; i < kCount; ++i) {
        if (i) scene += ",";
        scene += R"({"name":"O)" + std::to_string(i) + R"(","position":[)" +
                 std::to_string(i % 100) + "," + std::to_string(i / 100) + R"(,0],"components":[)" +
                 kinds[i % 10] + "]}";
    }
    scene += "]}";
    world.LoadSceneFromText("Bench", scene);
    world.Step(1.0 / 60.0);
    std::vector<game::ValuePassSmooth*> smooth;
    std::vector<game::CurrentValueSwitch*> switches;
    for (auto* s : world.FindObjectsOfType<game::ValuePassSmooth>(false)) smooth.push_back(s);
    for (auto* s : world.FindObjectsOfType<game::CurrentValueSwitch>(false)) switches.push_back(s);
    // 200 a frame: 150 smoothers given a new target, 50 switches fed a value across a range.
    int frame = 0;
    for (auto _ : state) {
        const float target = (frame & 1) ? 1.0f : 0.0f;
        for (int k = 0; k < 150; ++k)
            smooth[static_cast<size_t>((frame * 150 + k) % static_cast<int>(smooth.size()))]
                ->SmoothToValue(target);
        for (int k = 0; k < 50; ++k)
            switches[static_cast<size_t>((frame * 50 + k) % static_cast<int>(switches.size()))]
                ->SetCurrentValue(target);
        world.Step(1.0 / 60.0);
        ++frame;
    }
    state.counters["components"] = kCount;
}
BENCHMARK(BM_TriggerAndLogicFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
