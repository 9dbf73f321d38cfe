// One frame of 1,000 motion components of the kinds a level keeps running, against the same
// frame with 1,000 bare objects (the frame loop's own cost).
#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "game/interaction/MoveOnSinus.h"
#include "game/interaction/MoveSimple.h"
#include "game/interaction/MovementLoop.h"
#include "game/interaction/PositionFollow.h"
#include "game/interaction/Rotator.h"
#include "game/interaction/Shaker.h"
#include "game/interaction/SlideManual.h"
#include "game/interaction/Stretcher.h"

namespace {

constexpr int kCount = 1000;

vl::Transform* AddMotion(vl::World& w, int i, vl::Transform* previous) {
    vl::GameObject* go = w.CreateGameObject("Mover");
    // Inactive while its fields are written, so creation sees the authored values.
    go->SetActive(false);
    go->transform()->SetPosition({static_cast<float>(i % 40), static_cast<float>(i / 40), 0});
    switch (i % 8) {
        case 0:
            go->AddComponent<game::Rotator>();
            break;
        case 1:
            go->AddComponent<game::Rotator>()->sineAngle = 30;
            break;
        case 2:
            go->AddComponent<game::MoveOnSinus>();
            break;
        case 3:
            go->AddComponent<game::MovementLoop>();
            break;
        case 4:
            go->AddComponent<game::Stretcher>();
            break;
        case 5:
            go->AddComponent<game::Shaker>();
            break;
        case 6: {
            auto* s = go->AddComponent<game::SlideManual>();
            s->point1Green = {1, 0};
            break;
        }
        default:
            go->AddComponent<game::PositionFollow>()->meFollowObject = previous;
            go->AddComponent<game::MoveSimple>();
            break;
    }
    go->SetActive(true);
    return go->transform();
}

void BM_MotionFrame(benchmark::State& state) {
    vl::World w;
    vl::Transform* previous = nullptr;
    std::vector<game::SlideManual*> sliders;
    for (int i = 0; i < kCount; ++i) previous = AddMotion(w, i, previous);
    w.Step(1.0 / 60);  // every component started
    for (auto* s : w.FindObjectsOfType<game::SlideManual>()) sliders.push_back(s);
    for (auto _ : state) {
        // Sliders pushed every frame, as by a held drag.
        for (game::SlideManual* s : sliders) s->ChangeValue(0.5f);
        w.Step(1.0 / 60);
    }
    state.counters["components"] = kCount;
}
BENCHMARK(BM_MotionFrame)->Unit(benchmark::kMicrosecond);

void BM_BareFrame(benchmark::State& state) {
    vl::World w;
    for (int i = 0; i < kCount; ++i) w.CreateGameObject("Bare");
    w.Step(1.0 / 60);
    for (auto _ : state) w.Step(1.0 / 60);
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
