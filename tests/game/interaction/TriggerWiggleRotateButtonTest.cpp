// Wiggle, rotate and button triggers in a scene: trigger calls made directly, the pointer fed
// through the input state between them.
#include <cmath>
#include <numbers>

#include "game/camera/CameraControls.h"
#include "game/interaction/MoveOnSinus.h"
#include "game/interaction/Rotator.h"
#include "game/interaction/TriggerButton.h"
#include "game/interaction/TriggerRotate.h"
#include "game/interaction/TriggerWiggle.h"
#include "tests/game/input/InpFixture.h"

namespace game::test {

using vl::Vec2;
using vl::Vec3;

class TriggerFamilies : public InpFixture {
  protected:
    void SetUp() override {
        InpFixture::SetUp();
        // The instance is static and outlives a test, so it is cleared after the base setup to
        // keep a controller from an earlier scene out of this one.
        CameraControls::instance = {};
    }
    float AngleZ(const char* path) {
        const float z = Find(path)->transform()->eulerAngles().z;
        // Folds angles above 180 into negative ones, so a wheel turned clockwise reads -45 and not
        // 315 and can be compared with a signed range.
        return z > 180 ? z - 360 : z;
    }
    int Rotators(const char* path) {
        // Counts rotators rather than looking for one, because a wiggle adds a temporary Rotator
        // that must be gone when it ends.
        std::vector<Rotator*> v;
        Find(path)->GetComponents(v);
        return static_cast<int>(v.size());
    }
    // Equal up to the renormalisation a transform applies to every rotation it is given.
    static void ExpectSame(const vl::Quat& a, const vl::Quat& b) {
        // A quaternion and its negative describe the same rotation, so the sign of the dot product
        // is dropped; 1 means equal.
        EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-6f);
    }
    // The camera looks straight at the world origin, which puts the origin at the screen centre,
    // the point OnCircle turns around.
    static constexpr const char* kCamera =
        R"({"name":"Cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera","orthographicSize":5}]})";
};

TEST_F(TriggerFamilies, WiggleRefusesASecondTapAndEndsExactlyAtItsStartingPose) {
    Load(R"({"objects":[{"name":"Rock","rotation":[0,0,30],"components":[{"type":"TriggerWiggle"}]},
        {"name":"Bob","position":[1,2,0],"components":[{"type":"TriggerWiggle","wiggleType":1}]}]})");
    Frame();
    auto* rock = Get<TriggerWiggle>("Rock");
    auto* bob = Get<TriggerWiggle>("Bob");
    const vl::Quat rest = Find("Rock")->transform()->rotation();
    EXPECT_TRUE(rock->TriggerQuickTap());
    EXPECT_TRUE(bob->TriggerQuickTap());
    // Both extremes start from the resting angle of 30 and can only widen, so they end up as the
    // reach of the swing on either side.
    float lo = 30, hi = 30;
    for (int i = 0; i < 12; ++i) {  // 0.2 s
        Frame();
        lo = std::min(lo, AngleZ("Rock"));
        hi = std::max(hi, AngleZ("Rock"));
        if (i == 2) {  // a quarter of a bob: at its highest
            EXPECT_NE(Find("Bob")->transform()->position(), Vec3(1, 2, 0)) << "bobs";
        }
    }
    EXPECT_FALSE(rock->TriggerQuickTap()) << "still wiggling";
    EXPECT_NEAR(hi, 32.5f, 0.1f) << "rocks 2.5 degrees either side of its own 30";
    EXPECT_NEAR(lo, 27.5f, 0.1f);
    // With the 12 frames above this makes about 0.53 s, by which time the wiggle has ended and its
    // helper components are gone.
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_FALSE(rock->isWiggling);
    ExpectSame(Find("Rock")->transform()->rotation(), rest);
    EXPECT_NEAR(AngleZ("Rock"), 30, 1e-4f);
    // The position is compared exactly, while the rotation gets a small tolerance because the
    // transform renormalises it.
    EXPECT_EQ(Find("Bob")->transform()->position(), Vec3(1, 2, 0));
    EXPECT_EQ(Rotators("Rock"), 0);
    EXPECT_EQ(Find("Bob")->GetComponent<MoveOnSinus>(), nullptr);
    Get<TriggerWiggle>("Rock")->wiggleType = TriggerWiggle::WiggleType::Shake;
    EXPECT_TRUE(rock->TriggerQuickTap()) << "a shake starts nothing but still answers";
    EXPECT_EQ(Rotators("Rock"), 0);
}

