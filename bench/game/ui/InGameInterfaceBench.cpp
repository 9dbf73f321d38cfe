// The in-game interface over a level of 20 targets: a steady frame (the strip with its living
// copies, the target info open, a found circle open and the progress popup sliding) must not
// allocate, and opening the level must have the strip and its copies ready well inside the
// half second the opening fade takes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Ui.h"
#include "engine/ui/Widgets.h"
#include "game/core/LevelManager.h"
#include "game/core/TargetRegistry.h"
#include "game/interaction/Findable.h"
#include "game/ui/FoundFeedback.h"
#include "game/ui/LevelProgressPopup.h"
#include "game/ui/TargetInfo.h"
#include "game/ui/TargetsPanel.h"
// The operators are defined by the scroller's benchmark in this program.
#define VL_ALLOCATION_COUNTER_ONLY
#include "tests/testkit/AllocationCounter.h"

namespace {

constexpr int kTargets = 20;

std::string LevelWithTargets() {
    std::string s = R"({"objects":[
      {"name":"Main Camera","tag":"MainCamera","position":[0,0,-10],
       "components":[{"type":"Camera","orthographicSize":5}]},
      {"name":"Fade","components":[{"type":"ScreenFade"}]})";
    for (int i = 0; i < kTargets; ++i) {
        const float x = static_cast<float>(i % 10) * 1.5f - 7;
        const float y = i < 10 ? 2.0f : -2.0f;
        s += R"(,{"name":"Target)" + std::to_string(i) + R"(","position":[)" + std::to_string(x) +
             "," + std::to_string(y) +
             R"(,0],"components":[{"type":"SpriteRenderer","sprite":"art/demo.png#Bird"},)"
             R"({"type":"BoxCollider2D","size":[1,1]},{"type":"Findable","listOrder":)" +
             std::to_string(i) + "}]}";
    }
    return s + "]}";
}

struct Session {
    vl::World world;
    Session() {
        vl::Log::SetEcho(false);
        vl::Screen::SetSize(1280, 720);
        world.SetContentRoot(VL_CONTENT_DIR);
        vl::Graphics::SetContentRoot(VL_CONTENT_DIR);
        vl::UiText::Get().Load(VL_CONTENT_DIR);
        world.LoadSceneList();
        game::TargetRegistry::Clear();
    }
    // The level and the interface over it, as the level session loads them.
    void Open() {
        world.LoadSceneFromText("JungleTutorial", LevelWithTargets(), vl::LoadSceneMode::Single,
                                "bench-level.json");
        world.LoadScene(game::LevelManager::inGameInterfaceScene, vl::LoadSceneMode::Additive);
        world.Step(1.0 / 60);
    }
    // The interface's work of one frame: the world's step and the canvases' layout and sync.
    void Frame() {
        world.Step(1.0 / 60);
        vl::Graphics::SyncRenderers();
        vl::UiSystem::Sync();
    }
};

// Opening the level: from the load request until every entry of the strip holds its living
// copy (the strip fills itself before its first frame).
void BM_OpenLevelUntilStripReady(benchmark::State& state) {
    for (auto _ : state) {
        Session s;
        const auto start = std::chrono::steady_clock::now();
        s.Open();
        s.Frame();
        const auto end = std::chrono::steady_clock::now();
        game::TargetsPanel* strip = game::TargetsPanel::instance.get();
        int ready = 0;
        if (strip && strip->previewContainer)
            for (int i = 0; i < strip->previewContainer->childCount(); ++i)
                if (auto* p =
                        strip->previewContainer->GetChild(i)->GetComponent<game::TargetPreview>())
                    ready += p->interfaceCopy ? 1 : 0;
        if (ready != kTargets) state.SkipWithError("the strip is not filled");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_OpenLevelUntilStripReady)->UseManualTime()->Unit(benchmark::kMillisecond);

// Frames with the strip arrived and the hint of the centred entry open, a found circle open
// and the progress popup sliding. Every 300 frames a circle opens (frame 0) and the popup
// turns (frame 90: it starts to move a second later and slides for 0.75 s). A circle starts
// flips and plays its voice and "Pling" in its first 1.4 s and then stays open, checked, for
// 2.5 s; the frames counted for allocations (160 to 230) are those: circle open, popup
// sliding or just arrived, nothing starting. Every frame is timed.
void BM_InterfaceSteadyFrame(benchmark::State& state) {
    Session s;
    s.Open();
    for (int i = 0; i < 120; ++i) s.Frame();
    std::vector<game::Findable*> targets;
    for (const game::TargetRegistry::Entry& e : game::TargetRegistry::Entries())
        targets.push_back(static_cast<game::Findable*>(e.owner.get()));
    long allocs = 0, counted = 0, frame = 0;
    for (auto _ : state) {
        const long inCycle = frame % 300;
        if (inCycle == 0)
            game::FoundFeedback::Show(*targets[static_cast<size_t>(frame / 300) % targets.size()]);
        if (inCycle == 90)
            if (game::LevelProgressPopup* p = game::LevelProgressPopup::instance.get()) {
                if (p->IsOpen())
                    p->Close();
                else
                    p->Open(false, false, true);
            }
        ++frame;
        if (inCycle < 160 || inCycle > 230) {
            s.Frame();
            continue;
        }
        vl::test::CountAllocations count;
        s.Frame();
        allocs += count.Count();
        ++counted;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocs) / static_cast<double>(std::max(1L, counted));
    if (allocs != 0) state.SkipWithError("a steady frame allocated");
}
BENCHMARK(BM_InterfaceSteadyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
