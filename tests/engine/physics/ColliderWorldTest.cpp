// Collider bookkeeping and the press query: order, caps, enable/destroy, moves, depth range.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "engine/physics/ColliderGeometry.h"
#include "engine/physics/ColliderWorld.h"

namespace vl {
namespace {

// An unrotated box, one unit wide unless told otherwise. The owner number serves as a label by
// which the tests recognise a hit.
ColliderDesc BoxAt(glm::vec2 position, float z, std::uint64_t owner, glm::vec2 size = {1, 1}) {
    return {BoxShape{size}, ColliderTransform::FromTRS(position, 0, {1, 1}, z), owner};
}

// Keeps the order of the hits, so comparing the result with a list checks both which colliders
// were found and how they are sorted.
std::vector<std::uint64_t> Owners(std::span<const ColliderHit> hits) {
    std::vector<std::uint64_t> owners;
    for (const ColliderHit& h : hits) owners.push_back(h.owner);
    return owners;
}

using Owned = std::vector<std::uint64_t>;

TEST(ColliderWorldPress, NearestFirstWithDepthTiesInCreationOrder) {
    ColliderWorld world;
    world.Create(BoxAt({0, 0}, 5, 1));
    world.Create(BoxAt({0, 0}, 2, 2));
    world.Create(BoxAt({0.2f, 0}, 2, 3));
    world.Create(BoxAt({0, 0.1f}, 0, 4));
    world.Create(BoxAt({5, 5}, 0, 99));  // elsewhere

    std::array<ColliderHit, 10> hits{};
    // Distance is z minus the camera's z. From -10 the depths 0, 2, 2 and 5 give 10, 12, 12 and
    // 15, and owners 2 and 3 share a distance, so the one created first leads.
    const std::size_t n = world.RaycastPoint({{0, 0}, -10, 100}, hits);
    ASSERT_EQ(n, 4u);
    EXPECT_EQ(Owners(std::span(hits).first(n)), (Owned{4, 2, 3, 1}));
    EXPECT_FLOAT_EQ(hits[0].distance, 10.0f);
    EXPECT_FLOAT_EQ(hits[3].distance, 15.0f);
}

TEST(ColliderWorldPress, TieOrderFollowsCreationNotTreeOrSlots) {
    ColliderWorld world;
    // Equal depths, spread and sized so that the tree's visiting order differs from the
    // creation order.
    std::vector<ColliderHandle> made;
    // Box i is centred up to 3i to the side and is 2 + 6i wide, so each one still covers the
    // origin by one unit. Box 3, for instance, has its centre at x -9 and is 20 wide, reaching
    // from -19 to 1. A half height of 8 covers the vertical shift of at most 7.
    for (int i = 0; i < 8; ++i) {
        const float side = (i % 2 == 0 ? 1.0f : -1.0f) * static_cast<float>(i) * 3.0f;
        made.push_back(world.Create(BoxAt({side, static_cast<float>(7 - i)}, 1,
                                          static_cast<std::uint64_t>(i + 1),
                                          {2.0f + 6.0f * static_cast<float>(i), 16.0f})));
    }
    world.Destroy(made[2]);
    // Reuses a freed slot, but was created last, so it comes last among equals.
    const ColliderHandle late = world.Create(BoxAt({0, 0}, 1, 9));
    // The new collider sits in the slot of the third one. Sorting ties by slot index would
    // therefore put owner 9 between 2 and 4.
    EXPECT_EQ(late.index, made[2].index);

    std::array<ColliderHit, 10> hits{};
    const std::size_t n = world.RaycastPoint({{0, 0}, 0, 100}, hits);
    EXPECT_EQ(Owners(std::span(hits).first(n)), (Owned{1, 2, 4, 5, 6, 7, 8, 9}));
}

TEST(ColliderWorldPress, CapKeepsTheNearestInOrder) {
    ColliderWorld world;
    // Twelve overlapping colliders created in a scrambled depth order.
    const std::array<int, 12> depths{7, 3, 11, 0, 9, 5, 1, 10, 2, 8, 6, 4};
    // The owner is 100 plus the depth, so the expected owners can be read as depths.
    for (int d : depths) world.Create(BoxAt({0, 0}, static_cast<float>(d), 100 + d));

    std::array<ColliderHit, 10> hits{};
    ASSERT_EQ(world.RaycastPoint({{0, 0}, 0, 100}, hits), 10u);
    // Twelve colliders compete for ten places, and the two deepest, 110 and 111, fall out.
    EXPECT_EQ(Owners(hits), (Owned{100, 101, 102, 103, 104, 105, 106, 107, 108, 109}));

    std::array<ColliderHit, 3> few{};
    ASSERT_EQ(world.RaycastPoint({{0, 0}, 0, 100}, few), 3u);
    // Stopping at the first three found could give 107, 103 and 111, the creation order. The
    // search has to go on and replace farther hits with nearer ones.
    EXPECT_EQ(Owners(few), (Owned{100, 101, 102}));
    // An empty buffer is allowed and simply yields no hits.
    EXPECT_EQ(world.RaycastPoint({{0, 0}, 0, 100}, std::span<ColliderHit>{}), 0u);
}

TEST(ColliderWorldPress, DepthRangeFromCamera) {
    ColliderWorld world;
    world.Create(BoxAt({0, 0}, -10.5f, 1));  // behind the camera
    world.Create(BoxAt({0, 0}, -10.0f, 2));  // at the camera
    world.Create(BoxAt({0, 0}, 90.0f, 3));   // exactly at the maximum distance
    world.Create(BoxAt({0, 0}, 90.5f, 4));   // beyond it

    std::array<ColliderHit, 10> hits{};
    std::size_t n = world.RaycastPoint({{0, 0}, -10, 100}, hits);
    // Both ends of the range count: z -10 is at distance 0 and z 90 at exactly 100. The other two
    // are at -0.5 and 100.5 and are left out.
    EXPECT_EQ(Owners(std::span(hits).first(n)), (Owned{2, 3}));
    n = world.RaycastPoint({{0, 0}, -10, 50}, hits);
    EXPECT_EQ(Owners(std::span(hits).first(n)), (Owned{2}));
    // Overlap queries ignore the camera and sort by z.
    n = world.OverlapPoint({0, 0}, hits);
    EXPECT_EQ(Owners(std::span(hits).first(n)), (Owned{1, 2, 3, 4}));
}

TEST(ColliderWorldPress, DisabledAndTriggerFiltering) {
    ColliderWorld world;
    const ColliderHandle a = world.Create(BoxAt({0, 0}, 1, 1));
    ColliderDesc off = BoxAt({0, 0}, 2, 2);
    off.enabled = false;
    const ColliderHandle b = world.Create(off);
    ColliderDesc trigger = BoxAt({0, 0}, 3, 3);
    trigger.isTrigger = true;
    world.Create(trigger);

    std::array<ColliderHit, 10> hits{};
    std::size_t n = world.RaycastPoint({{0, 0}, 0, 100}, hits);
    // A collider created disabled is absent, while a trigger is hit unless the filter says
    // otherwise.
    EXPECT_EQ(Owners(std::span(hits).first(n)), (Owned{1, 3}));

    world.SetEnabled(b, true);
    world.SetEnabled(a, false);
    n = world.RaycastPoint({{0, 0}, 0, 100}, hits);
    EXPECT_EQ(Owners(std::span(hits).first(n)), (Owned{2, 3}));
    n = world.RaycastPoint({{0, 0}, 0, 100}, hits, QueryFilter{.hitTriggers = false});
    EXPECT_EQ(Owners(std::span(hits).first(n)), (Owned{2}));
    // The box query goes by the same rules: disabled colliders are skipped and triggers are
    // included by default.
    n = world.OverlapBox({0, 0}, {1, 1}, 0, hits);
    EXPECT_EQ(Owners(std::span(hits).first(n)), (Owned{2, 3}));

    // Disabled while moved away: comes back at the new place.
    world.SetEnabled(b, false);
    // A disabled collider still accepts a new transform, which takes effect once it is enabled
    // again.
    world.SetTransform(b, ColliderTransform::FromTRS({20, 0}, 0, {1, 1}, 2));
    world.SetEnabled(b, true);
    EXPECT_EQ(world.OverlapPoint({20, 0}, hits), 1u);
}

TEST(ColliderWorldHandles, DestroyedHandleIsStaleAndSkipped) {
    ColliderWorld world;
    const ColliderHandle a = world.Create(BoxAt({0, 0}, 1, 1));
    const ColliderHandle b = world.Create(BoxAt({0, 0}, 2, 2));
    EXPECT_EQ(world.Size(), 2u);
    EXPECT_TRUE(world.Destroy(a));
    // Only the first call destroys something. Repeating it is harmless and reports false.
    EXPECT_FALSE(world.Destroy(a));
    EXPECT_FALSE(world.IsValid(a));
    EXPECT_FALSE(world.SetTransform(a, {}));
    EXPECT_FALSE(world.SetEnabled(a, true));
    // A stale handle gets neutral answers: false from the setters, null for the shape and 0 for
    // the owner.
    EXPECT_EQ(world.Shape(a), nullptr);
    EXPECT_EQ(world.Owner(a), 0u);
    EXPECT_EQ(world.Size(), 1u);

    std::array<ColliderHit, 10> hits{};
    std::size_t n = world.RaycastPoint({{0, 0}, 0, 100}, hits);
    ASSERT_EQ(n, 1u);
    EXPECT_EQ(hits[0].collider, b);

    // The slot comes back with a new generation; the old handle stays stale.
    const ColliderHandle c = world.Create(BoxAt({0, 0}, 3, 3));
    EXPECT_EQ(c.index, a.index);
    // The index is the same, so the generation is what tells the two handles apart. Without it,
    // the old handle would now act on the new collider.
    EXPECT_NE(c, a);
    EXPECT_FALSE(world.IsValid(a));
    EXPECT_TRUE(world.IsValid(c));
    EXPECT_FALSE(world.IsValid(ColliderHandle{}));

    // Clear makes the handles of colliders that were still alive stale too.
    world.Clear();
    EXPECT_FALSE(world.IsValid(b));
    EXPECT_FALSE(world.IsValid(c));
    EXPECT_EQ(world.RaycastPoint({{0, 0}, 0, 100}, hits), 0u);
}

TEST(ColliderWorldMoves, FoundAtNewPlaceNotOld) {
    ColliderWorld world;
    const ColliderHandle h = world.Create(BoxAt({0, 0}, 1, 1));
    std::array<ColliderHit, 10> hits{};
    ASSERT_EQ(world.OverlapPoint({-0.48f, 0}, hits), 1u);
    // Read after the first query, so that the initial insertion is not mistaken for a re-insertion
    // caused by the moves below.
    const std::uint64_t reinserts = world.ReinsertCount();

    // A small step stays inside the fat bounds: no re-insertion, yet the exact test sees it.
    world.SetTransform(h, ColliderTransform::FromTRS({0.05f, 0}, 0, {1, 1}, 1));
    // SetTransform only queues the move. The next query works off the queue, which is why the
    // pending count is back at 0 further down.
    EXPECT_EQ(world.PendingCount(), 1u);
    // The box now spans -0.45 to 0.55, so -0.48 has fallen outside and 0.53 has come inside. The
    // stored bounds have slack, and only the exact shape test can tell.
    EXPECT_EQ(world.OverlapPoint({-0.48f, 0}, hits), 0u);
    EXPECT_EQ(world.OverlapPoint({0.53f, 0}, hits), 1u);
    EXPECT_EQ(world.ReinsertCount(), reinserts);
    EXPECT_EQ(world.PendingCount(), 0u);

    // A long move re-inserts; no explicit Sync needed before querying.
    world.SetTransform(h, ColliderTransform::FromTRS({50, 0}, 0, {1, 1}, 1));
    EXPECT_EQ(world.RaycastPoint({{0, 0}, 0, 100}, hits), 0u);
    ASSERT_EQ(world.RaycastPoint({{50, 0}, 0, 100}, hits), 1u);
    EXPECT_EQ(hits[0].collider, h);
    EXPECT_GT(world.ReinsertCount(), reinserts);

    // Growing the shape is a move too.
    world.SetShape(h, BoxShape{{10, 1}});
    // Ten units wide around x 50, the box reaches 55. The point 54.5 lies outside the old box,
    // which ended at 50.5.
    EXPECT_EQ(world.OverlapPoint({54.5f, 0}, hits), 1u);
}

// Many colliders under random moves, enables, destroys and re-creations must answer exactly
// what a walk over every live collider answers, whatever the fat margin.
class ColliderWorldChurn : public ::testing::TestWithParam<float> {};

TEST_P(ColliderWorldChurn, MatchesBruteForce) {
    // A fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> pos(-20, 20);
    std::uniform_real_distribution<float> unit(0, 1);
    // The polygon is concave, with a notch down to (1, 0.5), so a point can be within its bounds
    // and still miss it.
    auto randomShape = [&]() -> ColliderShape {
        switch (rng() % 3) {
            case 0:
                return BoxShape{{0.5f + 3 * unit(rng), 0.5f + 3 * unit(rng)}};
            case 1:
                return CircleShape{0.3f + 2 * unit(rng), {unit(rng), 0}};
            default:
                return PolygonShape{{{0, 0}, {2, 0}, {2, 2}, {1, 0.5f}, {0, 2}}, {-1, -1}};
        }
    };
    // About one in five is mirrored in x. Depths are whole numbers, so equal distances are common
    // and the tie order is put to the test as well.
    auto randomTransform = [&] {
        return ColliderTransform::FromTRS({pos(rng), pos(rng)}, 360 * unit(rng),
                                          {unit(rng) < 0.2f ? -1.5f : 1.0f, 0.5f + unit(rng)},
                                          std::floor(10 * unit(rng)));
    };
    // The test's own record of what the world should contain. Each change below is made both here
    // and in the world; changing only one side would make the comparison fail.
    struct Live {
        ColliderHandle handle;
        ColliderShape shape;
        ColliderTransform transform;
        bool enabled;
        std::uint64_t owner;
    };
    ColliderWorld world(GetParam());
    std::vector<Live> live;
    std::uint64_t nextOwner = 1;
    auto create = [&] {
        // Owner numbers are counted up and not reused, so comparing owners is enough to identify
        // colliders even when slots are reused.
        Live l{{}, randomShape(), randomTransform(), unit(rng) > 0.1f, nextOwner++};
        l.handle = world.Create({l.shape, l.transform, l.owner, l.enabled});
        live.push_back(l);
    };
    for (int i = 0; i < 400; ++i) create();

    std::array<ColliderHit, 10> hits{};
    for (int frame = 0; frame < 30; ++frame) {
        for (Live& l : live) {
            // In a frame about 30 percent move, 5 percent switch between enabled and disabled, 3
            // percent change shape and the rest stay as they are. Nine moves in ten shift by at
            // most 0.1 on each axis, the others by up to 10, so both small and long moves occur.
            const float r = unit(rng);
            if (r < 0.3f) {
                l.transform.position += glm::vec2(unit(rng) - 0.5f, unit(rng) - 0.5f) *
                                        (unit(rng) < 0.1f ? 20.0f : 0.2f);
                world.SetTransform(l.handle, l.transform);
            } else if (r < 0.35f) {
                l.enabled = !l.enabled;
                world.SetEnabled(l.handle, l.enabled);
            } else if (r < 0.38f) {
                l.shape = randomShape();
                world.SetShape(l.handle, l.shape);
            }
        }
        // Ten colliders are replaced in each frame. The total stays at 400, while freed slots keep
        // being filled with new generations.
        for (int k = 0; k < 10; ++k) {
            const std::size_t victim = rng() % live.size();
            world.Destroy(live[victim].handle);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(victim));
            create();
        }
        // Explicit syncing happens only in even frames. In odd frames the first query has to apply
        // the pending changes itself.
        if (frame % 2 == 0) world.Sync();

        for (int q = 0; q < 40; ++q) {
            const glm::vec2 p(pos(rng), pos(rng));
            std::vector<ColliderHit> expected;
            for (const Live& l : live) {
                // The query camera is at z -1, so the distance is z + 1 and cannot be negative
                // here. With a reach of 8, depths above 7 drop out.
                const float distance = l.transform.z + 1.0f;
                if (!l.enabled || distance > 8.0f) continue;
                if (!collider_geometry::ContainsPoint(l.shape,
                                                      collider_geometry::Place(l.transform), p)) {
                    continue;
                }
                // The sequence comes from the world because neither the slot index nor the
                // position in this list is a substitute for creation order in ties.
                expected.push_back({l.handle, l.owner, distance, world.Sequence(l.handle)});
            }
            std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
                return a.distance != b.distance ? a.distance < b.distance : a.sequence < b.sequence;
            });
            // Cut only after sorting, so the ten nearest remain, just as the world keeps the
            // nearest when its buffer is full.
            if (expected.size() > hits.size()) expected.resize(hits.size());

