// The check every tap makes before it vibrates: the player's switch and whether the device
// can vibrate at all (answered once on a phone, asked every time elsewhere).
#include <benchmark/benchmark.h>

#include "game/device/MobileVibrate.h"

namespace {

void BM_VibrationCheck(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(game::MobileVibrate::DeviceHasHapticVibration());
}
BENCHMARK(BM_VibrationCheck);

void BM_TapWithVibrationOff(benchmark::State& state) {
    game::MobileVibrate::enabled = false;
    for (auto _ : state) game::MobileVibrate::Tap();
    game::MobileVibrate::enabled = true;
}
BENCHMARK(BM_TapWithVibrationOff);

}  // namespace