TEST_F(TriggerFamilies, WiggleCutShortRestoresThePoseAndLeavesNothingBehind) {
    enum class Cut { Deactivate, EndOfFrameValue, DestroyTrigger };
    // The scene is loaded anew for each way of stopping, so one case cannot influence the next.
    for (Cut cut : {Cut::Deactivate, Cut::EndOfFrameValue, Cut::DestroyTrigger}) {
        Load(
            R"({"objects":[{"name":"Rock","rotation":[0,0,30],"components":[{"type":"TriggerWiggle"}]},
            {"name":"Bob","position":[1,2,0],"components":[{"type":"TriggerWiggle","wiggleType":1}]}]})");
        Frame();
        const vl::Quat rest = Find("Rock")->transform()->rotation();
        Get<TriggerWiggle>("Rock")->TriggerQuickTap();
        Get<TriggerWiggle>("Bob")->TriggerQuickTap();
        for (int i = 0; i < 7; ++i) Frame();
        // Guards the test itself: unless Rock is really out of its resting pose here, the restore
        // checks below would prove nothing.
        ASSERT_NE(Find("Rock")->transform()->rotation(), rest);
        for (const char* name : {"Rock", "Bob"}) {
            auto* w = Get<TriggerWiggle>(name);
            if (cut == Cut::Deactivate) Find(name)->SetActive(false);
            // Setting a value for the end of the frame also ends a running wiggle, although the
            // object stays active and the trigger stays in place.
            if (cut == Cut::EndOfFrameValue) w->SetCurrentValueOnEndOfFrame(1);
            if (cut == Cut::DestroyTrigger) world->Destroy(w);
        }
        // Two frames give the deferred value and the removal time to take effect before the pose
        // is checked.
        Frame();
        Frame();
        ExpectSame(Find("Rock")->transform()->rotation(), rest);
        EXPECT_NEAR(AngleZ("Rock"), 30, 1e-4f);
        EXPECT_EQ(Find("Bob")->transform()->position(), Vec3(1, 2, 0));
        EXPECT_EQ(Rotators("Rock"), 0);
        EXPECT_EQ(Find("Bob")->GetComponent<MoveOnSinus>(), nullptr);
        if (cut != Cut::DestroyTrigger) {
            auto* w = Find("Rock")->GetComponent<TriggerWiggle>();
            EXPECT_FALSE(w->isWiggling);
            // Undoes the deactivation of the first case and changes nothing in the second. The
            // trigger must then accept a tap, so no stale wiggling state may remain.
            Find("Rock")->SetActive(true);
            EXPECT_TRUE(w->TriggerQuickTap()) << "not stuck";
        }
    }
}

