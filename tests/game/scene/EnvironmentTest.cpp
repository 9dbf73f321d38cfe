// Waves, rain and the hide-after-start components, stepped in a scene.
#include <gtest/gtest.h>

#include "engine/render/RenderComponents.h"
#include "game/core/CameraStatics.h"
#include "game/scene/DisableAfterAwake.h"
#include "game/scene/RainCloud.h"
#include "game/scene/WaterWaves.h"
#include "tests/game/scene/SceneLifeFixture.h"

namespace game::test {
namespace {

// Loads small JSON scenes, steps them and reads the components' public state back. The wave and
// rain tests place the camera by writing CameraStatics::cameraPosition directly; that is static
// state which would outlive a test, so it is reset both before and after each one. Timing checks
// count on 60 steps to the second.
class Environment : public SceneLife {
  protected:
    void SetUp() override {
        SceneLife::SetUp();
        CameraStatics::Reset();
        world->SetContentRoot(VL_CONTENT_DIR);
        vl::Graphics::SetContentRoot(VL_CONTENT_DIR);
    }
    void TearDown() override {
        CameraStatics::Reset();
        SceneLife::TearDown();
    }
    // A wave set of n children, each a three-frame animator.
    void Pond(int n) {
        std::string kids;
        for (int i = 0; i < n; ++i)
            kids += std::string(i ? "," : "") + R"({"name":"W)" + std::to_string(i) +
                    R"(","position":[)" + std::to_string(i) +
                    R"(,0,0],"components":[{"type":"SpriteRenderer"},{"type":"SpriteSwapAnimator",
                    "framesPerSecond":4,"frames":["art/effects.png#Puff_0","art/effects.png#Puff_1",
                    "art/effects.png#Puff_2"]}]})";
        // Homes are one unit apart and the radius is 0.25, so the areas in which waves may appear
        // don't overlap. Three frames at 4 per second make a loop of 0.75 s.
        Start(R"({"objects":[{"name":"Pond","components":[{"type":"WaterWaves",
          "maxTimeBetweenLoops":0.5,"radius":0.25}],"children":[)" +
              kids + "]}]}");
    }
    int Playing() {
        int n = 0;
        // checkStop marks a wave as playing, and it keeps its value while the wave is paused. The
        // pond is looked up on every call because a test may load a second one.
        for (auto& w : Get<WaterWaves>("Pond")->waves) n += w.checkStop ? 1 : 0;
        return n;
    }
};

TEST_F(Environment, TwoWavesWaitForEverAndThreePlayTwoAtATime) {
    Pond(2);
    // Two seconds, four times the longest gap between loops, so a wave that was going to start
    // would have done so.
    Step(120);
    EXPECT_EQ(Playing(), 0);
    EXPECT_EQ(Get<WaterWaves>("Pond")->stoppedWaves.size(), 2u);
    Pond(3);
    auto* pond = Get<WaterWaves>("Pond");
    EXPECT_EQ(Playing(), 2);
    EXPECT_EQ(pond->stoppedWaves.size(), 1u);
    const int waiting = pond->stoppedWaves[0];
    // Each wave appears within its radius of a home place (homes are swapped in pairs).
    for (auto& w : pond->waves) {
        const vl::Vec3 p = w.transform->position();
        float best = 1e9f;
        for (auto& o : pond->waves) best = std::min(best, glm::length(p - o.position));
        EXPECT_LE(best, 0.25f + 1e-4f);
    }
    bool sawRestart = false;
    for (int i = 0; i < 300; ++i) {
        Step();
        ASSERT_LE(Playing(), 2);
        // With two playing and a different index in the stopped list, the wave that waited at
        // first must be one of the two. If 2 waited, seeing {0} there means 2 has started.
        if (Playing() == 2 && pond->stoppedWaves.size() == 1u && pond->stoppedWaves[0] != waiting)
            sawRestart = true;
    }
    // Once both others finished, the one that waited longest played again.
    EXPECT_TRUE(sawRestart);
}

