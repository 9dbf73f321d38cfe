// The living frame: N inhabitants walking back and forth along a line, each a sprite renderer
// whose depth order follows its y, through every stage a rendered frame runs (motion,
// transform, sprite sync, depth order, sort, cull, batch). The per walker-frame figure is
// the frame time divided by N (the "ns_per_walker" counter).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SpriteBatcher.h"

namespace vl::bench {

class BenchWalker : public Behaviour {
    VL_TYPE(BenchWalker, Behaviour)
  public:
    Vec3 a{0.0f}, b{0.0f};
    float speed = 1.0f;
    float t = 0.0f;
    float dir = 1.0f;
    SpriteRenderer* renderer = nullptr;

    void Update() override {
        const float length = glm::length(b - a);
        t += dir * speed * 0.016666f / (length > 0.0f ? length : 1.0f);
        if (t > 1.0f) {
            t = 1.0f;
            dir = -1.0f;
        } else if (t < 0.0f) {
            t = 0.0f;
            dir = 1.0f;
        }
        const Vec3 p = a + (b - a) * t;
        transform()->SetLocalPosition(p);
        renderer->SetSortingOrder(static_cast<int>(std::clamp(-100.0f * p.y, -4000.0f, 4000.0f)));
    }
};

namespace {

std::shared_ptr<const Sprite> WalkerSprite() {
    auto sp = std::make_shared<Sprite>();
    sp->texture = Texture::FromPixels("walkers", 64, 64, TextureFormat::RGBA8);
    sp->rect = {0, 0, 32, 32};
    sp->pixelsPerUnit = 64.0f;
    return sp;
}

// Walkers over a 40 x 30 unit level; the camera shows 17.8 x 10 of it, so most are culled,
// as in a level seen closer up.
void BM_WalkerFrame(benchmark::State& state) {
    Log::SetEcho(false);
    const int n = static_cast<int>(state.range(0));
    World w;
    auto sprite = WalkerSprite();
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> ux(-20.0f, 20.0f), uy(-15.0f, 15.0f), dx(-3.0f, 3.0f),
        dy(-2.0f, 2.0f), sp(0.2f, 0.6f);
    for (int i = 0; i < n; ++i) {
        GameObject* go = w.CreateGameObject("Walker");
        go->SetActive(false);
        auto* r = go->AddComponent<SpriteRenderer>();
        r->SetSprite(sprite);
        r->sortingLayerName = "Default";
        auto* wk = go->AddComponent<BenchWalker>();
        wk->a = {ux(rng), uy(rng), 0.0f};
        wk->b = wk->a + Vec3(dx(rng), dy(rng), 0.0f);
        wk->speed = sp(rng);
        wk->renderer = r;
        go->SetActive(true);
    }
    Camera2D cam;
    cam.SetViewport(1280, 720);
    cam.SetOrthographicSize(5.0f);
    SpriteBatcher batcher;
    auto frame = [&] {
        w.Step(1.0 / 60);
        Graphics::SyncRenderers();
        batcher.Build(Graphics::Sprites(), cam, {1280, 720});
    };
    for (int i = 0; i < 3; ++i) frame();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(batcher.Vertices().data());
    }
    state.counters["ns_per_walker"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["drawn"] = batcher.Stats().itemsDrawn;
    state.counters["culled"] = batcher.Stats().itemsCulled;
}
BENCHMARK(BM_WalkerFrame)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vl::bench
