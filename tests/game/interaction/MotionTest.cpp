// Value-driven motion components stepped in a scene at 60 frames per second.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <limits>

#include "engine/render/RenderComponents.h"
#include "game/interaction/MoveAtoB.h"
#include "game/interaction/MoveOnSinus.h"
#include "game/interaction/MoveSimple.h"
#include "game/interaction/MovementLoop.h"
#include "game/interaction/PositionFollow.h"
#include "game/interaction/Rotator.h"
#include "game/interaction/Shaker.h"
#include "game/interaction/SlideManual.h"
#include "game/interaction/Stretcher.h"
#include "tests/testkit/SceneFixture.h"

namespace game {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The z angle in -180..180, as a designer reads it.
float AngleZ(vl::Transform* t) {
    return std::remainder(t->localEulerAngles().z, 360.0f);
}

class Motion : public vl::test::SceneFixture {
  protected:
    // Loads the scene and runs its first frame, which starts the components and moves no
    // time; every later Step is then 1/60 s of motion.
    void Start(const std::string& json) {
        Load(json);
        Step();
    }
};

TEST_F(Motion, RotatorSpinsClockwiseOneTurnPerSecondByDefault) {
    Start(R"({"objects":[{"name":"R","rotation":10,"components":[{"type":"Rotator"}]},
      {"name":"Ccw","components":[{"type":"Rotator","clockwise":false,"loopTime":2}]},
      {"name":"Off","components":[{"type":"Rotator","automatic":false}]}]})");
    auto* r = Find("R")->transform();
    Step(15);  // a quarter second
    EXPECT_NEAR(AngleZ(r), 10 - 90, 0.05f);
    Step(45);
    EXPECT_NEAR(AngleZ(r), 10, 0.05f);
    EXPECT_NEAR(AngleZ(Find("Ccw")->transform()), 180, 0.05f);
    EXPECT_NEAR(AngleZ(Find("Off")->transform()), 0, 1e-4f);
    // Toggled on, the stopped one starts turning.
    Get<Rotator>("Off")->ToggleAutomatic();
    Step(15);
    EXPECT_NEAR(AngleZ(Find("Off")->transform()), -90, 0.05f);
}

TEST_F(Motion, RotatorSwingsHalfItsWidthEitherSideAndPublishesThePhase) {
    Start(
        R"({"objects":[{"name":"S","rotation":20,"components":[{"type":"Rotator","sineAngle":30}]},
      {"name":"B","components":[{"type":"Rotator","sineAngle":30,"baseAngle":10,"spriteAngle":4}]},
      {"name":"Ccw","components":[{"type":"Rotator","sineAngle":30,"baseAngle":10,"clockwise":false}]},
      {"name":"Pi","components":[{"type":"Rotator","sineAngle":30,"offsetByPi":true}]}]})");
    auto* s = Get<Rotator>("S");
    Step(15);  // quarter cycle: the top of the swing
    EXPECT_NEAR(AngleZ(s->transform()), 20 + 15, 0.05f);
    EXPECT_NEAR(s->currentValue(), 1.0f, 1e-3f);  // 2 * (pi / 2) / pi
    // The constant offset takes the turning sense; spriteAngle is taken off it.
    EXPECT_NEAR(AngleZ(Find("B")->transform()), 15 - 6, 0.05f);
    EXPECT_NEAR(AngleZ(Find("Ccw")->transform()), 15 + 10, 0.05f);
    EXPECT_NEAR(AngleZ(Find("Pi")->transform()), -15, 0.05f);  // half a cycle later
    Step(30);
    EXPECT_NEAR(AngleZ(s->transform()), 20 - 15, 0.05f);
    EXPECT_NEAR(s->currentValue(), 3.0f, 1e-3f);
    Step(30);  // wrapped past a whole cycle
    EXPECT_GE(s->currentValue(), 0.0f);
    EXPECT_LT(s->currentValue(), 4.0f);
}