class RotateDrag : public TriggerFamilies {
  protected:
    // The pointer on a circle of 100 px round the screen centre (where the rotor stands).
    static Vec2 OnCircle(float degrees) {
        const float r = degrees * std::numbers::pi_v<float> / 180;
        // Screen y grows downwards, so the sine is subtracted to make angles run
        // counter-clockwise: 90 degrees is (640, 260), above the centre.
        return {640 + 100 * std::cos(r), 360 - 100 * std::sin(r)};
    }
    TriggerRotate* Grab(float atDegrees) {
        // Position and button go in during the same frame, so the pointer is already on the circle
        // when the drag starts from it.
        Frame([=](vl::InputState& s) {
            s.FeedMouseMove(OnCircle(atDegrees));
            s.FeedMouseButton(0, true, OnCircle(atDegrees));
        });
        auto* rot = Get<TriggerRotate>("Wheel");
        // The trigger is called directly, as these scenes have no interaction manager. It answers
        // false even though the drag begins, so the answer is no sign of failure.
        EXPECT_FALSE(rot->TriggerDown());
        return rot;
    }
    // Turns the pointer from one angle to another in 10 degree frames.
    void Turn(float from, float to) {
        // Small steps keep the direction clear even over more than half a turn. The difference
        // should be a multiple of 10, or the pointer stops short of the target; the 0.01 slack
        // covers rounding in the sum.
        const float step = to > from ? 10.0f : -10.0f;
        for (float a = from + step; step > 0 ? a <= to + 0.01f : a >= to - 0.01f; a += step)
            Frame([=](vl::InputState& s) { s.FeedMouseMove(OnCircle(a)); });
    }
};

TEST_F(RotateDrag, PartialRotorTurnsWithThePointerWithinItsRangeAndPublishesItsValue) {
    Load(std::string(R"({"objects":[)") + kCamera + R"(,
        {"name":"Wheel","rotation":[0,0,70],"components":[{"type":"TriggerRotate"},
          {"type":"Rotator","automatic":false},
          {"type":"CameraControls"}]}]})");
    Frame();
    EXPECT_NEAR(AngleZ("Wheel"), 0, 1e-4f) << "authored rotation replaced by the clamped angle";
    auto* rot = Get<TriggerRotate>("Wheel");
    // The range runs from -45 to 45 degrees, so an angle of 0 is its middle and reads 0.5.
    EXPECT_FLOAT_EQ(rot->currentValue(), 0.5f);
    rot = Grab(0);
    // The wheel's own rotator is switched off for the drag, so that it does not turn the wheel
    // against the pointer.
    EXPECT_FALSE(Get<Rotator>("Wheel")->enabled());
    EXPECT_TRUE(Get<CameraControls>("Wheel")->waitForInteraction) << "the drag does not pan";
    Turn(0, 30);
    EXPECT_NEAR(AngleZ("Wheel"), 30, 0.01f);
    // 30 degrees maps to (30 / 45 + 1) / 2, about 0.833.
    EXPECT_NEAR(rot->currentValue(), (30.0f / 45 + 1) / 2, 1e-4f);
    Turn(30, 80);
    EXPECT_NEAR(AngleZ("Wheel"), 45, 0.01f) << "stops at the end of its range";
    EXPECT_NEAR(rot->currentValue(), 1, 1e-4f);
    // The pointer swings back well beyond the other end; the wheel stops at -45, where the value
    // is 0.
    Turn(80, -90);
    EXPECT_NEAR(AngleZ("Wheel"), -45, 0.01f);
    EXPECT_NEAR(rot->currentValue(), 0, 1e-4f);
    EXPECT_TRUE(rot->TriggerUp());
    EXPECT_TRUE(Get<Rotator>("Wheel")->enabled()) << "its own rotator resumes";
    // The drag has already ended, so a second release has nothing to finish and answers false.
    EXPECT_FALSE(rot->TriggerUp());
}

