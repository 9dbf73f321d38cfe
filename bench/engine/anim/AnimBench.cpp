// Animation benchmarks: a crowd of six-part characters each playing a looping clip (all on
// screen, and with culling when most are off screen), live particles stepped and batched,
// and the allocations of a steady frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SpriteBatcher.h"
#include "tests/testkit/AllocationCounter.h"

namespace vl::bench {
namespace {

// Six tracks, one per part: the body bobs, everything else swings; an event each pass
// (heard by the animator itself, which keeps its speed).
const char* kWalkClip = R"({"name": "Walk", "length": 1, "loop": true, "tracks": [
  {"path": "Body", "property": "position", "keys": [[0, [0, 0]], [0.5, [0, 0.1]], [1, [0, 0]]]},
  {"path": "Body/Head", "property": "rotation", "interpolation": "hermite",
   "keys": [[0, -5], [0.5, 5], [1, -5]]},
  {"path": "Body/ArmL", "property": "rotation", "keys": [[0, -30], [0.5, 30], [1, -30]]},
  {"path": "Body/ArmR", "property": "rotation", "keys": [[0, 30], [0.5, -30], [1, 30]]},
  {"path": "LegL", "property": "rotation", "interpolation": "hermite",
   "keys": [[0, -20], [0.25, 0], [0.5, 20], [0.75, 0], [1, -20]]},
  {"path": "LegR", "property": "rotation", "interpolation": "hermite",
   "keys": [[0, 20], [0.25, 0], [0.5, -20], [0.75, 0], [1, 20]]}],
  "events": [{"time": 0.5, "method": "SetSpeed", "arg": 1.0}]})";

// The same six parts faded instead of moved: what the step costs without Transform.
const char* kFadeClip = R"({"name": "Fade", "length": 1, "loop": true, "tracks": [
  {"path": "Body", "property": "alpha", "keys": [[0, 1], [0.5, 0.5], [1, 1]]},
  {"path": "Body/Head", "property": "alpha", "interpolation": "hermite", "keys": [[0, 1], [0.5, 0.5], [1, 1]]},
  {"path": "Body/ArmL", "property": "alpha", "keys": [[0, 1], [0.5, 0.5], [1, 1]]},
  {"path": "Body/ArmR", "property": "alpha", "keys": [[0, 1], [0.5, 0.5], [1, 1]]},
  {"path": "LegL", "property": "alpha", "interpolation": "hermite", "keys": [[0, 1], [0.5, 0.5], [1, 1]]},
  {"path": "LegR", "property": "alpha", "interpolation": "hermite", "keys": [[0, 1], [0.5, 0.5], [1, 1]]}]})";

struct Crowd {
    std::unique_ptr<World> world;
    std::vector<Animator*> animators;

    // `onScreen` of the `count` characters stand inside the camera's view; the rest far off.
    Crowd(int count, int onScreen, AnimatorCullingMode mode, const char* clip = kWalkClip) {
        Log::SetEcho(false);
        Screen::SetSize(1920, 1080);
        Graphics::RegisterTypes();
        AnimationSystem::RegisterTypes();
        world = std::make_unique<World>();
        ClipLibrary::Add("bench/walk.json", AnimationClip::FromText(clip, "bench/walk.json"));
        GameObject* cam = world->CreateGameObject("Cam");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->orthographicSize = 5;
        auto sprite = Graphics::Assets().Placeholder();
        for (int i = 0; i < count; ++i) {
            GameObject* root = world->CreateGameObject("Character");
            root->SetActive(false);
            const bool inside = i < onScreen;
            const float x = inside ? -8.0f + static_cast<float>(i % 16)
                                   : 1000.0f + static_cast<float>(i % 100) * 3;
            const float y =
                inside ? -4.0f + static_cast<float>((i / 16) % 8) : static_cast<float>(i / 100) * 3;
            root->transform()->SetPosition({x, y, 0});
            auto part = [&](const char* name, Transform* parent) {
                GameObject* go = world->CreateGameObject(name);
                go->transform()->SetParent(parent, false);
                go->AddComponent<SpriteRenderer>()->SetSprite(sprite);
                return go->transform();
            };
            Transform* body = part("Body", root->transform());
            part("Head", body);
            part("ArmL", body);
            part("ArmR", body);
            part("LegL", root->transform());
            part("LegR", root->transform());
            auto* a = root->AddComponent<Animator>();
            a->states.push_back({"Walk", "bench/walk.json", 1, "", "", ""});
            a->cullingMode = mode;
            root->SetActive(true);
            a->Play("Walk", -1, static_cast<float>(i % 97) / 97.0f);
            animators.push_back(a);
        }
        world->Step(0);
        world->Step(1.0 / 60);
    }
    ~Crowd() {
        world.reset();
        ClipLibrary::Clear();
    }
};

