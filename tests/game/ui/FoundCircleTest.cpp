// The found circle and the voice of a find.
#include <gtest/gtest.h>

#include "tests/game/ui/ProgressFixture.h"

namespace game::test {
namespace {

class FoundCircles : public ProgressFixture {};

TEST_F(FoundCircles, WithoutAnInterfaceTheFirstFindStillSpeaks) {
    Level("Farm", 1, "");
    Step();
    Tap(-4, 0);
    EXPECT_TRUE(Get<Findable>("Target0")->wasFound());
    EXPECT_EQ(Sounds("Pop"), 1);
}

}  // namespace
}  // namespace game::test