TEST_F(RotateDrag, FullTurnRotorKeepsTurningOneWayAndStopsHalfATurnTheOther) {
    Load(std::string(R"({"objects":[)") + kCamera + R"(,
        {"name":"Wheel","components":[{"type":"TriggerRotate","maxAngles":360,"centerIsZero":true}]}]})");
    Frame();
    auto* rot = Grab(0);
    // A full-turn rotor at rest holds 360 rather than 0, which still reads as value 0. Half a turn
    // is worth 1, so the 90 degrees below give 0.5.
    EXPECT_FLOAT_EQ(rot->currentAngle, 360);
    EXPECT_FLOAT_EQ(rot->currentValue(), 0);
    Turn(0, 90);
    EXPECT_NEAR(rot->currentValue(), 0.5f, 1e-4f);
    Turn(90, 400);  // more than a whole turn counter-clockwise
    // The pointer has travelled 400 degrees and the wheel has followed past the full turn: 400 -
    // 360 = 40.
    EXPECT_NEAR(AngleZ("Wheel"), 40, 0.02f);
    rot->TriggerUp();
    // TriggerUp ends the drag but not the mouse press, so the button is released in the input
    // state before Grab presses it again.
    Frame([](vl::InputState& s) { s.FeedMouseButton(0, false, OnCircle(40)); });
    rot = Grab(40);
    Turn(40, -400);
    // The pointer goes 440 degrees clockwise, but the wheel stops half a turn below its rest: 360
    // - 180 = 180, with value -1. The remainder is compared because whole turns may be left in the
    // angle.
    EXPECT_NEAR(std::fmod(rot->currentAngle, 360.0f), 180, 0.02f) << "held half a turn away";
    EXPECT_NEAR(rot->currentValue(), -1, 1e-4f);
}

TEST_F(RotateDrag, TapWiggleRocksAndStopsTheMomentADragBegins) {
    Load(std::string(R"({"objects":[)") + kCamera + R"(,
        {"name":"Wheel","components":[{"type":"TriggerRotate"}]}]})");
    Frame();
    auto* rot = Get<TriggerRotate>("Wheel");
    EXPECT_TRUE(rot->TriggerQuickTap());
    EXPECT_FALSE(rot->TriggerQuickTap());
    for (int i = 0; i < 5; ++i) Frame();
    // Makes sure the wheel is visibly tilted before the grab; otherwise ending at 0 would show
    // nothing.
    EXPECT_GT(std::fabs(AngleZ("Wheel")), 0.5f);
    Grab(0);
    Frame();
    EXPECT_FALSE(rot->isWiggling);
    EXPECT_EQ(Rotators("Wheel"), 0);
    // The drag starts from the resting angle and not from the tilt the wiggle had reached when it
    // was cut short.
    EXPECT_NEAR(AngleZ("Wheel"), 0, 1e-3f);
}

class ButtonTest : public TriggerFamilies {
  protected:
    TriggerButton* Button(const std::string& fields) {
        // The sprite starts as Barrel and changes to Rock when pressed, and the cap sinks by 0.1
        // from y = 0.5. Extra fields need a leading comma.
        Load(
            R"({"objects":[{"name":"Button","components":[{"type":"SpriteRenderer","sprite":"art/demo.png#Barrel"},
            {"type":"TriggerButton","pressedSprite":"art/demo.png#Rock","pressDeltaForChildren":[0,-0.1])" +
            fields + R"(}],"children":[{"name":"Cap","position":[0,0.5,0]}]}]})");
        Frame();
        auto* b = Get<TriggerButton>("Button");
        // Counts each firing in a fixture member; every test gets a fresh fixture, so the count
        // starts at 0.
        b->OnButtonPress.AddListener([this] { ++fired; });
        return b;
    }
    Vec3 Cap() { return Find("Button/Cap")->transform()->position(); }
    const std::string& Sprite() { return Get<vl::SpriteRenderer>("Button")->sprite; }
    int fired = 0;
};

TEST_F(ButtonTest, PressSinksAndSwapsTheSpriteReleaseFiresAndRestores) {
    TriggerButton* b = Button("");
    EXPECT_TRUE(b->TriggerDown());
    EXPECT_TRUE(b->TriggerDown()) << "a second collider of the same press";
    EXPECT_EQ(Sprite(), "art/demo.png#Rock");
    // The second press is accepted but adds no movement: the cap is at 0.4, not 0.3.
    EXPECT_NEAR(Cap().y, 0.4f, 1e-6f) << "sinks once";
    EXPECT_EQ(fired, 0);
    Frame();
    EXPECT_TRUE(b->TriggerUp());
    EXPECT_FALSE(b->TriggerUp());
    EXPECT_EQ(fired, 1);
    // An exact comparison, so a rounding error left over from moving the cap down and up would
    // fail it.
    EXPECT_EQ(Cap(), Vec3(0, 0.5f, 0)) << "no drift";
    EXPECT_EQ(Sprite(), "art/demo.png#Barrel");
    EXPECT_FALSE(b->TriggerQuickTap());
}