void BM_Animate10kCharacters(benchmark::State& state) {
    Crowd crowd(10000, 10000, AnimatorCullingMode::AlwaysAnimate);
    for (auto _ : state) AnimationSystem::Step(1.0f / 60);
    state.counters["characters"] = 10000;
    state.counters["tracks_per_frame"] = benchmark::Counter(
        60000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Animate10kCharacters)->Unit(benchmark::kMillisecond);

// The floor under the step: the same 60,000 part writes straight through Transform, with
// no clip, key search or binding in between.
void BM_TransformWritesFloor10k(benchmark::State& state) {
    Crowd crowd(10000, 10000, AnimatorCullingMode::AlwaysAnimate);
    std::vector<Transform*> parts;
    for (Animator* a : crowd.animators) {
        Transform* root = a->transform();
        for (Transform* c : root->children()) {
            parts.push_back(c);
            for (Transform* g : c->children()) parts.push_back(g);
        }
    }
    float angle = 0;
    for (auto _ : state) {
        angle += 0.01f;
        const Quat q(std::cos(angle), 0, 0, std::sin(angle));
        for (Transform* t : parts) t->SetLocalRotation(q);
    }
    state.counters["writes"] = static_cast<double>(parts.size());
}
BENCHMARK(BM_TransformWritesFloor10k)->Unit(benchmark::kMillisecond);

// Our side of the step alone: the same crowd, clip shape and key search, writing alphas.
void BM_Fade10kCharacters(benchmark::State& state) {
    Crowd crowd(10000, 10000, AnimatorCullingMode::AlwaysAnimate, kFadeClip);
    for (auto _ : state) AnimationSystem::Step(1.0f / 60);
}
BENCHMARK(BM_Fade10kCharacters)->Unit(benchmark::kMillisecond);

void BM_Animate10kCharactersCulled90(benchmark::State& state) {
    Crowd crowd(10000, 1000, AnimatorCullingMode::CullCompletely);
    for (auto _ : state) AnimationSystem::Step(1.0f / 60);
    int culled = 0;
    for (Animator* a : crowd.animators) culled += a->culled();
    state.counters["culled"] = culled;
}
BENCHMARK(BM_Animate10kCharactersCulled90)->Unit(benchmark::kMillisecond);

// A whole steady frame of the world (animation included) with 10,000 animated characters.
void BM_SteadyFrameAllocations10k(benchmark::State& state) {
    Crowd crowd(10000, 10000, AnimatorCullingMode::AlwaysAnimate);
    // A second and a half: every character has passed its event once (its first firing looks
    // the receivers up) and every cursor and buffer is warm.
    for (int i = 0; i < 90; ++i) crowd.world->Step(1.0 / 60);
    long allocs = 0;
    long frames = 0;
    for (auto _ : state) {
        vl::test::CountAllocations count;
        crowd.world->Step(1.0 / 60);
        allocs += count.Count();
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    if (allocs != 0) state.SkipWithError("a steady frame allocated");
}
BENCHMARK(BM_SteadyFrameAllocations10k)->Unit(benchmark::kMillisecond);

// 5,000 live particles (five emitters of 1,000) stepped, then sorted, culled and batched
// into vertices as a rendered frame does.
void BM_Particles5000StepAndBatch(benchmark::State& state) {
    Log::SetEcho(false);
    Screen::SetSize(1920, 1080);
    Graphics::RegisterTypes();
    AnimationSystem::RegisterTypes();
    auto world = std::make_unique<World>();
    std::vector<ParticleEmitter*> emitters;
    for (int i = 0; i < 5; ++i) {
        GameObject* go = world->CreateGameObject("Fx");
        go->SetActive(false);
        go->transform()->SetPosition({-6.0f + 3.0f * static_cast<float>(i), 0, 0});
        auto* e = go->AddComponent<ParticleEmitter>();
        e->maxParticles = 1000;
        e->rateOverTime = 200;
        e->startLifetime = {1000, 1000};
        // Slow enough that the cloud stays in view for the whole measurement.
        e->startSpeed = {0.0f, 0.01f};
        e->coneAngle = 360;
        e->rotationSpeed = {-30, 30};
        e->sizeOverLifetime = AnimationCurve::EaseInOut(0, 0.1f, 1, 0.3f);
        e->colorOverLifetime = AnimationCurve::Linear(0, 0, 1, 1);
        e->endColor = {1, 1, 1, 0};
        e->sprite = "art/demo.png#White";
        go->SetActive(true);
        e->Emit(1000);
        emitters.push_back(e);
    }
    world->Step(0);
    Camera2D cam;
    cam.position = {0, 0, -10};
    cam.SetOrthographicSize(5);
    cam.SetViewport(1920, 1080);
    SpriteBatcher batcher;
    batcher.Build(Graphics::Sprites(), cam, {1920, 1080});
    int live = 0;
    for (auto _ : state) {
        AnimationSystem::Step(1.0f / 60);
        batcher.Build(Graphics::Sprites(), cam, {1920, 1080});
        benchmark::DoNotOptimize(batcher.Vertices().data());
    }
    for (ParticleEmitter* e : emitters) live += e->particleCount();
    state.counters["live_particles"] = live;
    state.counters["quads"] = batcher.Stats().quads;
    world.reset();
}
BENCHMARK(BM_Particles5000StepAndBatch)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vl::bench
