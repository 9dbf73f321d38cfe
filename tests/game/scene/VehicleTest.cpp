// Vehicles on line, multi-line and Bézier paths, stepped in a scene.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/World.h"
#include "engine/render/RenderComponents.h"
#include "game/scene/DirectionalSpriteSwapper.h"
#include "game/scene/Vehicle.h"
#include "tests/game/scene/SceneLifeFixture.h"

namespace game::test {
namespace {

using Vehicles = SceneLife;

// A path from (0,0) to (2,0) with id 1, a recorder with id 9, and the given vehicle objects.
std::string LineScene(const std::string& vehicles) {
    return R"({"objects":[
      {"name":"Path","components":[{"type":"LinePath","id":1,"lowerPoint":[0,0],"higherPoint":[2,0]}]},
      {"name":"Rec","components":[{"type":"Recorder","id":9}]},)" +
           vehicles + "]}";
}

TEST_F(Vehicles, ALongFramePastTheEndJumpsBackKeepingTheOvershoot) {
    Start(LineScene(R"(
      {"name":"Jump","position":[1.5,0,0],"components":[{"type":"Vehicle","path":{"ref":1},
        "onEnd":[{"target":{"ref":9},"method":"Note","arg":"end"}]}]},
      {"name":"Turn","position":[1.5,0,0],"components":[{"type":"Vehicle","path":{"ref":1},
        "backAndForth":true}]})"));
    Step(1, 1.0);  // one second in one frame: 1.5 -> 2.5, past the higher end
    EXPECT_NEAR(Pos("Jump").x, 0.5f, 1e-5f);
    EXPECT_EQ(Recorder::Count("end"), 1);
    EXPECT_NEAR(Pos("Turn").x, 2.5f, 1e-5f);  // the overshoot is applied on that frame
    EXPECT_LT(Get<Vehicle>("Turn")->speed, 0);
    Step(1, 0.25);
    EXPECT_NEAR(Pos("Turn").x, 2.25f, 1e-5f);
    EXPECT_NEAR(Pos("Jump").x, 0.75f, 1e-5f);
}

TEST_F(Vehicles, ThereAndBackOnceWithAPauseEndsOnlyAtTheSecondEnd) {
    Start(LineScene(R"(
      {"name":"V","position":[1.9,0,0],"components":[{"type":"Vehicle","path":{"ref":1},
        "backAndForth":true,"backAndForthOnce":true,"pauseAtEnd":true,"maxPauseTime":1,
        "onEnd":[{"target":{"ref":9},"method":"Note","arg":"end"}]}]})"));
    auto* v = Get<Vehicle>("V");
    Step(1, 0.2);  // reaches the turning point
    EXPECT_TRUE(v->wentForth);
    EXPECT_EQ(v->speed, 0.0f);  // pausing
    EXPECT_EQ(Recorder::Count("end"), 0);
    Step(60);  // the pause is at most a second; then the speed comes back reversed
    EXPECT_LT(v->speed, 0);
    Step(150);
    EXPECT_EQ(Recorder::Count("end"), 1);
    EXPECT_FALSE(v->isDriving);
    EXPECT_FALSE(v->wentForth);
    EXPECT_GT(v->speed, 0);  // ready for the next drive
    EXPECT_LT(Pos("V").x, 0.05f);
}

TEST_F(Vehicles, BadDataStandsStillWithOneWarningAndNoNaN) {
    Start(LineScene(R"(
      {"name":"NoPath","components":[{"type":"Vehicle"}]},
      {"name":"Zero","components":[{"type":"LinePath","id":2,"lowerPoint":[1,1],"higherPoint":[1,1]},
        {"type":"Vehicle","path":{"ref":2}}]},
      {"name":"Still","position":[1,0,0],"components":[{"type":"Vehicle","path":{"ref":1},"speed":0}]},
      {"name":"V","position":[1,0,0],"components":[{"type":"Vehicle","path":{"ref":1}}]})"));
    EXPECT_TRUE(log->Contains("This Vehicle doesn't have a path!"));
    EXPECT_FALSE(Get<Vehicle>("NoPath")->enabled());
    auto* v = Get<Vehicle>("V");
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        v->SetSpeedMultiplier(bad);
    EXPECT_EQ(v->multiplier, 1.0f);
    Step(30);
    EXPECT_EQ(Pos("Zero"), vl::Vec3(0, 0, 0));
    EXPECT_EQ(Pos("Still").x, 1.0f);
    EXPECT_NEAR(Pos("V").x, 1.5f, 1e-4f);
    EXPECT_EQ(log->Count(vl::LogLevel::Warning, "Vehicle: its path has no length"), 1);
    EXPECT_EQ(log->Count(vl::LogLevel::Warning, "Vehicle: its speed is 0"), 1);
    EXPECT_EQ(log->Count(vl::LogLevel::Warning, "non-finite"), 1);
}

TEST_F(Vehicles, MultiLineVehicleDrivesTheChainAtItsOffset) {
    // With negative speed the chain runs from its first path to its last, towards the lower
    // points: right to left here.
    Start(R"({"objects":[
      {"name":"P0","components":[{"type":"LinePath","id":1,"lowerPoint":[1,0],"higherPoint":[2,0]}]},
      {"name":"P1","components":[{"type":"LinePath","id":2,"lowerPoint":[0,0],"higherPoint":[1,0]}]},
      {"name":"Chain","components":[{"type":"MultiLinePath","id":3,"linePaths":[{"ref":1},{"ref":2}]}]},
      {"name":"Rec","components":[{"type":"Recorder","id":9}]},
      {"name":"Once","position":[1.8,0.5,3],"components":[{"type":"VehicleMultiLinePath",
        "multiLinePath":{"ref":3},"speed":-1,
        "onPass":[{"target":{"ref":9},"method":"Note","arg":"pass"}],
        "onEnd":[{"target":{"ref":9},"method":"Note","arg":"end"}]}]},
      {"name":"Loop","position":[1.8,-0.5,0],"components":[{"type":"VehicleMultiLinePath",
        "multiLinePath":{"ref":3},"speed":-1,"loop":true}]},
      {"name":"Empty","components":[{"type":"MultiLinePath","id":4},
        {"type":"VehicleMultiLinePath","multiLinePath":{"ref":4}}]}]})");
    auto* once = Get<VehicleMultiLinePath>("Once");
    EXPECT_EQ(once->currentPathId, 0);
    EXPECT_EQ(once->GetMoveDirection(), vl::Vec2(-1, 0));
    Step(60);
    EXPECT_EQ(once->currentPathId, 1);
    EXPECT_EQ(Recorder::Count("pass"), 1);
    EXPECT_NEAR(Pos("Once").y, 0.5f, 1e-5f);
    EXPECT_EQ(Pos("Once").z, 3.0f);  // its z is kept
    Step(60);
    EXPECT_EQ(Recorder::Count("end"), 1);
    EXPECT_FALSE(once->drive);
    EXPECT_LT(Pos("Once").x, 0.05f);
    // The looping one jumped back by the whole chain and drives again.
    const float x = Pos("Loop").x;
    EXPECT_GT(x, 1.6f);
    EXPECT_EQ(Get<VehicleMultiLinePath>("Loop")->currentPathId, 0);
    Step(6);
    EXPECT_LT(Pos("Loop").x, x);
    EXPECT_TRUE(log->Contains("This VehicleMultiLinePath doesn't have any paths!"));
    EXPECT_FALSE(Get<VehicleMultiLinePath>("Empty")->enabled());
}

TEST_F(Vehicles, MultiLineVehicleChangesRouteAndWaitsBeforeJumpingBack) {
    Start(R"({"objects":[
      {"name":"P0","components":[{"type":"LinePath","id":1,"lowerPoint":[0,0],"higherPoint":[1,0]}]},
      {"name":"One","components":[{"type":"MultiLinePath","id":3,"linePaths":[{"ref":1}]}]},
      {"name":"Q0","position":[0,5,0],"components":[{"type":"LinePath","id":2,"lowerPoint":[0,0],"higherPoint":[2,0]}]},
      {"name":"Two","components":[{"type":"MultiLinePath","id":4,"linePaths":[{"ref":2}]}]},
      {"name":"V","position":[0.5,0,0],"components":[{"type":"SpriteRenderer"},
        {"type":"VehicleMultiLinePath","multiLinePath":{"ref":3},"loop":true,"maxPauseTime":0.5}]}]})");
    auto* v = Get<VehicleMultiLinePath>("V");
    // One path and positive speed: its higher end is the end of the chain. It waits there
    // (speed 0) up to half a second, then jumps back by the chain's length.
    int paused = 0;
    float lowest = 10;
    for (int i = 0; i < 90; ++i) {
        Step();
        paused += v->speed == 0 ? 1 : 0;
        if (i > 30) lowest = std::min(lowest, Pos("V").x);
    }
    EXPECT_GT(paused, 0);
    EXPECT_LE(paused, 31);
    EXPECT_EQ(v->speed, 1.0f);
    EXPECT_LT(lowest, 0.1f);
    v->FlipSprite();
    EXPECT_TRUE(Get<vl::SpriteRenderer>("V")->flipX);
    // A new route: placed at its first path's lower point (positive speed).
    v->SetPathAndTeleport(Get<MultiLinePath>("Two"));
    EXPECT_EQ(Pos("V"), vl::Vec3(0, 5, 0));
    Step(30);
    EXPECT_NEAR(Pos("V").x, 0.5f, 1e-4f);
}

