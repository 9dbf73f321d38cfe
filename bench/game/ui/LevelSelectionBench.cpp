// The level selection as shipped (seven theme cards, 32 level buttons with their pictures):
// from the scene load to its first laid-out frame, and a steady frame of the interface with
// its allocations.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Ui.h"
#include "engine/ui/Widgets.h"
#include "game/core/SaveGame.h"
#include "game/save/GamePrefs.h"
#include "game/ui/LevelSelectionButton.h"
#include "tests/testkit/AllocationCounter.h"

namespace {

struct Menu {
    Menu() {
        dir = std::filesystem::temp_directory_path() /
              ("vl-bench-levelselection-" + std::to_string(::getpid()));
        vl::Paths::SetDataDir((dir / "data").string());
        prefs = std::make_unique<vl::Prefs>((dir / "config").string());
        game::GamePrefs::UseStore(prefs.get());
        vl::Screen::SetSize(1280, 720);
        w.SetContentRoot(VL_CONTENT_DIR);
        vl::UiText::Get().Load(VL_CONTENT_DIR);
        w.LoadSceneList();
        vl::Input::Actions().LoadFile(VL_CONTENT_DIR "/input/bindings.json");  // as the app does
    }
    ~Menu() {
        game::GamePrefs::UseStore(nullptr);
        game::SaveGame::DropInstance();
        vl::Paths::SetDataDir("");
        std::filesystem::remove_all(dir);
    }
    void Frame() {
        w.Step(1.0 / 60.0);
        vl::UiSystem::Sync();
    }
    std::filesystem::path dir;
    std::unique_ptr<vl::Prefs> prefs;
    vl::World w;
};

void BM_LevelSelectionLoadToFirstFrame(benchmark::State& state) {
    Menu m;
    // Warm: the art, fonts and save data are loaded once before timing.
    m.w.LoadSceneImmediate("Menu-LevelSelection");
    m.Frame();
    for (auto _ : state) {
        m.w.LoadSceneImmediate("Menu-LevelSelection");
        m.Frame();
    }
    state.counters["buttons"] =
        static_cast<double>(m.w.FindObjectsOfType<game::LevelSelectionButton>(true).size());
}
BENCHMARK(BM_LevelSelectionLoadToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_LevelSelectionSteadyFrame(benchmark::State& state) {
    Menu m;
    m.w.LoadSceneImmediate("Menu-LevelSelection");
    for (int i = 0; i < 60; ++i) m.Frame();  // past the opening cover
    long allocs = 0, frames = 0;
    for (auto _ : state) {
        vl::test::CountAllocations count;
        m.Frame();
        allocs += count.Count();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocs) / static_cast<double>(frames ? frames : 1);
    if (allocs != 0) state.SkipWithError("a steady frame allocated");
}
BENCHMARK(BM_LevelSelectionSteadyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
