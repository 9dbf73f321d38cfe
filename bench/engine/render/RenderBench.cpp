#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Renderer.h"
#include "engine/render/SpriteBatcher.h"
#include "engine/render/Window.h"

// Counts heap allocations so that the per-frame figure can be reported next to the time.
#include "tests/testkit/AllocationCounter.h"

namespace vl {
namespace {

struct Scene {
    SortingLayers layers = SortingLayers::Load(VL_CONTENT_DIR "/render/sorting-layers.json");
    SpriteWorld world{&layers};
    std::vector<SpriteHandle> handles;
};

// Scenery on one atlas, characters on another, spread over the view, like a level.
void Fill(Scene& s, int count, const std::shared_ptr<const Sprite>& a,
          const std::shared_ptr<const Sprite>& b, float halfWidth, float halfHeight) {
    for (int i = 0; i < count; ++i) {
        SpriteItem it;
        const bool character = i % 3 == 0;
        it.sprite = character ? b : a;
        it.sortingLayer = character ? s.layers.IdOf("Characters") : 0;
        const float x = ((i * 37) % 1000) / 1000.0f * 2.0f * halfWidth - halfWidth;
        const float y = ((i * 91) % 997) / 997.0f * 2.0f * halfHeight - halfHeight;
        it.sortingOrder = static_cast<int>(y * -100.0f);
        it.world = glm::translate(glm::mat4(1.0f), {x, y, 0.0f});
        s.handles.push_back(s.world.Create(it));
    }
}

std::shared_ptr<const Sprite> TestSprite(const char* name) {
    auto sp = std::make_shared<Sprite>();
    sp->texture = Texture::FromPixels(name, 64, 64, TextureFormat::RGBA8);
    sp->rect = {0, 0, 32, 32};
    sp->pixelsPerUnit = 32.0f;
    return sp;
}

// 0: nothing changes and the frame only culls and batches; 1: every item changes its
// order each frame (the worst case: a full re-sort); 2: a tenth of the items, a different
// tenth each frame, change their order and move (a living level).
void BM_SortAndBatch10k(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    Scene s;
    Fill(s, 10000, TestSprite("scenery"), TestSprite("characters"), 8.0f, 4.5f);
    Camera2D cam;
    cam.SetViewport(1280, 720);
    cam.SetOrthographicSize(5.0f);
    SpriteBatcher batcher;
    batcher.Build(s.world, cam, {1280, 720});
    batcher.Build(s.world, cam, {1280, 720});
    int frame = 0;
    vl::test::CountAllocations count;
    for (auto _ : state) {
        if (mode != 0) {
            ++frame;
            const std::size_t step = mode == 1 ? 1 : 10;
            for (std::size_t i = frame % step; i < s.handles.size(); i += step) {
                SpriteItem* it = s.world.Get(s.handles[i]);
                it->sortingOrder = static_cast<int>((i * 7919 + frame * 13) % 2000);
                it->world[3].x += (frame % 2 ? 0.01f : -0.01f);
            }
        }
        batcher.Build(s.world, cam, {1280, 720});
        benchmark::DoNotOptimize(batcher.Vertices().data());
    }
    state.counters["drawCalls"] = batcher.Stats().drawCalls;
    state.counters["allocsPerFrame"] =
        static_cast<double>(count.Count()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SortAndBatch10k)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A full 1280 x 720 frame of 2,000 demo-art sprites through the software rasteriser,
// with the full-screen pass the game always runs.
void BM_SoftwareFrame2000(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowDesc d;
    d.width = 1280;
    d.height = 720;
    d.hidden = true;
    d.vsync = false;
    auto window = Window::Create(d);
    std::unique_ptr<Renderer> renderer =
        window ? Renderer::Create(VL_CONTENT_DIR "/shaders") : nullptr;
    if (!renderer) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    auto target = RenderTarget::Create(1280, 720);
    {
        AssetCache cache(VL_CONTENT_DIR);
        Scene s;
        Fill(s, 2000, cache.GetSprite("art/demo.png#Tree_0"), cache.GetSprite("art/demo.png#Bird"),
             8.0f, 4.5f);
        auto sky = cache.GetSprite("art/demo.png#Sky");
        SpriteItem back;
        back.sprite = sky;
        back.sortingLayer = s.layers.IdOf("Background");
        back.world = glm::scale(glm::mat4(1.0f), {5.0f, 5.0f, 1.0f});
        s.world.Create(back);
        Camera2D cam;
        auto pass = renderer->CreateMaterial("passthrough");
        for (auto _ : state) {
            renderer->Render(s.world, cam, {1280, 720}, target.get(), pass.get());
            benchmark::DoNotOptimize(target->ReadPixel(640, 360));  // waits for the frame
        }
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
        state.counters["drawCalls"] = renderer->LastFrame().drawCalls;
        target.reset();
        renderer.reset();
    }
}
BENCHMARK(BM_SoftwareFrame2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vl
