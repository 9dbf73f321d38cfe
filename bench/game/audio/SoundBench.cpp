// Cost of playing a world sound by name, and proof that the steady state allocates nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioComponents.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/audio/SoundManager.h"

#include "tests/testkit/AllocationCounter.h"

namespace {

// Four names a frame (each plays: one per name per frame), then the frame ends.
void BM_PlayWorldSoundByName(benchmark::State& state) {
    vl::Log::SetEcho(false);
    vl::Audio::Reset();
    vl::Audio::Mixer().Open(vl::AudioOutput::Manual);
    vl::World world;
    world.SetContentRoot(VL_CONTENT_DIR);
    world.LoadSceneFromText(
        "Bench",
        R"({"objects":[{"name":"Sounds","components":[{"type":"SoundResource","mixer":"audio/mixer.json",)"
        R"("sounds":["audio/sounds/Tap.wav","audio/sounds/Pop.wav","audio/sounds/Click.wav",)"
        R"("audio/sounds/Hallo.wav","audio/sounds/Hallo2.wav","audio/sounds/Wow.wav"]}]}]})");
    const game::Sound sounds[4] = {game::Sound("Tap", false), game::Sound("Pop"),
                                   game::Sound("PlaceholderHallo"), game::Sound("Click", false)};
    auto frame = [&](int i) {
        for (const auto& s : sounds)
            game::SoundManager::PlaySound(s, {static_cast<float>(i % 7), 0, 0}, (i & 1) != 0);
    };
    // Warm-up: fill the lists of sounds in flight to their steady size.
    for (int i = 0; i < 600; ++i) {
        frame(i);
        world.Step(1.0 / 60.0);
    }
    long allocs = 0;
    long plays = 0;
    int i = 0;
    for (auto _ : state) {
        vl::test::CountAllocations count;
        frame(i++);
        allocs += count.Count();
        plays += 4;
        state.PauseTiming();
        world.Step(1.0 / 60.0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(plays);
    state.counters["allocs_per_play"] = static_cast<double>(allocs) / static_cast<double>(plays);
    vl::Audio::Reset();
}
BENCHMARK(BM_PlayWorldSoundByName);

}  // namespace
