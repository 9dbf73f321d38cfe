// A steady frame of a level with 2,000 moving figures (animated, re-sorted, synced for
// drawing) allocates nothing.
#include <gtest/gtest.h>

#include "engine/render/RenderComponents.h"
#include "game/scene/Character.h"
#include "tests/testkit/AllocationCounter.h"
#include "tests/testkit/SceneFixture.h"

namespace game {
namespace {

class Crowd : public vl::test::SceneFixture {};

TEST_F(Crowd, SteadyFrameOfTwoThousandMovingFiguresAllocatesNothing) {
    world->SetContentRoot(VL_CONTENT_DIR);
    vl::Graphics::SetContentRoot(VL_CONTENT_DIR);
    std::string objs = R"({"name":"Main Camera","tag":"MainCamera","position":[0,0,-10],)"
                       R"("components":[{"type":"Camera","orthographicSize":8}]})";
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

}  // namespace
}  // namespace game
