// The save records at sizes no real run reaches. Start-up with large save files: loading the targets and level records and the start-up
// repair, against the number of target records; and reading a record crafted with very many
// members. Both must grow about linearly (n log n at worst) with their input.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/Paths.h"
#include "game/core/LevelManager.h"
#include "game/core/SaveGame.h"
#include "game/save/SaveFields.h"
#include "game/save/SaveRecords.h"

namespace {

namespace fs = std::filesystem;

// Times the save layer at growing input sizes, from a whole start-up down to single lookups and a
// JSON round trip. The start-up case goes through real files: a temporary folder becomes the data
// directory, generated target and session records are written there, and the save instance is
// dropped and built again on every iteration. The other cases build their input in memory before
// the timed loop. The folder has to exist before the records are written and must outlive the last
// save access, because its destructor deletes it.
struct TempData {
    fs::path dir;
    TempData() {
        // mkdtemp overwrites the trailing X characters in place, so the template has to be a
        // writable string, not a literal.
        std::string tmpl = (fs::temp_directory_path() / "vl-save-bench-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        vl::Paths::SetDataDir((dir / "data").string());
        vl::Paths::SetConfigDir((dir / "config").string());
        // An ofstream creates a file but not its parent folder, so WriteSave depends on this one
        // being there.
        fs::create_directories(dir / "data");
    }
    ~TempData() { fs::remove_all(dir); }
};

// Targets spread over the 32 levels, every level with a record.
void WriteSave(const fs::path& data, int targets) {
    std::ofstream t(data / "targets.data");
    t << "{\"findableData\":[";
    for (int i = 0; i < targets; ++i) {
        const auto level = game::LevelManager::levelSequence[size_t(i) % 32];
        t << (i ? "," : "") << "{\"level\":\"" << level << "\",\"setString\":\"One\",\"name\":\"T"
          << i << "\",\"found\":" << (i % 3 == 0 ? "true" : "false") << "}";
    }
    t << "]}\n";
    std::ofstream s(data / "sessions.data");
    s << "{\"lastLevelName\":\"Farm\",\"lastLevelSet\":\"One\",\"lastResetTime\":0,"
         "\"levelSessions\":[";
    for (size_t i = 0; i < 32; ++i)
        s << (i ? "," : "") << "{\"level\":\"" << game::LevelManager::levelSequence[i]
          << "\",\"unlocked\":true}";
    s << "]}\n";
}

// The lookup loop steps by 32 because WriteSave gives every 32nd target to the first level, so
// each name asked for has a record: with n = 100 it asks for T0, T32, T64 and T96. The number of
// lookups grows with n, so a lookup that scanned all records would show up as quadratic growth.
void BM_StartUpWithTargets(benchmark::State& state) {
    TempData temp;
    const int n = int(state.range(0));
    WriteSave(temp.dir / "data", n);
    for (auto _ : state) {
        game::SaveGame::DropInstance();
        game::SaveGame::instance();
        game::SaveGame::VerifyLevels();
        benchmark::DoNotOptimize(
            game::SaveGame::GetFindablesFoundCount("Farm", game::TargetSet::One));
        // Every target asks for its record once when its level loads.
        for (int i = 0; i < n; i += 32)
            benchmark::DoNotOptimize(game::SaveGame::HasFindableData(
                game::LevelManager::levelSequence[0], "T" + std::to_string(i)));
    }
    // Dropped here, before the temporary folder is removed at the end of the scope.
    game::SaveGame::DropInstance();
    state.SetComplexityN(n);
}
BENCHMARK(BM_StartUpWithTargets)
    ->RangeMultiplier(10)
    ->Range(100, 100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_ReadRecordWithManyMembers(benchmark::State& state) {
    const int n = int(state.range(0));
    std::string text = "{\"levelSessions\":[{\"level\":\"Farm\"";
    for (int i = 0; i < n; ++i) text += ",\"k" + std::to_string(i) + "\":" + std::to_string(i);
    text += "}]}";
    for (auto _ : state) {
        std::string error;
        auto c = game::SaveFields::SessionsFromJson(text, error);
        benchmark::DoNotOptimize(c);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetComplexityN(n);
}
// The steps between the ends are powers of four, not multiples of 625: the sizes run 625, 1024,
// 4096, 16384, 40000.
BENCHMARK(BM_ReadRecordWithManyMembers)
    ->RangeMultiplier(4)
    ->Range(625, 40'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

game::FindableDataContainer Targets(int n) {
    game::FindableDataContainer c;
    for (int i = 0; i < n; ++i)
        c.AddFindableData({"Level" + std::to_string(i % 32), "One", "T" + std::to_string(i)});
    return c;
}

// The key is rebuilt by the same rule as in Targets, so every lookup is a hit: k = 33 asks for
// Level1 and T33. Building the two strings is part of the measured time.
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