TEST_F(Motion, RotatorPoseFromAValueIgnoresSpriteAngleAndSense) {
    Start(R"({"objects":[{"name":"R","rotation":5,"components":[
      {"type":"Rotator","automatic":false,"sineAngle":40,"baseAngle":10,"spriteAngle":7}]}]})");
    auto* r = Get<Rotator>("R");
    struct Case {
        float val, angle;
    };
    for (Case c : {Case{0.5f, 5 - 10}, Case{1, 5 + 20 - 10}, Case{0, 5 - 20 - 10}}) {
        r->SetRotation(c.val);
        EXPECT_NEAR(AngleZ(r->transform()), c.angle, 0.05f) << c.val;
        EXPECT_EQ(r->currentValue(), c.val);
    }
    r->SetRotationInverse(1);  // same as SetRotation(0)
    EXPECT_NEAR(AngleZ(r->transform()), 5 - 20 - 10, 0.05f);
    // Non-finite values neither turn the object nor reach the value.
    for (float bad : {kNaN, kInf}) {
        r->SetRotation(bad);
        r->SetLoopTime(bad);
        r->SetSineAngle(bad);
    }
    EXPECT_EQ(r->currentValue(), 0.0f);
    EXPECT_EQ(r->loopTime, 1.0f);
    EXPECT_EQ(r->sineAngle, 40.0f);
    EXPECT_NEAR(AngleZ(r->transform()), -25, 0.05f);
    // A loop time of 0 stands still instead of dividing by zero.
    r->SetLoopTime(0);
    r->SetAutomatic(true);
    Step(5);
    EXPECT_NEAR(AngleZ(r->transform()), -25, 0.05f);
}

TEST_F(Motion, ShakerJumpsInsideItsBoxAtItsRateAndFollowsTheStrength) {
    Start(R"({"objects":[{"name":"S","position":[2,3,1],"components":[
      {"type":"Shaker","shakeIntensity":[0.4,0.2],"framesPerSecond":10}]}]})");
    auto* s = Get<Shaker>("S");
    auto* t = s->transform();
    int jumps = 0;
    vl::Vec3 last = t->localPosition();
    for (int i = 0; i < 120; ++i) {
        Step();
        const vl::Vec3 p = t->localPosition();
        EXPECT_GE(p.x, 1.8f - 1e-5f);
        EXPECT_LE(p.x, 2.2f + 1e-5f);
        EXPECT_GE(p.y, 2.9f - 1e-5f);
        EXPECT_LE(p.y, 3.1f + 1e-5f);
        EXPECT_EQ(p.z, 1.0f);
        if (p != last) ++jumps;
        last = p;
    }
    EXPECT_EQ(s->currentValue(), 1.0f);
    // A frame that jumps adds no time to the timer, so 10 a second is an upper bound.
    EXPECT_LE(jumps, 20);
    EXPECT_GE(jumps, 15);
    // At strength 0 it rests on the lower corner: the centring offset does not shrink.
    s->SetShakeIntensity(0);
    Step(12);
    EXPECT_NEAR(t->localPosition().x, 1.8f, 1e-5f);
    EXPECT_NEAR(t->localPosition().y, 2.9f, 1e-5f);
    s->SetShakeIntensity(kNaN);
    EXPECT_EQ(s->currentValue(), 0.0f);
}

TEST_F(Motion, StretcherBreathesBetweenItsEnds) {
    Start(R"({"objects":[{"name":"S","scale":[3,1,1],"components":[
      {"type":"Stretcher","offset":0.25,"smallest":1,"largest":2,"loopTime":1}]}]})");
    auto* t = Find("S")->transform();
    EXPECT_EQ(t->localScale().y, 2.0f);  // starts at the top of the breath
    EXPECT_EQ(t->localScale().x, 3.0f);
    Step(30);  // half a breath later: the bottom
    EXPECT_NEAR(t->localScale().y, 1.0f, 0.01f);
    EXPECT_NEAR(Get<Stretcher>("S")->currentValue(), 0.75f, 0.01f);
    Step(30);
    EXPECT_NEAR(Get<Stretcher>("S")->currentValue(), 0.25f, 0.01f);  // wrapped
}

