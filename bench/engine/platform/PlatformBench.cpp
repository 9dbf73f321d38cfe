#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Vibration.h"

namespace {

std::string ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vl-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? pattern : std::string(".");
}

// Preference reads happen every frame in some components (brightness, sensitivity).
void BM_PrefsGetFloat(benchmark::State& state) {
    std::string dir = ScratchDir();
    vl::Prefs prefs(dir);
    for (int i = 0; i < 20; ++i) prefs.SetInt("Key" + std::to_string(i), i);
    prefs.SetFloat("ScrollSensitivity", 0.2f);
    for (auto _ : state) benchmark::DoNotOptimize(prefs.GetFloat("ScrollSensitivity", 0.1f));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsGetFloat);

// A save of a typical store on pause: serialise, write, two fsyncs, rename.
void BM_PrefsSave(benchmark::State& state) {
    std::string dir = ScratchDir();
    vl::Prefs prefs(dir);
    for (int i = 0; i < 20; ++i) prefs.SetInt("Key" + std::to_string(i), i);
    int n = 0;
    for (auto _ : state) {
        prefs.SetInt("Counter", ++n);
        benchmark::DoNotOptimize(prefs.Save());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsSave)->Unit(benchmark::kMicrosecond);

// The save files are written after every find; this is the cost of one 8 KiB file.
void BM_WriteFileAtomic(benchmark::State& state) {
    std::string dir = ScratchDir();
    std::string bytes(static_cast<size_t>(state.range(0)), 'x');
    for (auto _ : state) benchmark::DoNotOptimize(vl::WriteFileAtomic(dir + "/f", bytes));
    state.SetBytesProcessed(state.iterations() * state.range(0));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteFileAtomic)->Arg(8 << 10)->Unit(benchmark::kMicrosecond);

// Called every frame; idle most of the time, stepping a pattern otherwise.
void BM_VibrationUpdate(benchmark::State& state) {
    vl::Vibration vib;
    vib.SetRumbleSink([](const vl::RumbleCommand&) {});
    if (state.range(0) != 0) vib.Vibrate({0, 10, 10}, {}, 1);
    for (auto _ : state) vib.Update(0.016);
}
BENCHMARK(BM_VibrationUpdate)->Arg(0)->Arg(1);

}  // namespace
