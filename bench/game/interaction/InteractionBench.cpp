// A press on a crowded level: 5,000 colliders, 2,000 of them tappable, with ten overlapping
// objects under the press. Measured from the screen position to the last TriggerDown (the
// query through the main camera, the walk over the hits, every press), as the manager does it
// on the frame a press begins.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/World.h"
#include "engine/physics/Colliders2D.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderComponents.h"
#include "game/interaction/InteractionManager.h"

namespace {

class BenchTrigger : public game::TriggerBehaviour {
    VL_TYPE(BenchTrigger, game::TriggerBehaviour)
  public:
    int downs = 0;
    bool TriggerDown() override {
        ++downs;
        return true;
    }
};
VL_REGISTER_TYPE(BenchTrigger)

constexpr int kColliders = 5000;
constexpr int kTriggers = 2000;
constexpr int kStacked = 10;

void BM_PressOnCrowdedLevel(benchmark::State& state) {
    vl::Screen::SetSize(1280, 720);
    vl::World w;
    vl::GameObject* cam = w.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<vl::Camera>()->SetOrthographicSize(5);
    game::InteractionManager* m =
        w.CreateGameObject("Manager")->AddComponent<game::InteractionManager>();

    // The stack under the press first, then the rest of the level spread on a grid around it.
    int triggers = 0;
    for (int i = 0; i < kColliders; ++i) {
        vl::GameObject* go = w.CreateGameObject("Thing");
        const bool stacked = i < kStacked;
        const float x =
            stacked ? 0.02f * static_cast<float>(i) : -49.5f + static_cast<float>(i % 100);
        const float y = stacked ? 0.0f : -24.5f + static_cast<float>(i / 100);
        go->transform()->SetPosition({x, y, static_cast<float>(i % 7)});
        auto* box = go->AddComponent<vl::BoxCollider2D>();
        box->size = {0.8f, 0.8f};
        box->RefreshShape();
        if (triggers < kTriggers && (stacked || i % 3 == 0)) {
            go->AddComponent<BenchTrigger>();
            ++triggers;
        }
    }
    w.Step(1.0 / 60.0);
    const vl::Vec2 press = vl::Camera::main()->WorldToScreenPoint({0.09f, 0, 0});

    for (auto _ : state) {
        m->triggered.clear();
        m->triggersOnDown.clear();
        m->CheckTriggerDown(press);
        benchmark::DoNotOptimize(m->triggersOnDown.data());
    }
    if (m->hitCount != kStacked || static_cast<int>(m->triggersOnDown.size()) != kStacked)
        state.SkipWithError(("the press reached " + std::to_string(m->hitCount) + " hits, " +
                             std::to_string(m->triggersOnDown.size()) + " triggers")
                                .c_str());
    state.counters["hits"] = m->hitCount;
}
BENCHMARK(BM_PressOnCrowdedLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
