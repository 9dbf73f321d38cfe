// Stoppable vehicles and traffic jams, stepped in a scene.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/scene/StoppableVehicle.h"
#include "game/scene/TrafficJam.h"
#include "tests/game/scene/SceneLifeFixture.h"

namespace game::test {
namespace {

using Traffic = SceneLife;

// One drive at 60 frames per second: the curve's integral (0.5) sampled once per frame from
// its first frame, plus the frame that ends on the last key.
constexpr float kDrive = 0.525f;

// With positive speed the chain runs from its last path to its first: P1 (0..2) on the left,
// then P0 (2..4). A recorder with id 9.
std::string BusScene(const std::string& busFields, float x = 0.5f) {
    return R"({"objects":[
      {"name":"P0","components":[{"type":"LinePath","id":1,"lowerPoint":[2,0],"higherPoint":[4,0]}]},
      {"name":"P1","components":[{"type":"LinePath","id":2,"lowerPoint":[0,0],"higherPoint":[2,0]}]},
      {"name":"Chain","components":[{"type":"MultiLinePath","id":3,"linePaths":[{"ref":1},{"ref":2}]}]},
      {"name":"Rec","components":[{"type":"Recorder","id":9}]},
      {"name":"Bus","position":[)" +
           std::to_string(x) + R"(,0.25,0],"components":[{"type":"StoppableVehicle",
        "multiLinePath":{"ref":3},
        "onEveryStop":[{"target":{"ref":9},"method":"Note","arg":"every"}],
        "onEndOfAllPaths":[{"target":{"ref":9},"method":"Note","arg":"all"}])" +
           busFields + "}]}]}";
}

TEST_F(Traffic, AStopRequestStopsAtTheEndOfThePathAfterRollingOnABit) {
    Start(BusScene(""));
    auto* bus = Get<StoppableVehicle>("Bus");
    EXPECT_EQ(bus->linePathIndex, 1);
    bus->StopMovingAtEndOfPath();
    Step(30);
    EXPECT_FALSE(bus->waitingForPathToStart);  // not at once: it drives on to the end
    EXPECT_GT(Pos("Bus").x, 0.6f);
    Step(200);
    EXPECT_TRUE(bus->waitingForPathToStart);
    EXPECT_EQ(Recorder::Count("every"), 1);
    EXPECT_EQ(bus->moveSpeed, 0.0f);
    EXPECT_GT(Pos("Bus").x, 2.02f);  // braked past the end
    EXPECT_LT(Pos("Bus").x, 2.5f);
    EXPECT_NEAR(Pos("Bus").y, 0.25f, 1e-5f);
    // Sent on, it takes the path with the next lower index and accelerates again.
    bus->StartMoving();
    EXPECT_EQ(bus->linePathIndex, 0);
    const float x = Pos("Bus").x;
    Step(30);
    EXPECT_GT(Pos("Bus").x, x + 0.1f);
    // Without a request it drives straight through the next end and jumps back.
    Step(150);
    EXPECT_EQ(Recorder::Count("all"), 1);
    EXPECT_EQ(Recorder::Count("every"), 1);
}

TEST_F(Traffic, AlwaysStopEventsFireInOrderAndTheLastEndJumpsBack) {
    // Placed exactly on the end of path 0, which always stops: it stops on its first step.
    Start(BusScene(R"(,"pathEvents":[
        {"pathIndex":0,"alwaysStop":true,
         "onPass":[{"target":{"ref":9},"method":"Note","arg":"pass"}],
         "onStop":[{"target":{"ref":9},"method":"Note","arg":"stop"}]},
        {"pathIndex":5}])",
                   4.0f));
    auto* bus = Get<StoppableVehicle>("Bus");
    EXPECT_EQ(bus->linePathIndex, 0);
    EXPECT_TRUE(log->Contains(
        "Path end event defined for path index 5 in Bus but there are only 2 path(s)!"));
    Step(60);
    ASSERT_EQ(Recorder::notes.size(), 3u);
    EXPECT_EQ(Recorder::notes[0], "pass");
    EXPECT_EQ(Recorder::notes[1], "stop");
    EXPECT_EQ(Recorder::notes[2], "every");
    EXPECT_LT(Pos("Bus").x, 4.3f);
    // At path 0 with positive speed, going on means the end of all paths: a jump to the
    // last path's lower point, at the vehicle's offset from the chain.
    bus->StartMoving();
    EXPECT_EQ(Recorder::Count("all"), 1);
    EXPECT_TRUE(bus->jumpPending());
    bus->StartMoving();  // while the jump is pending: nothing more
    EXPECT_EQ(Recorder::Count("all"), 1);
    Step(1);
    EXPECT_NEAR(Pos("Bus").x, 0.0f, 1e-5f);
    EXPECT_NEAR(Pos("Bus").y, 0.25f, 1e-5f);
    EXPECT_EQ(bus->linePathIndex, 1);
    EXPECT_FALSE(bus->waitingForPathToStart);
    // A level replaced while a jump back is pending.
    Step(400);  // through path 1 and on to the always-stop end of path 0
    ASSERT_TRUE(bus->waitingForPathToStart);
    bus->StartMoving();
    EXPECT_TRUE(bus->jumpPending());
    Start(R"({"objects":[{"name":"Lost","components":[{"type":"StoppableVehicle"}]}]})");
    EXPECT_TRUE(log->Contains("This StoppableVehicle doesn't reference a multiline path."));
    EXPECT_FALSE(Get<StoppableVehicle>("Lost")->enabled());
}

