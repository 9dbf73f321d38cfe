#include <gtest/gtest.h>

#include "tests/engine/anim/AnimFixture.h"

namespace vl::test {
namespace {

// The demo scene as shipped: the figure walks through its three clips, each clip's events
// reach the dust emitter, and the chimney smokes.
TEST(DemoAnimScene, CyclesThroughItsClipsWithEvents) {
    Log::SetEcho(false);
    LogCapture log;
    Graphics::RegisterTypes();
    AnimationSystem::RegisterTypes();
    ClipLibrary::Clear();
    World world;
    world.SetContentRoot(VL_CONTENT_DIR);
    ASSERT_TRUE(world.LoadSceneList());
    ASSERT_TRUE(world.LoadSceneImmediate("Demo-Anim")) << log.Dump();
    auto* animator = world.Find("Character")->GetComponent<Animator>();
    auto* dust = world.Find("Character")->GetComponent<ParticleEmitter>();
    auto* smoke = world.Find("Smoke")->GetComponent<ParticleEmitter>();
    ASSERT_NE(animator, nullptr);
    ASSERT_EQ(animator->clips().size(), 3u);
    std::vector<std::string> seen;
    int dustBirths = 0;
    int lastDust = 0;
    for (int frame = 0; frame < 60 * 5; ++frame) {
        world.Step(1.0 / 60);
        if (seen.empty() || seen.back() != animator->currentStateName())
            seen.push_back(animator->currentStateName());
        if (dust->particleCount() > lastDust) dustBirths += dust->particleCount() - lastDust;
        lastDust = dust->particleCount();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Idle", "Wave", "Jump", "Idle"}));
    EXPECT_EQ(dustBirths, 2 + 4 + 14);  // one event in each clip
    EXPECT_GT(smoke->particleCount(), 10);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << log.Dump();
    Log::SetEcho(true);
}

}  // namespace
}  // namespace vl::test
