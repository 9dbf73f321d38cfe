// The save records at a size no real run reaches: 10,000 targets. Looking one up by its key,
// and writing and reading the whole targets file, stay linear in the records.
#include <benchmark/benchmark.h>

#include <string>

#include "game/save/SaveFields.h"
#include "game/save/SaveRecords.h"

namespace {

game::FindableDataContainer Targets(int n) {
    game::FindableDataContainer c;
    for (int i = 0; i < n; ++i)
        c.AddFindableData({"Level" + std::to_string(i % 32), "One", "T" + std::to_string(i)});
    return c;
}

void BM_TargetLookupByKey(benchmark::State& state) {
    const game::FindableDataContainer c = Targets(static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        const int k = i++ % static_cast<int>(state.range(0));
        benchmark::DoNotOptimize(
            c.HasFindableData("Level" + std::to_string(k % 32), "T" + std::to_string(k)));
    }
}
BENCHMARK(BM_TargetLookupByKey)->Arg(100)->Arg(10000);

void BM_TargetsFileRoundTrip(benchmark::State& state) {
    const game::FindableDataContainer c = Targets(static_cast<int>(state.range(0)));
    std::string error;
    for (auto _ : state) {
        const std::string text = game::SaveFields::ToJson(c);
        benchmark::DoNotOptimize(game::SaveFields::FindablesFromJson(text, error));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TargetsFileRoundTrip)->Arg(1000)->Arg(10000);

}  // namespace
