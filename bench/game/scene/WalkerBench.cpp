// Walkers as a level has them: six-part figures from the shipped template, each walking its
// own line path with a CharacterWalker (random pauses, turns at the ends, the walk clip of
// its heading), re-sorted every frame by SortWhileMoving, synced for drawing, then ordered,
// culled and batched for a 1280x720 view as a rendered frame is.
//  - BM_WalkerFrame/N/culled: N walkers in rows of 200 across 120 units (the view is 28
//    wide), centred on the camera; with culled = 1 the animators of figures outside the
//    camera's view do no work.
//    "ns_per_walker" is the figure to set beside the peer's per walker-frame cost;
//    "sort_batch_us" is the part of a frame spent ordering, culling and batching.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "engine/core/World.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SpriteBatcher.h"
#include "game/scene/CharacterWalker.h"
#include "tests/game/scene/FigureJson.h"

namespace {

struct Walkers {
    vl::World world;
    vl::Camera2D cam;
    vl::SpriteBatcher batcher;
    int count = 0;
    double batchSeconds = 0;

    Walkers(int n, bool culled) {
        world.SetContentRoot(VL_CONTENT_DIR);
        vl::Graphics::SetContentRoot(VL_CONTENT_DIR);
        world.random.Seed(42);
        std::string objs =
            R"({"id":1,"name":"Main Camera","tag":"MainCamera","position":[0,0,-10],)"
            R"("components":[{"type":"Camera","orthographicSize":8}]})";
        const int rows = (n + 199) / 200;
        for (int i = 0; i < n; ++i) {
            // Rows of 200 across 120 units, centred on the camera.
            const float x = static_cast<float>(i % 200) * 0.6f - 60;
            const float y = (static_cast<float>(i / 200) - static_cast<float>(rows) / 2) * 0.5f;
            const int path = 50000000 + i;
            // Paths of 1.5 to 4 units, horizontal and vertical in turn.
            const float len = 1.5f + static_cast<float>(i % 6) * 0.5f;
            const std::string hi =
                i % 2 ? "[" + std::to_string(len) + ",0]" : "[0," + std::to_string(len) + "]";
            objs += R"(,{"name":"P","position":[)" + std::to_string(x) + "," + std::to_string(y) +
                    R"(,0],"components":[{"type":"LinePath","id":)" + std::to_string(path) +
                    R"(,"lowerPoint":[0,0],"higherPoint":)" + hi + "}]}";
            std::string figure = game::test::FigureJson(
                100 * (i + 1), "W", x + 0.01f, y + 0.01f,
                R"({"type":"CharacterWalker","path":{"ref":)" + std::to_string(path) +
                    R"(},"speed":)" + (i % 3 ? "0.6" : "-0.5") + "}");
            if (!culled) figure.replace(figure.find("CullCompletely"), 14, "AlwaysAnimate");
            objs += "," + figure;
        }
        cam.SetViewport(1280, 720);
        cam.SetOrthographicSize(8.0f);
        world.LoadSceneFromText("Walkers", R"({"objects":[)" + objs + "]}",
                                vl::LoadSceneMode::Single, "Walkers.json");
        count = static_cast<int>(world.FindObjectsOfType<game::CharacterWalker>().size());
        // Past the start-up frames, into the steady walk (first pauses and turns included).
        for (int i = 0; i < 120; ++i) Frame();
    }
    void Frame() {
        world.Step(1.0 / 60);
        vl::Graphics::SyncRenderers();
        const auto t0 = std::chrono::steady_clock::now();
        batcher.Build(vl::Graphics::Sprites(), cam, {1280, 720});
        batchSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
};

void BM_WalkerFrame(benchmark::State& state) {
    Walkers w(static_cast<int>(state.range(0)), state.range(1) != 0);
    w.batchSeconds = 0;
    for (auto _ : state) {
        w.Frame();
        benchmark::DoNotOptimize(w.batcher.Vertices().data());
    }
    state.counters["sort_batch_us"] =
        1e6 * w.batchSeconds / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["drawn"] = w.batcher.Stats().itemsDrawn;
    state.counters["walkers"] = w.count;
    state.counters["ns_per_walker"] =
        benchmark::Counter(static_cast<double>(w.count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WalkerFrame)
    ->ArgsProduct({{1000, 5000, 20000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
