// A frame of a scene under the white cover while it clears: the fade's update and the cover
// it draws, with the sound volume following, as every scene does for its first half second.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "game/ui/ScreenFade.h"

namespace {

void BM_FadeFrame(benchmark::State& state) {
    vl::Screen::SetSize(1280, 720);
    vl::World w;
    auto* fade = w.CreateGameObject("Fade")->AddComponent<game::ScreenFade>();
    w.Step(1.0 / 60.0);
    for (auto _ : state) {
        // Keep it fading: the cover starts again whenever it has cleared.
        if (!fade->isFading) game::ScreenFade::RedoFadeOut();
        w.Step(1.0 / 60.0);
    }
}
BENCHMARK(BM_FadeFrame);

}  // namespace
