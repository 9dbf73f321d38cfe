// Frames of a busy street and of a busy machine.
//  - BM_TrafficFrame: 2,000 vehicles (line, multi-line and Bézier, a third each) and 50
//    traffic jams of 10 cars, with one drive order per jam every 20 frames.
//  - BM_AttachableChainFrame: a chain of 20 stations (19 belts and a destroyer) carrying
//    1,000 objects, one created and one destroyed every frame at 60 frames per second. The
//    allocation counter covers the measured frames: "allocsPerFrame" must stay 0.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/render/RenderComponents.h"
#include "game/scene/Attachable.h"
#include "game/scene/BezierPath.h"
#include "game/scene/LinePath.h"
#include "game/scene/TrafficJam.h"
#include "game/scene/Vehicle.h"
#include "tests/testkit/AllocationCounter.h"

namespace {

// Times whole world steps for two scenes: vehicles on shared paths beside queued jams, and a chain
// of belts that objects enter at one end and leave at the other. Both scenes are wired by raw
// pointers between components, so whatever is pointed at is created first, and objects are
// switched on only once their fields are set. Steps run before the timed loop keep start-up work
// out of the figures.
constexpr double kDt = 1.0 / 60;

// Returns the object still inactive; the caller has to activate it after adding components and
// writing their fields.
vl::GameObject* Make(vl::World& w, const char* name, vl::Vec3 pos) {
    vl::GameObject* go = w.CreateGameObject(name);
    // Inactive while its fields are written, so creation sees the authored values.
    go->SetActive(false);
    go->transform()->SetPosition(pos);
    return go;
}

void BM_TrafficFrame(benchmark::State& state) {
    vl::World w;
    std::vector<game::LinePath*> lines;
    std::vector<game::MultiLinePath*> chains;
    std::vector<game::BezierPath*> roads;
    for (int i = 0; i < 20; ++i) {
        vl::GameObject* go = Make(w, "Path", {0, static_cast<float>(i), 0});
        auto* p = go->AddComponent<game::LinePath>();
        p->lowerPoint = {0, 0};
        p->higherPoint = {20, 0};
        go->SetActive(true);
        lines.push_back(p);
    }
    for (int i = 0; i < 10; ++i) {
        vl::GameObject* go = Make(w, "Chain", {0, 0, 0});
        auto* m = go->AddComponent<game::MultiLinePath>();
        m->linePaths = {lines[static_cast<size_t>(i)], lines[static_cast<size_t>(i + 10)]};
        go->SetActive(true);
        chains.push_back(m);
        vl::GameObject* r = Make(w, "Road", {0, static_cast<float>(i) * 2, 0});
        auto* b = r->AddComponent<game::BezierPath>();
        b->points = {{0, 0, 0},   {3, 4, 0},   {6, 4, 0}, {10, 0, 0},
                     {13, -4, 0}, {16, -4, 0}, {20, 0, 0}};
        r->SetActive(true);
        roads.push_back(b);
    }
    for (int i = 0; i < 2000; ++i) {
        const float x = static_cast<float>(i % 20);
        vl::GameObject* go = Make(w, "Vehicle", {x, static_cast<float>(i % 20), 0});
        switch (i % 3) {
            case 0: {
                auto* v = go->AddComponent<game::Vehicle>();
                v->path = lines[static_cast<size_t>(i % 20)];
                v->backAndForth = (i % 2) == 0;
                v->speed = 1.5f;
                break;
            }
            case 1: {
                auto* v = go->AddComponent<game::VehicleMultiLinePath>();
                v->multiLinePath = chains[static_cast<size_t>(i % 10)];
                v->loop = true;
                v->speed = -1.0f;
                break;
            }
            default: {
                auto* v = go->AddComponent<game::VehicleBezier>();
                v->path = roads[static_cast<size_t>(i % 10)];
                v->isDriving = true;
                v->backAndForth = true;
                v->followRotation = (i % 2) == 0;
                v->pathDuration = 8;
                // Spreads the starting points along the road, from 0 up to 96/97, so the end value
                // 1 is never used. The path is assigned first because the position is taken on it.
                v->SetPositionOnBezier(static_cast<float>(i % 97) / 97.0f);
                break;
            }
        }
        go->SetActive(true);
    }
    std::vector<game::TrafficJam*> jams;
    for (int j = 0; j < 50; ++j) {
        vl::GameObject* go = Make(w, "Jam", {0, 40.0f + static_cast<float>(j), 0});
        auto* jam = go->AddComponent<game::TrafficJam>();
        jam->redPointInWorldSpace = {-12, 40.0f + static_cast<float>(j)};
        jam->greenPointInWorldSpace = {1, 40.0f + static_cast<float>(j)};
        for (int c = 0; c < 10; ++c) {
            // The cars are parented while the jam is still inactive, so the full row is there when
            // the jam is switched on. They sit at x = 0, -1.2 and so on to -10.8, all between the
            // red point at -12 and the green point at 1.
            vl::GameObject* car = w.CreateGameObject("Car");
            car->transform()->SetParent(go->transform(), false);
            car->transform()->SetLocalPosition({-1.2f * static_cast<float>(c), 0, 0});
        }
        go->SetActive(true);
        jams.push_back(jam);
    }
    w.Step(kDt);
    int64_t frame = 0;
    for (auto _ : state) {
        // The post-increment makes the first measured frame give an order, then frames 20, 40 and
        // so on, which is every third of a second of world time.
        if (frame++ % 20 == 0)
            for (game::TrafficJam* j : jams) j->DriveNextVehicle();
        w.Step(kDt);
    }
    state.counters["vehicles"] = 2000;
    state.counters["jamCars"] = 500;
}
BENCHMARK(BM_TrafficFrame)->Unit(benchmark::kMicrosecond);

void BM_AttachableChainFrame(benchmark::State& state) {
    vl::World w;
    constexpr int kBelts = 19;
    // Seconds one object takes through the chain: 1,000 objects at one per frame.
    constexpr float kTrip = 1000.0f / 60.0f;
    vl::GameObject* tmpl = Make(w, "Box", {0, 0, 0});
    tmpl->AddComponent<vl::SpriteRenderer>();
    tmpl->SetActive(true);

    vl::GameObject* binGo = Make(w, "Bin", {static_cast<float>(kBelts), 0, 0});
    auto* bin = binGo->AddComponent<game::AttachableDestroy>();
    vl::GameObject* creatorGo = Make(w, "Creator", {0, 0, 0});
    auto* creator = creatorGo->AddComponent<game::Creator>();
    game::Attachable* next = bin;
    std::vector<vl::GameObject*> belts;
    // Built from the last belt back to the first, so the target of each belt already exists: belt
    // 18 gets the bin, belt 17 gets belt 18. After the loop, next is belt 0, the entry that the
    // creator feeds.
    for (int i = kBelts - 1; i >= 0; --i) {
        vl::GameObject* go = Make(w, "Belt", {static_cast<float>(i), 0, 0});
        auto* b = go->AddComponent<game::AttachableConveyor>();
        b->redPoint = {0, 0};
        // Each belt is one unit long and ends where the next one stands; the last ends at x = 19,
        // the position of the bin.
        b->greenPoint = {1, 0};
        // A hair more than the trip needs, so the count settles just under 1,000.
        b->speed = static_cast<float>(kBelts) / kTrip * 1.01f;
        b->attachableAfterGreen = next;
        next = b;
        belts.push_back(go);
    }
    creator->objectToCreate = tmpl;
    creator->objectToAttachTo = next;
    // The limit should not be what holds the count down. At 19 / 16.67 * 1.01, or about 1.15 units
    // a second, the 19 units take about 16.5 seconds, or 990 frames, so roughly 990 objects are
    // carried at one per frame.
    creator->maxObjectCount = 1000;
    creator->cooldown = 0;
    bin->creatorsToNotify = {creator};
    // Activation waits until every link is set, and the creator comes last, after the belts and
    // the bin it depends on.
    for (vl::GameObject* go : belts) go->SetActive(true);
    binGo->SetActive(true);
    creatorGo->SetActive(true);
    // Fill the chain and run it until objects come back round through the pool.
    for (int i = 0; i < 1300; ++i) {
        // With a trip of about 990 frames, 1,300 rounds leave some 300 in which objects also reach
        // the bin, so the timed loop starts with creation and destruction in balance.
        creator->CreateObject();
        w.Step(kDt);
    }
    long allocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        // Made anew in each iteration and read right after the step, so it covers just one
        // creation and one world step.
        vl::test::CountAllocations count;
        creator->CreateObject();
        w.Step(kDt);
        allocs += count.Count();
        ++frames;
    }
    state.counters["carried"] = static_cast<double>(creator->createdObjects.size());
    state.counters["allocsPerFrame"] =
        frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_AttachableChainFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
