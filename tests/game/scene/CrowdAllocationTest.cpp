// A steady frame of a level with 2,000 moving figures (animated, re-sorted, synced for
// drawing) allocates nothing.
#include <gtest/gtest.h>

#include "engine/render/RenderComponents.h"
#include "game/scene/Character.h"
#include "game/scene/CharacterWalker.h"
#include "tests/game/scene/FigureJson.h"
#include "tests/testkit/AllocationCounter.h"
#include "tests/testkit/SceneFixture.h"

namespace game {
namespace {

// Builds each level as one JSON string, loads it, and runs the same frame step over and over:
// first uncounted, so that buffers can grow to their working size, then inside the lifetime of an
// allocation counter. The count is copied out while the counter is still alive, and the
// expectations come after its scope, so their own work stays out of the figure. Both tests also
// check that the counted frames did real work, since zero allocations from a still crowd would
// prove nothing.
class Crowd : public vl::test::SceneFixture {};

TEST_F(Crowd, SteadyFrameOfTwoThousandMovingFiguresAllocatesNothing) {
    world->SetContentRoot(VL_CONTENT_DIR);
    vl::Graphics::SetContentRoot(VL_CONTENT_DIR);
    std::string objs = R"({"name":"Main Camera","tag":"MainCamera","position":[0,0,-10],)"
                       R"("components":[{"type":"Camera","orthographicSize":8}]})";
    // A grid of 50 columns and 40 rows; the integer division picks the row. Figure 123 is in
    // column 23, row 2, at about (-1.2, -7.2). The camera entry comes first, so a leading comma is
    // right for every figure.
    for (int i = 0; i < 2000; ++i)
        objs +=
            R"(,{"template":"templates/Character.json","id":)" + std::to_string(10 + i) +
            R"(,"position":[)" + std::to_string((i % 50) * 0.6f - 15) + "," +
            std::to_string((i / 50) * 0.4f - 8) +
            R"(,0],"overrides":[{"target":4,"fields":{"hasCustomAnimation":true,"customAnimationName":")" +
            (i % 3 ? "WalkRight" : "Dance") + R"("}}]})";
    Load(R"({"objects":[)" + objs + "]}");
    std::vector<vl::Transform*> movers;
    for (Character* c : world->FindObjectsOfType<Character>()) movers.push_back(c->transform());
    ASSERT_EQ(movers.size(), 2000u);
    auto frame = [&] {
        // Height orders go in steps of 0.01 units, so a rise of 0.001 changes the order only about
        // every tenth frame. The 30 counted frames climb 0.03, enough to show in the check against
        // the order saved before them.
        for (vl::Transform* t : movers) t->SetPosition(t->position() + vl::Vec3{0.003f, 0.001f, 0});
        Step();
        vl::Graphics::SyncRenderers();
    };
    for (int i = 0; i < 5; ++i) frame();
    const int before = movers[0]->gameObject()->GetComponent<vl::SortingGroup>()->sortingOrder;
    long count = 0;
    {
        vl::test::CountAllocations allocations;
        for (int i = 0; i < 30; ++i) frame();
        count = allocations.Count();
    }
    EXPECT_EQ(count, 0);
    // The frames did move and re-sort the crowd.
    EXPECT_NE(movers[0]->gameObject()->GetComponent<vl::SortingGroup>()->sortingOrder, before);
}

// Walkers on their own paths: pauses, turns and the walk clips they switch between come and
// go during the counted frames, and still nothing is allocated.
TEST_F(Crowd, SteadyFrameOfTwoThousandWalkersAllocatesNothing) {
    world->SetContentRoot(VL_CONTENT_DIR);
    vl::Graphics::SetContentRoot(VL_CONTENT_DIR);
    world->random.Seed(7);
    std::string objs = R"({"name":"Main Camera","tag":"MainCamera","position":[0,0,-10],)"
                       R"("components":[{"type":"Camera","orthographicSize":8}]})";
    for (int i = 0; i < 2000; ++i) {
        const std::string x = std::to_string((i % 50) * 0.6f - 15);
        const std::string y = std::to_string((i / 50) * 0.4f - 8);
        // Path ids start far above the numbers handed to the figures, which end at 200,000, so a
        // walker's ref can't meet a figure's id.
        const int path = 9000000 + i;
        objs += R"(,{"position":[)" + x + "," + y +
                R"(,0],"components":[{"type":"LinePath","id":)" + std::to_string(path) +
                R"(,"higherPoint":)" + (i % 2 ? "[0.5,0]" : "[0,0.5]") + "}]}";
        objs += "," + test::FigureJson(
                          100 * (i + 1), "W", (i % 50) * 0.6f - 15, (i / 50) * 0.4f - 8,
                          R"({"type":"CharacterWalker","path":{"ref":)" + std::to_string(path) +
                              R"(},"speed":1,"minTimeUntilPause":0.2,)"
                              R"("maxTimeUntilPause":0.6})");
    }
    Load(R"({"objects":[)" + objs + "]}");
    auto walkers = world->FindObjectsOfType<CharacterWalker>();
    ASSERT_EQ(walkers.size(), 2000u);
    auto frame = [&] {
        // At 0.1 s a frame, a pause falls due after roughly two to six frames, so the 60 counted
        // frames hold many of them.
        Step(1, 0.1);
        vl::Graphics::SyncRenderers();
    };
    for (int i = 0; i < 120; ++i) frame();  // every kind of state change has happened
    int pausing = 0;
    long count = 0;
    {
        vl::test::CountAllocations allocations;
        for (int i = 0; i < 60; ++i) {
            frame();
            // Adds up over walkers and frames, so it isn't a number of walkers; it only has to end
            // above zero.
            for (CharacterWalker* w : walkers) pausing += w->isPausing() ? 1 : 0;
        }
        count = allocations.Count();
    }
    EXPECT_EQ(count, 0);
    EXPECT_GT(pausing, 0);
}

}  // namespace
}  // namespace game
