// The development markers on every target: Left Control + T with the shortcuts switched on.
#include <gtest/gtest.h>

#include "game/ui/FindableIndicator.h"
#include "tests/game/ui/ProgressFixture.h"

namespace game::test {
namespace {

class FindableMarkers : public ProgressFixture {
  protected:
    void Level(const std::string& level, bool debugKeys) {
        ProgressFixture::Level(level, 3, Place("FoundFeedback", "FoundFeedback.json"),
                               R"(,{"name":"Settings","components":[{"type":"Sett",)"
                               R"("enableDebugShortkeys":)" +
                                   std::string(debugKeys ? "true" : "false") + "}]}");
        Step();
    }
    FindableIndicator* Indicator() { return Get<FindableIndicator>("Canvas/FoundFeedback"); }
    int Live() {
        int n = 0;
        for (auto& m : Indicator()->indicators) n += m ? 1 : 0;
        return n;
    }
};

TEST_F(FindableMarkers, ToggleOnEveryTargetAndFollowIt) {
    Level("Farm", false);
    Keys({SDLK_t});
    EXPECT_TRUE(Indicator()->indicators.empty()) << "only with the development shortcuts";
    Sett::ings->enableDebugShortkeys = true;
    Keys({SDLK_t}, {});
    EXPECT_TRUE(Indicator()->indicators.empty()) << "T alone does nothing";
    Keys({SDLK_t});
    ASSERT_EQ(Live(), 3);
    vl::GameObject* first = Indicator()->indicators[0].get();
    EXPECT_EQ(first->transform()->position(), vl::Vec3(-4, 0, 0));
    Find("Target0")->transform()->SetPosition({1, 2, 0});
    Step();
    EXPECT_EQ(first->transform()->position(), vl::Vec3(1, 2, 0)) << "the marker follows";
    Keys({SDLK_t});
    EXPECT_TRUE(Indicator()->indicators.empty());
    Step();
    EXPECT_EQ(world->Find("FindableMarker(Clone)"), nullptr);
}

// A level change takes the markers with the level; the next press marks the new level's
// targets instead of only clearing the list.
TEST_F(FindableMarkers, APressAfterTheMarkersWentMakesNewOnes) {
    Level("Farm", true);
    Keys({SDLK_t});
    ASSERT_EQ(Live(), 3);
    const auto old = Indicator()->indicators;
    world->Destroy(old[0].get());
    Step();
    Keys({SDLK_t});
    EXPECT_EQ(Live(), 3);
    for (auto& m : old) EXPECT_FALSE(m);
}

}  // namespace
}  // namespace game::test
