// A crowd of six-part figures from the shipped template, each playing its walk clip and
// re-sorted every frame by the bottom of its left leg, with the sprite sync of a rendered
// frame. The figures are moved along a line by the benchmark loop (one position write per
// figure, as a mover does).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/render/RenderComponents.h"
#include "game/scene/Character.h"

namespace {

struct Crowd {
    vl::World world;
    std::vector<vl::Transform*> movers;
    std::vector<float> speed;

    explicit Crowd(int n, bool culled) {
        world.SetContentRoot(VL_CONTENT_DIR);
        vl::Graphics::SetContentRoot(VL_CONTENT_DIR);
        std::string objs =
            R"({"id":1,"name":"Main Camera","tag":"MainCamera","position":[0,0,-10],)"
            R"("components":[{"type":"Camera","orthographicSize":8}]})";
        for (int i = 0; i < n; ++i) {
            // Spread over a field; with culling on, most stand outside the camera's view.
            const float x = static_cast<float>(i % 200) * 0.6f - 60;
            const float y = static_cast<float>(i / 200) * 0.5f - 25;
            objs += R"(,{"template":"templates/Character.json","id":)" + std::to_string(10 + i) +
                    R"(,"position":[)" + std::to_string(x) + "," + std::to_string(y) +
                    R"(,0],"overrides":[{"target":4,"fields":{"hasCustomAnimation":true,)"
                    R"("customAnimationName":")" +
                    (i % 2 ? "WalkRight" : "WalkLeft") +
                    R"("}},)"
                    R"({"target":3,"fields":{"cullingMode":")" +
                    (culled ? "CullCompletely" : "AlwaysAnimate") + R"("}}]})";
        }
        world.LoadSceneFromText("Crowd", R"({"objects":[)" + objs + "]}", vl::LoadSceneMode::Single,
                                "Crowd.json");
        world.Step(1.0 / 60);
        for (game::Character* c : world.FindObjectsOfType<game::Character>()) {
            movers.push_back(c->transform());
            speed.push_back(c->customAnimationName == "WalkRight" ? 0.2f : -0.2f);
        }
        Frame();
    }
    void Frame() {
        const float dt = 1.0f / 60;
        for (size_t i = 0; i < movers.size(); ++i) {
            vl::Vec3 p = movers[i]->position();
            p.x += speed[i] * dt;
            movers[i]->SetPosition(p);
        }
        world.Step(dt);
        vl::Graphics::SyncRenderers();
    }
};

void BM_CrowdFrame(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) crowd.Frame();
    state.counters["figures"] = static_cast<double>(crowd.movers.size());
    state.counters["ns_per_figure"] = benchmark::Counter(
        static_cast<double>(crowd.movers.size()) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrowdFrame)
    ->Args({2000, 0})
    ->Args({20000, 0})
    ->Args({20000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
