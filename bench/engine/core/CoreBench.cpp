// Frame-loop costs: update dispatch, routine resumption, scene loading, instantiate, and the
// allocation count of a steady-state frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include "tests/testkit/AllocationCounter.h"

namespace vl::bench {

// Its Update does almost nothing, so BM_UpdateDispatch times the engine's dispatch and not the
// component.
class Ticker : public Behaviour {
    VL_TYPE(Ticker, Behaviour)
  public:
    int n = 0;
    void Update() override { ++n; }
};

// Small but real work: each Update reads the local position and writes it back through Transform.
// The move is per frame, with no regard to frame time.
class Walker : public Behaviour {
    VL_TYPE(Walker, Behaviour)
  public:
    float speed = 1;
    static void Reflect(TypeBuilder<Walker>& b) { b.Field("speed", &Walker::speed); }
    void Update() override {
        Vec3 p = transform()->localPosition();
        p.x += speed * 0.001f;
        transform()->SetLocalPosition(p);
    }
};

// Has no Update. It hosts routines, and its four fields of different kinds give scene loading and
// Instantiate more than plain floats to handle.
class Sleeper : public Behaviour {
    VL_TYPE(Sleeper, Behaviour)
  public:
    double wait = 0;
    float tag = 0;
    std::string label;
    Ref<GameObject> friendRef;
    static void Reflect(TypeBuilder<Sleeper>& b) {
        // BigScene writes these names as keys, so a rename here needs one there; "tag" is the one
        // it leaves out.
        b.Field("wait", &Sleeper::wait).Field("tag", &Sleeper::tag).Field("label", &Sleeper::label);
        b.Field("friend", &Sleeper::friendRef);
    }
    // Neither routine here ends by itself: it waits again after each wake, so the number of live
    // routines stays as started.
    Routine Loop(double s) {
        for (;;) co_await WaitSeconds{s};
    }
    Routine EveryFrame() {
        for (;;) co_await WaitNextFrame{};
    }
};

static void Quiet() {
    Log::SetEcho(false);
}

static void BM_UpdateDispatch(benchmark::State& state) {
    Quiet();
    World w;
    const int n = static_cast<int>(state.range(0));
    // Ten tickers to an object: 10000 gives 1000 objects. Keep n a multiple of 10, or the item
    // count would exceed the components made.
    for (int i = 0; i < n / 10; ++i) {
        GameObject* go = w.CreateGameObject("o");
        for (int k = 0; k < 10; ++k) go->AddComponent<Ticker>();
    }
    // Keeps first-frame work out of the timed loop.
    w.Step(1.0 / 60);
    for (auto _ : state) w.Step(1.0 / 60);
    // items_per_second: 1e9 / it is the cost per component in ns.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

static void BM_ResumeRoutinesEveryFrame(benchmark::State& state) {
    Quiet();
    World w;
    GameObject* go = w.CreateGameObject("o");
    auto* s = go->AddComponent<Sleeper>();
    for (int i = 0; i < state.range(0); ++i) s->StartRoutine(s->EveryFrame());
    w.Step(1.0 / 60);
    for (auto _ : state) w.Step(1.0 / 60);
}
BENCHMARK(BM_ResumeRoutinesEveryFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

static void BM_RoutinesNotDue(benchmark::State& state) {
    Quiet();
    World w;
    GameObject* go = w.CreateGameObject("o");
    auto* s = go->AddComponent<Sleeper>();
    // A wait of 1e6 s is 60 million frames at this step, so in practice none comes due and the
    // loop times idle routines.
    for (int i = 0; i < state.range(0); ++i) s->StartRoutine(s->Loop(1e6));
    w.Step(1.0 / 60);
    for (auto _ : state) w.Step(1.0 / 60);
}
// The run with 0 routines is the baseline to subtract.
BENCHMARK(BM_RoutinesNotDue)->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond);

static std::string BigScene(int objects) {
    std::string s = "{\"objects\":[";
    for (int i = 0; i < objects; ++i) {
        if (i) s += ",";
        // Four ids per object, its own and one for each of three components: i = 2 takes 9 to 12
        // and i = 3 starts at 13, so none repeat. Object 0 gets id 1, the target of every
        // "friend".
        const int id = i * 4 + 1;
        s += "{\"id\":" + std::to_string(id) + ",\"name\":\"Obj" + std::to_string(i) +
             "\",\"position\":[" + std::to_string(i % 100) + "," + std::to_string(i / 100) +
             ",0],\"components\":[{\"type\":\"Walker\",\"id\":" + std::to_string(id + 1) +
             ",\"speed\":1.5},{\"type\":\"Sleeper\",\"id\":" + std::to_string(id + 2) +
             ",\"wait\":0.5,\"label\":\"x\",\"friend\":{\"ref\":1}},{\"type\":\"Ticker\",\"id\":" +
             std::to_string(id + 3) + "}]}";
    }
    return s + "]}";
}

static void BM_LoadScene10k(benchmark::State& state) {
    Quiet();
    Walker::StaticType();
    Sleeper::StaticType();
    Ticker::StaticType();
    const std::string text = BigScene(10000);
    World w;
    for (auto _ : state) {
        Scene* sc = w.LoadSceneFromText("Big", text, LoadSceneMode::Single);
        benchmark::DoNotOptimize(sc);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadScene10k)->Unit(benchmark::kMillisecond)->Iterations(5);

// The streaming parse alone (what the loader's checking pass does, building nothing), to
// show how the load time splits.
static void BM_ParseScene10k(benchmark::State& state) {
    const std::string text = BigScene(10000);
    for (auto _ : state) {
        bool ok = Json::accept(text);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_ParseScene10k)->Unit(benchmark::kMillisecond)->Iterations(5);

// For comparison: parsing into a document tree and freeing it, which the loader no longer
// does.
static void BM_ParseScene10kTree(benchmark::State& state) {
    const std::string text = BigScene(10000);
    for (auto _ : state) {
        Json j = Json::parse(text);
        benchmark::DoNotOptimize(j);
    }
}
BENCHMARK(BM_ParseScene10kTree)->Unit(benchmark::kMillisecond)->Iterations(5);

// The path of an object at the bottom of a deep chain (every warning about it names it):
// linear in the depth.
static void BM_PathOfDeepObject(benchmark::State& state) {
    Quiet();
    World w;
    GameObject* leaf = w.CreateGameObject("n");
    // Starts at 1 because the first object counts: 1000 gives a chain of 1000.
    for (int i = 1; i < state.range(0); ++i) {
        GameObject* child = w.CreateGameObject("n");
        child->transform()->SetParent(leaf->transform(), false);
        leaf = child;
    }
    for (auto _ : state) {
        std::string p = leaf->Path();
        benchmark::DoNotOptimize(p.data());
    }
}
// With a linear cost the 4000 run takes about four times as long as the 1000 run.
BENCHMARK(BM_PathOfDeepObject)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

static void BM_Instantiate50(benchmark::State& state) {
    Quiet();
    World w;
    GameObject* root = w.CreateGameObject("Template");
    root->SetActive(false);  // a prototype: copies are activated, the original stays asleep
    GameObject* parent = root;
    for (int i = 1; i < 50; ++i) {
        GameObject* go = w.CreateGameObject("part" + std::to_string(i));
        // Every fifth part hangs from the root again, the others from the part before: 1 to 4 form
        // one chain, 5 to 9 the next. The template is thus both deep and broad.
        go->transform()->SetParent((i % 5 == 0 ? root : parent)->transform());
        go->AddComponent<Walker>();
        auto* s = go->AddComponent<Sleeper>();
        // The target lies inside the tree being copied, so Instantiate meets internal references
        // as well as plain values.
        s->friendRef = root;
        parent = go;
    }
    int count = 0;
    for (auto _ : state) {
        GameObject* c = w.Instantiate(root);
        benchmark::DoNotOptimize(c);
        // Destroyed copies pile up until a step, so one runs every 256 copies, outside the timing.
        // The step at copy 512 frees copies 256 to 511, as the newest is destroyed after it.
        if (++count % 256 == 0) {
            state.PauseTiming();
            w.Step(1.0 / 60);  // frees the copies destroyed below
            state.ResumeTiming();
        }
        state.PauseTiming();
        w.Destroy(c);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate50)->Unit(benchmark::kMicrosecond);

// A scene whose components only move transforms and wait on routines: allocations per frame.
static void BM_SteadyStateAllocations(benchmark::State& state) {
    Quiet();
    World w;
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = w.CreateGameObject("o");
        go->AddComponent<Walker>();
        auto* s = go->AddComponent<Sleeper>();
        // Waits run from 0.05 to 0.11 s, about three to seven frames, so wakes spread out instead
        // of all falling together.
        s->StartRoutine(s->Loop(0.05 + (i % 7) * 0.01));
        s->StartRoutine(s->EveryFrame());
    }
    for (int i = 0; i < 120; ++i) w.Step(1.0 / 60);  // let every list reach its size
    long allocs = 0;
    long frames = 0;
    for (auto _ : state) {
        vl::test::CountAllocations count;
        w.Step(1.0 / 60);
        allocs += count.Count();
        ++frames;
    }
    // A count above zero is reported here, not turned into an error.
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BM_SteadyStateAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace vl::bench