TEST_F(Motion, StretcherPushedByHandWithAndWithoutInertia) {
    Start(R"({"objects":[
      {"name":"Plain","components":[{"type":"Stretcher","automatic":false,"stretchTime":1}]},
      {"name":"Slide","components":[{"type":"Stretcher","automatic":false,"stretchTime":1,"inertia":true}]}]})");
    auto* plain = Get<Stretcher>("Plain");
    auto* slide = Get<Stretcher>("Slide");
    plain->ChangeSize(1);
    slide->ChangeSize(1);
    Step();
    EXPECT_NEAR(plain->transform()->localScale().y, 1 + 1 / 60.0f, 1e-5f);
    EXPECT_EQ(plain->currentValue(), 0.0f);  // read before the move: one frame behind
    Step(100);
    EXPECT_NEAR(plain->transform()->localScale().y, 1 + 1 / 60.0f, 1e-5f);  // stopped
    // With inertia the push decays by 0.9 a frame: 1 + 0.9 + 0.81 + ... until below 0.01.
    float expected = 1, d = 1;
    while (d != 0) {
        expected += d / 60.0f;
        d *= 0.9f;
        if (d < 0.01f) d = 0;
    }
    EXPECT_NEAR(slide->transform()->localScale().y, expected, 1e-4f);
    EXPECT_EQ(slide->direction, 0.0f);
    // A long push stops at the largest scale.
    for (int i = 0; i < 200; ++i) {
        plain->ChangeSize(1);
        Step();
    }
    EXPECT_EQ(plain->transform()->localScale().y, 2.0f);
    EXPECT_NEAR(plain->currentValue(), 1.0f, 1e-5f);
    // SetScale clamps the scale but keeps the value as given; NaN is ignored.
    plain->SetScale(-1);
    EXPECT_EQ(plain->transform()->localScale().y, 1.0f);
    EXPECT_EQ(plain->currentValue(), -1.0f);
    plain->SetScale(kNaN);
    plain->ChangeSize(kNaN);
    Step();
    EXPECT_EQ(plain->transform()->localScale().y, 1.0f);
    EXPECT_EQ(plain->currentValue(), -1.0f);
}

TEST_F(Motion, MoveAtoBPlacesBetweenPointsFixedAtCreation) {
    Start(R"({"objects":[{"name":"Door","position":[1,2,5],"components":[
      {"type":"MoveAtoB","b":[2,0]}]}]})");
    auto* m = Get<MoveAtoB>("Door");
    auto* t = m->transform();
    // Placed at A with depth 0 before the first frame.
    EXPECT_EQ(t->position(), vl::Vec3(1, 2, 0));
    struct Case {
        float in, x, value;
    };
    for (Case c : {Case{-0.5f, 2, 0.5f}, Case{0.25f, 1.5f, 0.25f}, Case{3, 3, 3}, Case{0, 1, 0}}) {
        m->SetNormalizedPosition(c.in);
        EXPECT_NEAR(t->position().x, c.x, 1e-5f) << c.in;
        EXPECT_EQ(t->position().y, 2.0f);
        EXPECT_EQ(m->currentValue(), c.value);
    }
    // The points stay where they were, wherever the object is moved.
    t->SetPosition({10, 10, 0});
    m->SetNormalizedPosition(1);
    EXPECT_EQ(t->position(), vl::Vec3(3, 2, 0));
    EXPECT_EQ(m->bWorldSpace(), vl::Vec2(3, 2));
    m->SetNormalizedPosition(kNaN);
    EXPECT_EQ(t->position(), vl::Vec3(3, 2, 0));
    EXPECT_EQ(m->currentValue(), 1.0f);
}

