// The forest demo level played through the interaction manager, heard by the recording mixer.
#include <cmath>

#include "game/audio/AmbientSource.h"
#include "game/core/CameraStatics.h"
#include "game/interaction/TriggerAnimationCurve.h"
#include "game/interaction/TriggerAnimator.h"
#include "game/interaction/TriggerDestroy.h"
#include "game/interaction/TriggerSlider.h"
#include "game/interaction/TriggerToggleActive.h"
#include "game/scene/Character.h"
#include "tests/game/interaction/TapFixture.h"

namespace game::test {

// Puts the whole demo level behind the tap helpers. Each test acts at world positions taken from
// the scene, then checks both the objects and the sounds recorded, so moving an object in the
// level means changing the numbers here.
class DemoForest : public TapFixture {
  protected:
    void SetUp() override {
        TapFixture::SetUp();
        // These are statics shared by the whole process. They are set before the level loads, and
        // TearDown puts them back so that later tests do not inherit a camera.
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
            // Runs from 1 / steps to exactly 1, so the last move lands on `to` before the release.
            // With zero steps there would be no moves, just a press and a release.
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            MoveTo(Screen(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        }
        Up(Screen(to.x, to.y));
    }
    // The lid's opening in degrees, -180 to 180.
    float LidAngle() {
        // Shifting by 180 before the remainder turns 350 into -10: 530 leaves 170, less 180. This
        // holds for angles from -180 upwards, since fmod keeps the sign of its input.
        return std::fmod(Find("Box/Lid")->transform()->localEulerAngles().z + 180, 360.0f) - 180;
    }
};

TEST_F(DemoForest, GateSlidesOpenWithACreakAndLatchesAtEitherEnd) {
    Drag({-2.3f, -3.2f}, {-5, -3.2f}, 20);
    // The drag covers 2.7 units but the gate stops after 1.9, so pulling past the end must not
    // carry it further.
    EXPECT_NEAR(Find("Gate")->transform()->position().x, -4.2f, 1e-3f);
    EXPECT_FLOAT_EQ(Get<TriggerSlider>("Gate")->currentValue(), 1);
    EXPECT_EQ(Sounds("Creak"), 1);
    EXPECT_EQ(Sounds("Latch"), 1) << "once, at the open end, however it gets there";
    // Seven moves instead of twenty make bigger jumps, and the latch must still sound once at the
    // closed end.
    Drag({-4.2f, -3.2f}, {-1, -3.2f}, 7);
    EXPECT_NEAR(Find("Gate")->transform()->position().x, -2.3f, 1e-3f);
    EXPECT_EQ(Sounds("Creak"), 2);
    EXPECT_EQ(Sounds("Latch"), 2) << "and shut";
    EXPECT_EQ(Sounds("Tap"), 0);
}

TEST_F(DemoForest, LampTogglesItsLightWithASwitchSound) {
    Frame();
    EXPECT_FALSE(Find("Lamp/Light")->activeSelf());
    Tap(0.2f, -2.5f);
    EXPECT_TRUE(Find("Lamp/Light")->activeSelf());
    Tap(0.2f, -2.5f);
    EXPECT_FALSE(Find("Lamp/Light")->activeSelf());
    EXPECT_EQ(Sounds("Switch"), 2);
}

TEST_F(DemoForest, BoxLidOpensAlongItsCurveAndClosesOnTheNextTap) {
    EXPECT_NEAR(LidAngle(), 0, 0.01f);
    Tap(2.3f, -3.6f);
    EXPECT_EQ(Sounds("Latch"), 1) << "the latch clicks as the lid starts to open";
    Step(30);
    EXPECT_GT(LidAngle(), 60) << "on its way up";
    // Called directly, because its return value shows that the trigger refuses a tap while the lid
    // is moving.
    EXPECT_FALSE(Get<TriggerAnimationCurve>("Box")->TriggerQuickTap()) << "not while it moves";
    Step(40);
    EXPECT_NEAR(LidAngle(), 115, 0.01f);
    EXPECT_EQ(Sounds("Thud"), 0);
    Tap(2.3f, -3.6f);
    Step(70);
    EXPECT_NEAR(LidAngle(), 0, 0.01f);
    EXPECT_EQ(Sounds("Thud"), 1) << "the lid thuds shut";
    Tap(2.3f, -3.6f);
    EXPECT_EQ(Sounds("Latch"), 2) << "the bump is armed again for the next opening";
    EXPECT_EQ(Sounds("Tap"), 0);
}

TEST_F(DemoForest, DancerDancesOnATapAndComesBackOnTheNext) {
    auto* dancer = Get<Character>("Dancer");
    // The sprite's name is copied before the dance swaps it, to compare with once the dancer is
    // idle again.
    const std::string arm = dancer->armL->sprite.str();
    Tap(4.3f, -3.8f);
    EXPECT_EQ(dancer->currentAnimation.stateName, "Dance");
    EXPECT_TRUE(dancer->animator->IsInState("Dance"));
    EXPECT_EQ(dancer->armL->sprite.str(), "art/characters/figure-parts.svg#armUp_04");
    EXPECT_EQ(Sounds("Flourish"), 1);
    Step(60);
    Tap(4.3f, -3.8f);
    EXPECT_TRUE(dancer->animator->IsInState("Idle"));
    EXPECT_EQ(dancer->armL->sprite.str(), arm) << "arms bent down again";
    EXPECT_EQ(Sounds("Flourish"), 2);
    EXPECT_EQ(Sounds("Tap"), 0);
}

TEST_F(DemoForest, CrankRatchetsAtEveryStep) {
    // From its middle (0.5) to its top end (1) in steps of 0.025: a click past every 0.1 and
    // one at the end.
    Drag({6.45f, -2.4f}, {6.45f, -1.9f}, 20);
    // The marks at 0.6, 0.7, 0.8 and 0.9 give four clicks and the end a fifth. Either count
    // passes, as the last ones may fall together.
    EXPECT_GE(Sounds("Ratchet"), 4);
    EXPECT_LE(Sounds("Ratchet"), 5);
    const int up = Sounds("Ratchet");
    // Drags 1.5 units down, three times the way up, so the crank is sure to reach its lower end.
    Drag({6.45f, -2.0f}, {6.45f, -3.5f}, 60);
    EXPECT_GE(Sounds("Ratchet") - up, 9) << "all the way down clicks along and at the end";
}

TEST_F(DemoForest, BirdFliesOffWhenItsTreeIsTapped) {
    const float perch = Find("Branch/Bird")->transform()->position().y;
    Tap(-6.2f, -0.3f);
    EXPECT_EQ(Sounds("Flap"), 1);
    EXPECT_TRUE(Get<vl::Animator>("Branch/Bird")->IsInState("FlyOff"));
    Step(50);
    // Still there after 50 steps and gone after 130. The assertion guards the next line, which
    // dereferences the bird.
    ASSERT_NE(Find("Branch/Bird"), nullptr);
    EXPECT_GT(Find("Branch/Bird")->transform()->position().y, perch + 2) << "up and away";
    Step(80);
    EXPECT_EQ(Find("Branch/Bird"), nullptr) << "gone once out of sight";
    Tap(-6.2f, -0.3f);
    EXPECT_EQ(Sounds("Flap"), 2) << "the tree still rustles";
    // With the bird destroyed both triggers have nothing to act on and report the tap as not
    // handled, while the sound above played all the same.
    EXPECT_FALSE(Get<TriggerAnimator>("Branch")->TriggerQuickTap()) << "but nothing more flies";
    EXPECT_FALSE(Get<TriggerDestroy>("Branch")->TriggerQuickTap());
}

TEST_F(DemoForest, BirdsongFallsSilentAsTheCameraMovesAway) {
    auto birds = [] {
        int n = 0;
        // Counts every record since the level began, so the checks below compare growth from one
        // count to the next.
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
    // One more is allowed for a call that was already due around the time the camera moved.
    EXPECT_LE(birds(), near + 1);
    CameraStatics::cameraPosition = {0, 0, -10};
    Step(300);
    EXPECT_GT(birds(), near + 1) << "back within reach, it sings again";
}

}  // namespace game::test
