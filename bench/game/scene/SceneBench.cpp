// The choice a directional sprite makes every time its vehicle turns: the entry nearest
// counter-clockwise to the way of travel, over an eight-way sprite list.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/World.h"
#include "game/scene/DirectionalSpriteSwapper.h"

namespace {

void BM_DirectionalPick(benchmark::State& state) {
    vl::World w;
    auto* d = w.CreateGameObject("Bus")->AddComponent<game::DirectionalSpriteSwapper>();
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 0.785398f;
        d->sprites.push_back({{std::cos(a), std::sin(a)}, "", false});
    }
    float angle = 0;
    for (auto _ : state) {
        angle += 0.01f;
        benchmark::DoNotOptimize(d->PickFor({std::cos(angle), std::sin(angle)}));
    }
}
BENCHMARK(BM_DirectionalPick);

}  // namespace