TEST_F(Motion, MoveOnSinusBobsHalfItsHeightEachWay) {
    Start(R"({"objects":[{"name":"Boat","position":[1,1,0],"components":[
      {"type":"MoveOnSinus","addRandomOffset":false}]},
      {"name":"Side","position":[0,0,3],"components":[
      {"type":"MoveOnSinus","addRandomOffset":false,"height":2,"angle":90,"loopTime":1,"startOffset":0.25}]}]})");
    auto* boat = Find("Boat")->transform();
    float top = -1, bottom = 10;
    for (int i = 0; i < 180; ++i) {  // three seconds: one cycle
        Step();
        top = std::max(top, boat->localPosition().y);
        bottom = std::min(bottom, boat->localPosition().y);
        EXPECT_EQ(boat->localPosition().x, 1.0f);
    }
    EXPECT_NEAR(top, 1.01f, 1e-4f);
    EXPECT_NEAR(bottom, 0.99f, 1e-4f);
    EXPECT_NEAR(boat->localPosition().y, 1.0f, 1e-4f);
    EXPECT_NEAR(Get<MoveOnSinus>("Boat")->currentValue(), 0.0f, 1e-3f);
    // 90 degrees travels along x; the start offset moves the phase, not the rest point, and
    // the depth becomes 0.
    auto* side = Find("Side")->transform();
    EXPECT_NEAR(side->localPosition().x, 0.0f, 1e-3f);
    EXPECT_EQ(side->localPosition().z, 0.0f);
    Get<MoveOnSinus>("Side")->SetSpeedMultiplierInverted(1);  // stops it
    Step(30);
    EXPECT_NEAR(side->localPosition().x, 0.0f, 1e-3f);
    Get<MoveOnSinus>("Side")->SetSpeedMultiplier(4);  // clamped to 1
    EXPECT_EQ(Get<MoveOnSinus>("Side")->speedMultiplier, 1.0f);
    Get<MoveOnSinus>("Side")->SetSpeedMultiplier(kNaN);
    EXPECT_EQ(Get<MoveOnSinus>("Side")->speedMultiplier, 1.0f);
    Step(15);  // a quarter cycle from phase 0.25: the far end at -1
    EXPECT_NEAR(side->localPosition().x, -1.0f, 1e-3f);
}

TEST_F(Motion, MoveOnSinusPhaseSetFromOutsideMovesByTheChangeFromTheNewPhase) {
    Start(R"({"objects":[{"name":"Side","components":[
      {"type":"MoveOnSinus","addRandomOffset":false,"height":2,"angle":90,"loopTime":1}]}]})");
    auto* m = Get<MoveOnSinus>("Side");
    auto* t = Find("Side")->transform();
    Step(10);
    const float x = t->localPosition().x;
    m->SetCurrentValue(0.6f);  // a trigger moves the phase between frames
    Step();
    const float p = m->currentValue();
    const float twoPi = 2 * std::numbers::pi_v<float>;
    EXPECT_NEAR(t->localPosition().x - x, std::sin(twoPi * p) - std::sin(twoPi * 0.6f), 1e-5f);
}

TEST_F(Motion, MoveOnSinusRandomStartDoesNotJumpAndFlipsOnItsSecondHalf) {
    world->random.Seed(7);
    Start(R"({"objects":[{"name":"Fish","position":[0,0,0],"components":[
      {"type":"SpriteRenderer","sprite":"","flipX":true},
      {"type":"MoveOnSinus","height":2,"loopTime":1,"flipSpriteOnEnds":true}]}]})");
    auto* m = Get<MoveOnSinus>("Fish");
    auto* sr = Get<vl::SpriteRenderer>("Fish");
    Step();
    // Wherever the random phase put it, it sits on the curve round its rest point.
    for (int i = 0; i < 120; ++i) {
        const float p = m->currentValue();
        EXPECT_NEAR(m->transform()->localPosition().y, std::sin(2 * 3.14159265f * p), 1e-3f) << i;
        if (p > 0.26f && p < 0.74f) {
            EXPECT_FALSE(sr->flipX) << p;
        }
        if (p < 0.24f || p > 0.76f) {
            EXPECT_TRUE(sr->flipX) << p;
        }
        Step();
    }
    EXPECT_GT(m->loopTime, 0.8f - 1e-5f);
    EXPECT_LT(m->loopTime, 1.2f + 1e-5f);
}

TEST_F(Motion, MoveOnSinusMovesRelativeAlongsideAnotherMover) {
    Start(R"({"objects":[{"name":"B","components":[
      {"type":"MoveOnSinus","addRandomOffset":false,"moveRelative":true,"loopTime":1,"height":1},
      {"type":"MoveSimple","speed":1,"direction":[1,0,0]}]}]})");
    Step(60);
    // One whole bob adds nothing; the steady mover's second of travel stays.
    EXPECT_NEAR(Find("B")->transform()->localPosition().x, 1.0f, 1e-3f);
    EXPECT_NEAR(Find("B")->transform()->localPosition().y, 0.0f, 1e-3f);
}