TEST_F(Environment, WavesPauseFarFromTheCameraAndResumeNearIt) {
    Pond(3);
    auto* pond = Get<WaterWaves>("Pond");
    CameraStatics::cameraPosition = {100, 0, -10};
    Step(3);  // every wave checks once in three frames
    for (auto& w : pond->waves) {
        EXPECT_FALSE(w.enabled);
        EXPECT_FALSE(w.animator->enabled());
    }
    const int playing = Playing();
    Step(300);
    EXPECT_EQ(Playing(), playing);  // paused, so nothing finishes
    CameraStatics::cameraPosition = {1, 0, -10};
    Step(3);
    // The waiting wave's animator is switched on too: enabled tells that the camera is near, not
    // that the wave is playing.
    for (auto& w : pond->waves) EXPECT_TRUE(w.animator->enabled());
}

TEST_F(Environment, RainRecyclesDropsUnderTheCloudOnlyNearTheCamera) {
    // Both heights are relative to the cloud: at y = 5, drops appear at 5 and are recycled below
    // 4. D1 starts at 4.5 and falls one unit a second, so it gets there after about 30 steps and
    // spends the last 10 falling from 5 to about 4.83.
    Start(R"({"objects":[{"name":"Cloud","position":[0,5,0],"components":[{"type":"RainCloud",
      "fallSpeed":-1,"spawnHeight":0,"destroyHeight":-1}],"children":[
        {"name":"D0","position":[0.5,0,0]},{"name":"D1","position":[-0.5,-0.5,0],"scale":0.5}]}]})");
    auto* cloud = Get<RainCloud>("Cloud");
    ASSERT_EQ(cloud->rain.size(), 2u);
    vl::Transform* d1 = Find("D1")->transform();  // the drops left the cloud
    EXPECT_EQ(d1->parent(), nullptr);
    EXPECT_EQ(std::abs(d1->localScale().x), 0.5f);  // mirrored, size kept
    // The drops are no longer children, so this doesn't carry them along; D1 takes up the cloud's
    // new x only when it is recycled.
    Find("Cloud")->transform()->SetPosition({2, 5, 0});
    Step(40);  // 0.67 s: D1 fell below 4 and came back at the spawn height
    EXPECT_NEAR(d1->position().x, 2 - 0.5f, 1e-5f);
    EXPECT_GT(d1->position().y, 4.7f);
    EXPECT_EQ(d1->position().z, 0.0f);
    EXPECT_NEAR(Pos("D0").y, 5 - 40 / 60.0f, 1e-4f);
    CameraStatics::cameraPosition = {200, 0, -10};
    const vl::Vec3 was = Pos("D0");
    // D0 stands at about 4.33, so half a second of falling would take it past 4 and recycle it; an
    // unchanged position shows that neither happened.
    Step(30);
    EXPECT_EQ(Pos("D0"), was);
}

TEST_F(Environment, HiddenAfterStartUntilSwitchedOn) {
    // Lid loses its whole object, children included, while for Marker only the renderer is checked
    // to be off.
    Start(R"({"objects":[
      {"name":"Lid","components":[{"type":"DisableAfterAwake"}],"children":[
        {"name":"Inside","components":[{"type":"SpriteRenderer"}]}]},
      {"name":"Marker","components":[{"type":"SpriteRenderer"},{"type":"DisableSpriteRendererAfterAwake"}]}]})");
    vl::GameObject* lid = Find("Lid");
    EXPECT_FALSE(lid->activeSelf());
    EXPECT_FALSE(Get<vl::SpriteRenderer>("Marker")->enabled());
    lid->GetComponent<DisableAfterAwake>()->ToggleActive();
    Step();
    EXPECT_TRUE(lid->activeSelf());  // switched on, it stays on: it hides only once
    EXPECT_TRUE(lid->GetComponent<DisableAfterAwake>()->wasDisabledOnce);
}

}  // namespace
}  // namespace game::test
