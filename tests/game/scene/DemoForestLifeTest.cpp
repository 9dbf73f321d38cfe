// The living forest demo headless: its crowd, and the hiker whom taps on the signposts send
// up the hill or along the river from the junction.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderComponents.h"
#include "game/core/CameraStatics.h"
#include "game/input/Inp.h"
#include "game/interaction/InteractionManager.h"
#include "game/scene/CharacterSwimmer.h"
#include "game/scene/CharacterWalker.h"
#include "tests/game/scene/SceneLifeFixture.h"
#include "tests/testkit/InputFeed.h"

namespace game::test {
namespace {

class DemoForestLife : public SceneLife {
  protected:
    void SetUp() override {
        SceneLife::SetUp();
        Reset();
        vl::Screen::SetSize(1280, 720);
        vl::Input::State().SetScreenSize(1280, 720);
        vl::Input::Actions().LoadFile(VL_CONTENT_DIR "/input/bindings.json");
        feed_.Install(*world);
        world->SetContentRoot(VL_CONTENT_DIR);
        vl::Graphics::SetContentRoot(VL_CONTENT_DIR);
        ASSERT_TRUE(world->LoadSceneList());
        ASSERT_TRUE(world->LoadSceneImmediate("Demo-ForestLife"));
        Step(1, 0.0);
    }
    void TearDown() override {
        SceneLife::TearDown();
        Reset();
    }
    static void Reset() {
        CameraStatics::Reset();
        vl::Input::Reset();
        vl::Screen::Reset();
        Inp::instance = {};
        InteractionManager::instance = {};
    }
    // A quick tap on the middle of an object's collider, as a finger makes it.
    void TapOn(const std::string& name) {
        const vl::Vec3 at = Pos(name) + vl::Vec3{0, 0.6f, 0};
        const vl::Vec2 p = vl::Camera::main()->WorldToScreenPoint(at);
        feed_.Add([p](vl::InputState& s) { s.FeedTouch(vl::TouchPhase::Began, 1, 0, p, 0); });
        Step();
        feed_.Add([p](vl::InputState& s) { s.FeedTouch(vl::TouchPhase::Ended, 1, 0, p, 0); });
        Step(2);
    }
    // Steps until the hiker waits at the junction again (at most 20 s).
    bool WaitsAtTheJunction(CharacterWalker* hiker) {
        for (int i = 0; i < 1200; ++i) {
            if (!hiker->walking &&
                hiker->currentSelector.get() == Get<LinePathSelector>("Junction"))
                return true;
            Step();
        }
        return false;
    }
    vl::test::InputFeed feed_;
};

TEST_F(DemoForestLife, CrowdLivesAndTheSignpostsSendTheHikerEachWay) {
    const auto walkers = world->FindObjectsOfType<CharacterWalker>();
    const auto swimmers = world->FindObjectsOfType<CharacterSwimmer>();
    EXPECT_GE(world->FindObjectsOfType<Character>().size(), 60u);
    EXPECT_GE(walkers.size(), 50u);
    EXPECT_GE(swimmers.size(), 6u);
    std::vector<vl::Vec3> before;
    for (CharacterWalker* w : walkers) before.push_back(w->transform()->position());
    Step(600);  // ten seconds: everyone has walked, most have paused or turned once
    int moved = 0;
    for (size_t i = 0; i < walkers.size(); ++i)
        moved += glm::length(walkers[i]->transform()->position() - before[i]) > 0.5f ? 1 : 0;
    EXPECT_GE(moved, static_cast<int>(walkers.size()) * 3 / 4);
    EXPECT_EQ(log->Count(vl::LogLevel::Warning), 0);
    EXPECT_EQ(log->Count(vl::LogLevel::Error), 0);

    auto* hiker = Get<CharacterWalkerRedirectable>("Hiker");
    ASSERT_TRUE(WaitsAtTheJunction(hiker));
    const vl::Vec3 junction = Pos("Hiker");
    TapOn("Signpost Up");
    EXPECT_EQ(hiker->path.get(), Get<LinePath>("Hike Up"));
    Step(120);
    EXPECT_GT(Pos("Hiker").y, junction.y + 0.5f);
    // At the hilltop it turns straight back and waits at the junction for the next tap.
    ASSERT_TRUE(WaitsAtTheJunction(hiker));
    EXPECT_NEAR(Pos("Hiker").y, junction.y, 0.05f);
    TapOn("Signpost Along");
    EXPECT_EQ(hiker->path.get(), Get<LinePath>("Hike Along"));
    Step(120);
    EXPECT_GT(Pos("Hiker").x, junction.x + 0.5f);
    ASSERT_TRUE(WaitsAtTheJunction(hiker));
}

}  // namespace
}  // namespace game::test