TEST_F(Motion, MovementLoopRunsJumpsBackAndStartsAgain) {
    Load(R"({"objects":[{"name":"L","position":[0,1,0],"components":[{"type":"MovementLoop"}]}]})");
    auto* l = Get<MovementLoop>("L");
    int starts = 0, ends = 0;
    l->onStart.AddListener([&] { ++starts; });
    l->onEnd.AddListener([&] { ++ends; });
    Step();  // no time passes on the first frame: no run begins
    EXPECT_EQ(starts, 0);
    Step(60);  // one second: half way up
    EXPECT_NEAR(l->transform()->position().y, 1.5f, 1e-3f);
    EXPECT_NEAR(l->currentValue(), 0.5f, 1e-3f);
    EXPECT_EQ(starts, 1);
    // Reaching the end (two seconds, give or take the rounding of the steps) jumps back to
    // the start with the value 0.
    int frames = 60;
    while (ends == 0 && frames < 130) {
        Step();
        ++frames;
    }
    EXPECT_EQ(ends, 1);
    EXPECT_GE(frames, 119);
    EXPECT_NEAR(l->transform()->position().y, 1.0f, 1e-3f);
    EXPECT_EQ(l->currentValue(), 0.0f);
    Step();  // and at once again
    EXPECT_EQ(starts, 2);
    EXPECT_GT(l->transform()->position().y, 1.0f);
}

TEST_F(Motion, MovementLoopTravelsInItsOwnFrameAndPausesBetweenRuns) {
    Start(R"({"objects":[{"name":"P","rotation":-90,"components":[
      {"type":"MovementLoop","speed":1,"timeAfterLoop":[1,2]}]}]})");
    // Turned a quarter clockwise, its "up" points along +x.
    auto* p = Get<MovementLoop>("P");
    Step(30);
    EXPECT_NEAR(p->transform()->position().x, 0.5f, 1e-3f);
    EXPECT_NEAR(p->transform()->position().y, 0.0f, 1e-3f);
    // After the run it waits 1 to 2 seconds before moving again.
    Step(31);
    EXPECT_NEAR(p->transform()->position().x, 0.0f, 1e-3f);
    const double wait = p->startTime - world->time.time;
    EXPECT_GE(wait, 1.0 - 1 / 60.0);
    EXPECT_LE(wait, 2.0);
    Step(static_cast<int>(wait * 60) - 1);
    EXPECT_NEAR(p->transform()->position().x, 0.0f, 1e-3f);
    Step(3);
    EXPECT_GT(p->transform()->position().x, 0.0f);
    // Paused by its multiplier; self-destruction ends it.
    p->SetSpeedMultiplier(0);
    const vl::Vec3 at = p->transform()->position();
    Step(10);
    EXPECT_EQ(p->transform()->position(), at);
    p->SelfDestruct();
    Step();
    EXPECT_EQ(Find("P"), nullptr);
}

TEST_F(Motion, SlideManualKeepsSlidingWithDecayingPush) {
    Start(R"({"objects":[{"name":"Parent","position":[5,0,0],"children":[
      {"name":"Drawer","position":[1,1,2],"components":[{"type":"SlideManual","id":9,
        "point0Red":[0,0],"point1Green":[2,0],"maxSpeed":1}]}]}]})");
    auto* s = Get<SlideManual>("Parent/Drawer");
    std::vector<float> sent;
    s->onValueSet.AddListener([&](float v) { sent.push_back(v); });
    EXPECT_EQ(s->currentValue(), 0.0f);  // (0, 0) lies on point0Red
    s->ChangeValue(1);
    Step();
    float expected = 1 / 60.0f, d = 0.9f;
    EXPECT_NEAR(s->currentValue(), expected, 1e-6f);
    while (d != 0) {
        expected += d / 60.0f;
        d *= 0.9f;
        if (std::abs(d) < 0.01f) d = 0;
    }
    Step(100);
    EXPECT_NEAR(s->currentValue(), expected, 1e-5f);
    EXPECT_EQ(s->direction, 0.0f);
    EXPECT_NEAR(s->transform()->localPosition().x, 1 + 2 * expected, 1e-4f);
    EXPECT_EQ(s->transform()->localPosition().z, 2.0f);
    const size_t moves = sent.size();
    Step(10);
    EXPECT_EQ(sent.size(), moves);  // at rest: no more moves
    // Set directly: clamped on the line, value as given, event with the used fraction.
    s->SetSliderValue(1.5f);
    EXPECT_NEAR(s->transform()->localPosition().x, 3.0f, 1e-5f);
    EXPECT_EQ(s->currentValue(), 1.5f);
    EXPECT_EQ(sent.back(), 1.5f);
    s->SetSliderValue(kNaN);
    EXPECT_EQ(s->currentValue(), 1.5f);
    s->ChangeValue(kInf);
    Step();
    EXPECT_EQ(s->direction, 0.0f);  // the push was ignored
}

