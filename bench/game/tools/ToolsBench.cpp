// The static helpers the per-frame components call most: shuffling a frame list (the
// no-repeat shuffle of the animators) and the closest point on a segment (paths, sliders).
#include <benchmark/benchmark.h>

#include <numeric>
#include <vector>

#include "game/tools/ListTools.h"
#include "game/tools/MathVector.h"

namespace {

void BM_ShuffleFrameList(benchmark::State& state) {
    std::vector<int> frames(static_cast<size_t>(state.range(0)));
    std::iota(frames.begin(), frames.end(), 0);
    for (auto _ : state) {
        game::ListTools::Shuffle(frames);
        benchmark::DoNotOptimize(frames.data());
    }
}
BENCHMARK(BM_ShuffleFrameList)->Arg(8)->Arg(64);

void BM_ClosestPointOnSegment(benchmark::State& state) {
    vl::Vec2 p{0.3f, 2.0f};
    for (auto _ : state) {
        p.x += 0.001f;
        benchmark::DoNotOptimize(game::MathVector::ClosestPointOnLineSegment({-5, 0}, {5, 1}, p));
    }
}
BENCHMARK(BM_ClosestPointOnSegment);

}  // namespace
