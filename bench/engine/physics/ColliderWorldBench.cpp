// A level-sized world of 10,000 colliders, half of them walking every frame.
#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

#include "engine/physics/ColliderWorld.h"

namespace {

using vl::ColliderTransform;

// handles, transforms and velocity are parallel: index i is the same collider in all three.
// transforms keeps the level's own copy of each placement, which MoveHalf advances and hands to
// the world.
struct Level {
    vl::ColliderWorld world;
    std::vector<vl::ColliderHandle> handles;
    std::vector<ColliderTransform> transforms;
    std::vector<glm::vec2> velocity;
    // The fixed seed repeats the same draws on each run; some benchmarks go on drawing from this
    // generator for their own positions.
    std::mt19937 rng{42};
    int frame = 0;

    explicit Level(int count) {
        std::uniform_real_distribution<float> x(-100, 100), y(-50, 50), unit(0, 1);
        world.Reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            // Any angle, about half of them mirrored in x, and depths from 0 down to -10.
            const auto t = ColliderTransform::FromTRS({x(rng), y(rng)}, 360 * unit(rng),
                                                      {unit(rng) < 0.5f ? -1.0f : 1.0f, 1.0f},
                                                      -unit(rng) * 10);
            vl::ColliderShape shape;
            switch (i % 3) {
                case 0:
                    shape = vl::BoxShape{{0.5f + 2 * unit(rng), 0.5f + 2 * unit(rng)}};
                    break;
                case 1:
                    shape = vl::CircleShape{0.3f + unit(rng)};
                    break;
                default:
                    // The fourth point (0.75, 0.5) cuts a notch into the top edge, so this shape
                    // is concave.
                    shape = vl::PolygonShape{
                        {{0, 0}, {1.5f, 0}, {1.5f, 1.5f}, {0.75f, 0.5f}, {0, 1.5f}, {-0.5f, 0.7f}}};
            }
            handles.push_back(world.Create({shape, t, static_cast<std::uint64_t>(i + 1)}));
            transforms.push_back(t);
            // Walkers cover about one unit per second at 60 frames per second.
            velocity.emplace_back((unit(rng) - 0.5f) / 30.0f, (unit(rng) - 0.5f) / 30.0f);
        }
        // Takes in the newly created colliders here, so the first timed Sync has only moves to
        // handle.
        world.Sync();
    }

    // Moves every other collider (alternating halves each frame) as walkers would.
    void MoveHalf() {
        // Frame 0 moves indices 0, 2, 4 and so on, frame 1 moves 1, 3, 5, so a given collider
        // moves on every second call.
        const std::size_t start = static_cast<std::size_t>(frame++ & 1);
        for (std::size_t i = start; i < handles.size(); i += 2) {
            transforms[i].position += velocity[i];
            world.SetTransform(handles[i], transforms[i]);
        }
    }
};

void BM_SyncHalfMoved(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Recording the moves is left out of the time, which then covers Sync alone.
        state.PauseTiming();
        level.MoveHalf();
        state.ResumeTiming();
        level.world.Sync();
    }
    state.counters["moved"] = static_cast<double>(state.range(0) / 2);
}
BENCHMARK(BM_SyncHalfMoved)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The whole frame's physics work: record 5,000 moves and sync them.
void BM_MoveAndSyncHalf(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        level.MoveHalf();
        level.world.Sync();
    }
}
BENCHMARK(BM_MoveAndSyncHalf)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One press per frame after the frame's moves were synced.
void BM_PressQueryHalfMoved(benchmark::State& state) {
    Level level(10000);
    std::uniform_real_distribution<float> x(-100, 100), y(-50, 50);
    std::array<glm::vec2, 256> points{};
    // Drawn ahead so that random number generation stays out of the timed queries.
    for (auto& p : points) p = {x(level.rng), y(level.rng)};
    std::array<vl::ColliderHit, 10> hits{};
    std::size_t next = 0;
    std::size_t total = 0;
    for (auto _ : state) {
        // True at 0, 64, 128 and so on: 64 queries share one synced state, and the moves in
        // between are untimed.
        if ((next & 63) == 0) {
            state.PauseTiming();
            level.MoveHalf();
            level.world.Sync();
            state.ResumeTiming();
        }
        // The mask wraps the index at 256 and must follow the size of points, which has to stay a
        // power of two.
        const vl::PointRay ray{points[next++ & 255], -10.0f, 100.0f};
        total += level.world.RaycastPoint(ray, hits);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits/query"] =
        benchmark::Counter(static_cast<double>(total) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PressQueryHalfMoved)->Unit(benchmark::kNanosecond);

// A press in a crowd: a dense cluster of 200 colliders around the pressed point.
void BM_PressQueryCrowded(benchmark::State& state) {
    Level level(10000);
    std::uniform_real_distribution<float> near(-1, 1);
    // These handles are not kept, so MoveHalf leaves the crowd in place around the origin, close
    // to the pressed point. The numbers from 20000 stay clear of the level's 1 to 10000.
    for (int i = 0; i < 200; ++i) {
        level.world.Create({vl::BoxShape{{1.5f, 1.5f}},
                            ColliderTransform::FromTRS({near(level.rng), near(level.rng)}, 0,
                                                       {1, 1}, near(level.rng)),
                            static_cast<std::uint64_t>(20000 + i)});
    }
    level.MoveHalf();
    level.world.Sync();
    std::array<vl::ColliderHit, 10> hits{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(level.world.RaycastPoint({{0.1f, 0.1f}, -10.0f, 100.0f}, hits));
    }
}
BENCHMARK(BM_PressQueryCrowded)->Unit(benchmark::kNanosecond);

}  // namespace