// A jam from red (-3,0) to green (1,0) with cars at the given x positions, front first.
std::string JamScene(std::initializer_list<float> xs) {
    std::string cars;
    int i = 0;
    for (float x : xs) {
        cars += std::string(i ? "," : "") + R"({"name":"Car)" + std::to_string(i) +
                R"(","position":[)" + std::to_string(x) + ",0,0]}";
        ++i;
    }
    return R"({"objects":[{"name":"Jam","components":[{"type":"TrafficJam",
      "redPointInWorldSpace":[-3,0],"greenPointInWorldSpace":[1,0]}],"children":[)" +
           cars + "]}]}";
}

TEST_F(Traffic, OnlyTheFrontCarDrivesAboutHalfAUnitPerOrder) {
    Start(JamScene({0.3f, -0.7f, -1.7f}));
    auto* jam = Get<TrafficJam>("Jam");
    ASSERT_EQ(jam->vehicles.size(), 3u);
    jam->DriveVehicle(Find("Jam/Car1")->transform());  // not the front car: ignored
    Step(90);
    EXPECT_EQ(Pos("Jam/Car1").x, -0.7f);
    jam->DriveVehicle(Find("Jam/Car0")->transform());
    Step(90);
    // About the integral of the ease-in-out curve over its second, times speed 1.
    EXPECT_NEAR(Pos("Jam/Car0").x, 0.3f + kDrive, 0.02f);
    EXPECT_EQ(jam->drivableVehicle, 1);
    jam->SetAllowDriving(false);
    jam->DriveNextVehicle();
    Step(90);
    EXPECT_EQ(Pos("Jam/Car1").x, -0.7f);
    jam->SetAllowDriving(true);
    jam->DriveNextVehicle();  // now the second car is the front one
    Step(90);
    EXPECT_NEAR(Pos("Jam/Car1").x, -0.7f + kDrive, 0.02f);
}

TEST_F(Traffic, ACarPastTheGreenPointRollsUpBehindTheRedPoint) {
    Start(JamScene({0.8f, -0.2f}));
    auto* jam = Get<TrafficJam>("Jam");
    jam->DriveNextVehicle();
    Step(150);  // one drive to 1.3, past green: back by the jam's length, then a second drive
    EXPECT_NEAR(Pos("Jam/Car0").x, 0.8f + kDrive - 4.0f + kDrive, 0.02f);
    EXPECT_EQ(jam->DrivingCount(), 0);
    EXPECT_EQ(jam->drivableVehicle, 1);
    // Two orders in one frame: the front car and then the next one both go.
    jam->DriveNextVehicle();
    jam->DriveNextVehicle();
    EXPECT_EQ(jam->DrivingCount(), 2);
    EXPECT_EQ(jam->drivableVehicle, 1);  // wrapped round the queue of two
    Step(90);
    EXPECT_NEAR(Pos("Jam/Car1").x, -0.2f + kDrive, 0.02f);
    EXPECT_NEAR(Pos("Jam/Car0").x, 0.8f + 3 * kDrive - 4.0f, 0.02f);
}

TEST_F(Traffic, OrdersForABusyCarAnEmptyQueueOrGoneCarsDoNoHarm) {
    Start(JamScene({-1.0f}));
    auto* jam = Get<TrafficJam>("Jam");
    jam->DriveNextVehicle();
    Step(10);
    jam->DriveNextVehicle();  // the only car is still driving: the order is dropped
    EXPECT_EQ(jam->DrivingCount(), 1);
    Step(90);
    EXPECT_NEAR(Pos("Jam/Car0").x, -1.0f + kDrive, 0.02f);
    // Every car gone (one in the middle of its drive): orders find nothing to drive.
    jam->DriveNextVehicle();
    Step(5);
    world->Destroy(Find("Jam/Car0"));
    Step(5);
    EXPECT_EQ(jam->DrivingCount(), 0);
    jam->DriveNextVehicle();
    jam->DriveVehicle(nullptr);
    Step(5);
    // The front car gone, the next order drives the one behind it.
    Start(JamScene({0.0f, -1.0f}));
    jam = Get<TrafficJam>("Jam");
    world->Destroy(Find("Jam/Car0"));
    Step(1);
    jam->DriveNextVehicle();
    Step(90);
    EXPECT_NEAR(Pos("Jam/Car1").x, -1.0f + kDrive, 0.02f);
    Start(R"({"objects":[{"name":"Jam","components":[{"type":"TrafficJam"}]}]})");
    Get<TrafficJam>("Jam")->DriveNextVehicle();
    Step(3);
    EXPECT_EQ(log->Count(vl::LogLevel::Error), 0);
    // A level replaced while cars drive (their routines end with the jam).
    Start(JamScene({0.0f, -1.0f}));
    Get<TrafficJam>("Jam")->DriveNextVehicle();
    Get<TrafficJam>("Jam")->DriveNextVehicle();
    Step(2);
    Start(R"({"objects":[]})");
    Step(2);
}

}  // namespace
}  // namespace game::test
