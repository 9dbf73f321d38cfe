// What a find asks of the progression: how many finds are left before the next level opens,
// over a level's registered targets and their save records (twelve targets, the largest
// level's count), and the catalogue lookup every rule starts with.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/platform/Paths.h"
#include "game/core/LevelManager.h"
#include "game/core/SaveGame.h"
#include "game/core/TargetRegistry.h"

namespace {

class BenchTarget : public vl::Behaviour {
    VL_TYPE(BenchTarget, vl::Behaviour)
};
VL_REGISTER_TYPE(BenchTarget)

void BM_TargetsLeftForUnlock(benchmark::State& state) {
    vl::Paths::SetDataDir("/nonexistent-vorrelund-bench");  // nothing on disk: empty progress
    vl::World w;
    std::vector<vl::GameObject*> objects;
    for (int i = 0; i < 12; ++i) {
        vl::GameObject* go = w.CreateGameObject("T" + std::to_string(i));
        vl::Component* c = go->AddComponent<BenchTarget>();
        game::TargetRegistry::Add(*c, "Farm", go->name());
    }
    for (auto _ : state) benchmark::DoNotOptimize(game::TargetRegistry::TargetsLeftForUnlock());
    game::TargetRegistry::Clear();
    game::SaveGame::DropInstance();
}
BENCHMARK(BM_TargetsLeftForUnlock);

void BM_CatalogueIndexOf(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(game::LevelManager::IndexOf("FactoryPuzzle"));
}
BENCHMARK(BM_CatalogueIndexOf);

}  // namespace