TEST_F(Motion, SlideManualInvertedAndWithoutInertiaAndBrokenPoints) {
    Start(R"({"objects":[
      {"name":"Inv","components":[{"type":"SlideManual","point0Red":[-1,1],"point1Green":[1,1],
        "invertedValue":true,"inertia":false}]},
      {"name":"Broken","components":[{"type":"SlideManual","point0Red":[1,1],"point1Green":[1,1]}]}]})");
    auto* inv = Get<SlideManual>("Inv");
    // The line's point nearest (0, 0) is (0, 1): half way, inverted still 0.5.
    EXPECT_NEAR(inv->currentValue(), 0.5f, 1e-6f);
    inv->SetSliderValue(0.25f);  // inverted: 0.75 of the way from red to green
    EXPECT_NEAR(inv->transform()->localPosition().x, 0.5f, 1e-5f);
    EXPECT_NEAR(inv->transform()->localPosition().y, 0.0f, 1e-5f);
    inv->ChangeValue(1);
    Step();
    const float after = inv->currentValue();
    Step(10);
    EXPECT_EQ(inv->currentValue(), after);  // no inertia: one frame's push only
    EXPECT_EQ(
        log->Count(vl::LogLevel::Warning,
                   "Both points on this slider are on the same position! That can't be right..."),
        1);
    EXPECT_TRUE(std::isfinite(Get<SlideManual>("Broken")->currentValue()));
}

TEST_F(Motion, PositionFollowKeepsOrDropsTheOffset) {
    vl::GameObject* leader = world->CreateGameObject("Leader");
    leader->transform()->SetPosition({1, 2, 0});
    vl::GameObject* follower = world->CreateGameObject("Follower");
    follower->transform()->SetPosition({4, 2, 0});
    vl::GameObject* tail = world->CreateGameObject("Tail");
    // Built inactive so the links are in place before creation runs.
    vl::GameObject* keep = world->CreateGameObject("Keep");
    keep->SetActive(false);
    keep->transform()->SetPosition({0, 0, 0});
    auto* k = keep->AddComponent<PositionFollow>();
    k->meFollowObject = leader->transform();
    k->maintainOffset = true;
    keep->SetActive(true);
    auto* f = follower->AddComponent<PositionFollow>();
    f->SetMeFollowObject(leader->transform());
    f->SetObjectToFollowMe(tail->transform());
    leader->transform()->SetPosition({10, 10, 0});
    Step();
    EXPECT_EQ(keep->transform()->position(), vl::Vec3(9, 8, 0));
    EXPECT_EQ(follower->transform()->position(), vl::Vec3(10, 10, 0));
    EXPECT_EQ(tail->transform()->position(), vl::Vec3(10, 10, 0));
    // Detached it stays; a destroyed leader is simply gone.
    f->Detach();
    leader->transform()->SetPosition({0, 0, 0});
    world->Destroy(tail);
    Step();
    EXPECT_EQ(follower->transform()->position(), vl::Vec3(10, 10, 0));
    world->Destroy(leader);
    Step();
    EXPECT_EQ(keep->transform()->position(), vl::Vec3(-1, -2, 0));
    // A non-finite offset never reaches the transform.
    k->meFollowObject = follower->transform();
    k->offset = {kNaN, 0, 0};
    Step();
    EXPECT_EQ(keep->transform()->position(), vl::Vec3(-1, -2, 0));
}

TEST_F(Motion, MoveSimpleTravelsInItsOwnFrame) {
    Start(
        R"({"objects":[{"name":"M","rotation":90,"components":[{"type":"MoveSimple","speed":2}]}]})");
    Step(30);
    // Turned a quarter counter-clockwise, its up points along -x.
    EXPECT_NEAR(Find("M")->transform()->position().x, -1.0f, 1e-4f);
    EXPECT_NEAR(Find("M")->transform()->position().y, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace game