// Three straight curves along x, ten units each, and a recorder with id 9.
std::string BezierScene(const std::string& vehicleFields) {
    return R"({"objects":[
      {"name":"Road","components":[{"type":"BezierPath","id":1,"points":[[0,0,0],[3,0,0],[6,0,0],
        [10,0,0],[13,0,0],[16,0,0],[20,0,0],[23,0,0],[26,0,0],[30,0,0]]}]},
      {"name":"Rec","components":[{"type":"Recorder","id":9}]},
      {"name":"Car","components":[{"type":"VehicleBezier","path":{"ref":1},"isDriving":true,
        "onPointPass":[{"target":{"ref":9},"method":"Note","arg":"point"}],
        "onEnd":[{"target":{"ref":9},"method":"Note","arg":"end"}],)" +
           vehicleFields + "}]}]}";
}

TEST_F(Vehicles, BezierVehicleSpeedsUpCurveByCurve) {
    Start(BezierScene(R"("pathDuration":3,"increaseSpeedEveryPoint":true)"));
    auto* car = Get<VehicleBezier>("Car");
    int frames = 0;
    while (car->isDriving && frames < 400) {
        Step();
        ++frames;
    }
    // 1 s for the first curve, then 1/1.5 and 1/2.25 of that: 2.11 s in all.
    EXPECT_NEAR(frames, 127, 2);
    EXPECT_EQ(car->currentValue(), 1.0f);
    EXPECT_EQ(Recorder::Count("point"), 3);  // two junctions and the end
    EXPECT_EQ(Recorder::Count("end"), 1);
    EXPECT_EQ(Pos("Car"), vl::Vec3(30, 0, 0));
    // Put back at the start, it drives again.
    car->SetPositionOnBezier(0);
    EXPECT_TRUE(car->goingForward);
    car->ToggleDriving(true);
    Step(30);
    EXPECT_GT(car->currentValue(), 0.1f);
}

TEST_F(Vehicles, BackAndForthBezierPassesEveryPointAndNeverEnds) {
    Start(BezierScene(R"("pathDuration":1.5,"backAndForth":true,"followRotation":true)"));
    auto* car = Get<VehicleBezier>("Car");
    Step(10);
    // Facing along +x: right axis 0 + direction 0 + 270.
    EXPECT_NEAR(Find("Car")->transform()->eulerAngles().z, 270.0f, 1e-2f);
    EXPECT_EQ(car->GetMoveDirection(), vl::Vec2(1, 0));
    Step(180);  // 3 s: there, back, and just past the start
    EXPECT_EQ(Recorder::Count("end"), 0);
    EXPECT_EQ(Recorder::Count("point"), 6);  // 2 junctions + end, twice
    EXPECT_TRUE(car->isDriving);
    EXPECT_TRUE(car->goingForward);
}

TEST_F(Vehicles, DirectionalSwapperReadsTheVehiclesWayOfTravel) {
    world->SetContentRoot(VL_CONTENT_DIR);
    vl::Graphics::SetContentRoot(VL_CONTENT_DIR);
    Start(R"({"objects":[
      {"name":"P0","components":[{"type":"LinePath","id":1,"lowerPoint":[0,0],"higherPoint":[2,0]}]},
      {"name":"Chain","components":[{"type":"MultiLinePath","id":3,"linePaths":[{"ref":1}]}]},
      {"id":5,"name":"Car","position":[1,0,0],"components":[{"type":"SpriteRenderer","id":6},
        {"type":"VehicleMultiLinePath","multiLinePath":{"ref":3},"speed":-1},
        {"type":"DirectionalSpriteSwapper","spriteRenderer":{"ref":6},"sprites":[
          {"direction":[1,0],"sprite":"art/demo.png#Rock"},
          {"direction":[0,-1],"sprite":"art/demo.png#Bird"}]}]}]})");
    // Heading left (-x): the first direction counter-clockwise from it is down.
    EXPECT_EQ(Get<vl::SpriteRenderer>("Car")->currentSprite()->name, "Bird");
    // A Bézier vehicle heading down (-y) shows the entry for right; with no direction of
    // travel at all it would show the one for down.
    Start(R"({"objects":[
      {"name":"Road","components":[{"type":"BezierPath","id":1,"points":[[0,3,0],[0,2,0],[0,1,0],[0,0,0]]}]},
      {"name":"Van","components":[{"type":"SpriteRenderer","id":6},
        {"type":"VehicleBezier","path":{"ref":1}},
        {"type":"DirectionalSpriteSwapper","spriteRenderer":{"ref":6},"sprites":[
          {"direction":[1,0],"sprite":"art/demo.png#Rock"},
          {"direction":[0,-1],"sprite":"art/demo.png#Bird"}]}]}]})");
    EXPECT_EQ(Get<vl::SpriteRenderer>("Van")->currentSprite()->name, "Rock");
}

}  // namespace
}  // namespace game::test