TEST_F(ButtonTest, EarlyReleaseWaitsForTheCooldownAndRefusesPressesMeanwhile) {
    TriggerButton* b = Button(R"(,"hasCooldown":true,"cooldown":1)");
    b->TriggerDown();
    Frame({}, 0.3);
    // Released 0.3 s into a 1 s cooldown, the button answers false but remembers the release.
    EXPECT_FALSE(b->TriggerUp());
    EXPECT_TRUE(b->waitForCooldown);
    EXPECT_FALSE(b->TriggerDown()) << "refused while the release is pending";
    Frame({}, 0.6);
    EXPECT_EQ(fired, 0);
    EXPECT_NEAR(Cap().y, 0.4f, 1e-6f) << "stays pressed";
    // Brings the time since the press to 1.05 s. The remembered release now fires and lifts the
    // cap without another TriggerUp.
    Frame({}, 0.15);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(Cap(), Vec3(0, 0.5f, 0));
    EXPECT_TRUE(b->TriggerDown());
    // Ends the cooldown by hand right after the press, so the release goes through although no
    // time has passed.
    b->CompleteCooldown();
    EXPECT_TRUE(b->TriggerUp()) << "a completed cooldown lets the release through";
}

TEST_F(ButtonTest, InvokeOnDownWhileHoldingFiresOnPressThenEveryFrame) {
    TriggerButton* b = Button(R"(,"invokeOnDown":true,"triggerWhileHolding":true)");
    b->TriggerDown();
    EXPECT_EQ(fired, 1);
    for (int i = 0; i < 3; ++i) Frame();
    // One firing from the press and one from each of three held frames make 4. The release adds
    // none, because with invokeOnDown the press has taken over that role.
    EXPECT_EQ(fired, 4);
    b->TriggerUp();
    Frame();
    EXPECT_EQ(fired, 4);
}

}  // namespace game::test

#include "game/interaction/InteractionManager.h"

namespace game::test {

TEST_F(ButtonTest, AClickThroughTheInteractionManagerPressesAndReleasesTheButton) {
    // Two overlapping colliders sit on the same button, so a single press can reach its trigger
    // twice.
    Load(std::string(R"({"objects":[)") + kCamera + R"(,
        {"name":"Manager","components":[{"type":"InteractionManager"}]},
        {"name":"Button","components":[{"type":"BoxCollider2D","size":[1,1]},
          {"type":"BoxCollider2D","size":[0.5,0.5]},
          {"type":"TriggerButton","pressDeltaForChildren":[0,-0.1]}],
         "children":[{"name":"Cap","position":[0,0.5,0]}]}]})");
    Frame();
    auto* b = Get<TriggerButton>("Button");
    b->OnButtonPress.AddListener([this] { ++fired; });
    // The screen centre shows the world origin, where the button stands. From here on the manager,
    // not the test, calls the trigger.
    Frame([](vl::InputState& s) {
        s.FeedMouseMove({640, 360});
        s.FeedMouseButton(0, true, {640, 360});
    });
    EXPECT_TRUE(b->isHeld);
    EXPECT_NEAR(Cap().y, 0.4f, 1e-6f) << "two colliders under the press sink it once";
    Frame([](vl::InputState& s) { s.FeedMouseButton(0, false, {640, 360}); });
    // A further frame after the release lets the manager finish the click before the results are
    // read.
    Frame();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(Cap(), Vec3(0, 0.5f, 0));
}

}  // namespace game::test