            const std::size_t n = world.RaycastPoint({p, -1.0f, 8.0f}, hits);
            // Stops at the first mismatch, and the frame and point in the message lead to the
            // failing query.
            ASSERT_EQ(Owners(std::span(hits).first(n)), Owners(expected))
                << "frame " << frame << " point " << p.x << "," << p.y;
        }
    }
}

// The margin may change how often colliders are re-inserted but not the answers, so the same run
// is made with none, a small one and a large one.
INSTANTIATE_TEST_SUITE_P(Margins, ColliderWorldChurn, ::testing::Values(0.0f, 0.25f, 3.0f));

TEST(ColliderTransformTest, FromMatrixKeepsAxesPositionAndDepth) {
    // glm matrices are indexed by column: m[0] and m[1] are the images of the x and y axes, and
    // m[3] is the position.
    glm::mat4 m(1.0f);
    m[0] = {0, -2, 0, 0};  // x axis rotated and scaled
    m[1] = {1, 0, 0, 0};
    m[3] = {4, 5, -3, 1};
    const ColliderTransform t = ColliderTransform::FromMatrix(m);
    // The position (4, 5) plus the x axis (0, -2) gives (4, 3), and plus the y axis (1, 0) it
    // gives (5, 5). Mixing up rows and columns would change both results.
    EXPECT_EQ(t.Apply({1, 0}), glm::vec2(4, 3));
    EXPECT_EQ(t.Apply({0, 1}), glm::vec2(5, 5));
    EXPECT_EQ(t.z, -3.0f);
}

}  // namespace
}  // namespace vl
