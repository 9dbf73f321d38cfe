// The sound manager's distance-muting pass over 64 ambient beds, 8 of them within hearing of
// the camera, on the frames it runs (every frame examines one of three slots).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/audio/AmbientSource.h"
#include "game/audio/SoundManager.h"
#include "game/core/CameraStatics.h"

namespace {

void BM_AmbientMutingPass(benchmark::State& state) {
    vl::Log::SetEcho(false);
    vl::Audio::Reset();
    vl::Audio::Mixer().Open(vl::AudioOutput::Manual);
    game::SoundManager::ambientSources.clear();
    game::CameraStatics::controllerExists = true;
    game::CameraStatics::cameraPosition = {0, 0, -10};
    vl::World world;
    world.SetContentRoot(VL_CONTENT_DIR);
    std::string scene =
        R"({"objects":[{"name":"Sounds","components":[{"type":"SoundResource","mixer":"audio/mixer.json",)"
        R"("sounds":["audio/sounds/AmbientJungle.ogg"]}]})";
    for (int i = 0; i < 64; ++i) {
        // Eight beds near the camera, the rest spread far beyond their 20-unit reach.
        const float x = i < 8 ? static_cast<float>(i) : 100.0f + 10.0f * static_cast<float>(i);
        scene +=
            R"(,{"name":"Bed)" + std::to_string(i) + R"(","position":[)" + std::to_string(x) +
            R"(,0,0],"components":[{"type":"AudioSource","outputGroup":"SpacialAmbient","maxDistance":20},)"
            R"({"type":"AmbientSource","maxTimeBetweenPlays":0,"sound":{"name":"AmbientJungle","playAny":false}}]})";
    }
    scene += "]}";
    world.LoadSceneFromText("Bench", scene);
    for (int i = 0; i < 6; ++i) world.Step(1.0 / 60.0);
    game::SoundManager* m = game::SoundManager::instance();
    for (auto _ : state) m->Update();
    state.counters["sources"] = static_cast<double>(game::SoundManager::ambientSources.size());
    game::SoundManager::ambientSources.clear();
    game::CameraStatics::controllerExists = false;
    vl::Audio::Reset();
}
BENCHMARK(BM_AmbientMutingPass);

}  // namespace
