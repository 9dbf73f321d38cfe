// The forest demo level played through the interaction manager, heard by the recording mixer.
#include "game/audio/AmbientSource.h"
#include "game/core/CameraStatics.h"
#include "game/interaction/TriggerDestroy.h"
#include "game/interaction/TriggerSlider.h"
#include "game/interaction/TriggerToggleActive.h"
#include "tests/game/interaction/TapFixture.h"

namespace game::test {

class DemoForest : public TapFixture {
  protected:
    void SetUp() override {
        TapFixture::SetUp();
        CameraStatics::cameraPosition = {0, 0, -10};
        CameraStatics::controllerExists = true;
        Load(ReadText(VL_CONTENT_DIR "/scenes/Demo-Forest.json"));
        Step();
        manager = InteractionManager::instance.get();
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override {
        TapFixture::TearDown();
        CameraStatics::cameraPosition = {0, 0, 0};
        CameraStatics::controllerExists = false;
    }
    void Drag(vl::Vec2 from, vl::Vec2 to, int steps) {
        Down(Screen(from.x, from.y));
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            MoveTo(Screen(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        }
        Up(Screen(to.x, to.y));
    }
};

TEST_F(DemoForest, GateSlidesOpenWithACreakAndALatchAtItsEnd) {
    Drag({-4, -2}, {-0.5f, -2}, 20);
    EXPECT_NEAR(Find("Gate")->transform()->position().x, -1.5f, 1e-3f);
    EXPECT_FLOAT_EQ(Get<TriggerSlider>("Gate")->currentValue(), 1);
    EXPECT_EQ(Sounds("Creak"), 1);
    EXPECT_EQ(Sounds("Latch"), 1);
    EXPECT_EQ(Sounds("Tap"), 0);
}

TEST_F(DemoForest, LampTogglesItsLightWithASwitchSound) {
    Frame();
    EXPECT_FALSE(Find("Lamp/Light")->activeSelf());
    Tap(0, -2);
    EXPECT_TRUE(Find("Lamp/Light")->activeSelf());
    Tap(0, -2);
    EXPECT_FALSE(Find("Lamp/Light")->activeSelf());
    EXPECT_EQ(Sounds("Switch"), 2);
}

TEST_F(DemoForest, CrankRatchetsAtEveryStep) {
    // From its middle (0.5) to its top end (1) in steps of 0.025: a click past every 0.1 and
    // one at the end.
    Drag({4, -2}, {4, 0}, 40);
    EXPECT_GE(Sounds("Ratchet"), 4);
    EXPECT_LE(Sounds("Ratchet"), 5);
    const int up = Sounds("Ratchet");
    Drag({4, -1}, {4, -4}, 60);
    EXPECT_GE(Sounds("Ratchet") - up, 9) << "all the way down clicks along and at the end";
}

TEST_F(DemoForest, BirdFliesOffWhenItsBranchIsTapped) {
    Tap(-3, 2.5f);
    EXPECT_EQ(Sounds("Flap"), 1);
    ASSERT_NE(Find("Branch/Bird"), nullptr);
    Step(40);
    EXPECT_EQ(Find("Branch/Bird"), nullptr);
    Tap(-3, 2.5f);
    EXPECT_EQ(Sounds("Flap"), 2) << "the branch still rustles";
    EXPECT_FALSE(Get<TriggerDestroy>("Branch")->TriggerQuickTap()) << "but nothing more goes";
}

TEST_F(DemoForest, BirdsongFallsSilentAsTheCameraMovesAway) {
    auto birds = [] {
        int n = 0;
        for (const vl::PlayRecord& r : vl::Audio::Mixer().Records())
            if (r.ClipName().starts_with("Bird")) ++n;
        return n;
    };
    Step(300);
    const int near = birds();
    EXPECT_GE(near, 2);
    CameraStatics::cameraPosition = {30, 0, -10};
    Step(3);
    EXPECT_TRUE(Get<AmbientSource>("Birdsong")->distanceMuted);
    Step(300);
    EXPECT_LE(birds(), near + 1);
    CameraStatics::cameraPosition = {0, 0, -10};
    Step(300);
    EXPECT_GT(birds(), near + 1) << "back within reach, it sings again";
}

}  // namespace game::test
