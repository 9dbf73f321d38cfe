/*
 * Checks when routines resume, how they end and what they leave behind. The fixture loads one
 * object with a Waiter and steps to frame 1, so frame numbers in the tests count from there.
 * Starting a routine runs it up to its first wait; Step then advances the frames that wake it, and
 * the test compares the lines the routine wrote. Those lines are in w->log, while a bare log in a
 * test is the engine's log.
 */
#include <gtest/gtest.h>

#include "engine/core/Scheduler.h"
#include "tests/engine/core/Probes.h"
#include "tests/testkit/SceneFixture.h"

namespace vl::test {
namespace {

class Waiter : public Behaviour {
    VL_TYPE(Waiter, Behaviour)
  public:
    std::vector<std::string> log;
    int cleanups = 0;
    // Only Named is reflected, so it is the one routine here that can be started by a string.
    static void Reflect(TypeBuilder<Waiter>& b) { b.Method("Named", &Waiter::Named); }

    Routine Seconds(double s) {
        log.push_back("begin@" + std::to_string(World::Current()->time.frameCount));
        co_await WaitSeconds{s};
        log.push_back("end@" + std::to_string(World::Current()->time.frameCount));
    }
    Routine Frames() {
        // Runs when the routine's frame is destroyed, so cleanups rises both when the loop
        // finishes and when the routine is stopped halfway.
        Finally f([this] { ++cleanups; });
        for (int i = 0; i < 3; ++i) {
            log.push_back("frame" + std::to_string(i));
            co_await WaitNextFrame{};
        }
    }
    Routine EndOfFrame() {
        co_await WaitEndOfFrame{};
        log.push_back("eof@" + std::to_string(World::Current()->time.frameCount));
    }
    Routine Child() {
        log.push_back("child-begin");
        co_await WaitNextFrame{};
        log.push_back("child-end");
    }
    Routine Parent() {
        log.push_back("parent-begin");
        // The child runs as part of the parent: it starts at once, and the parent goes on in the
        // same frame in which the child ends.
        co_await Child();
        log.push_back("parent-end");
    }
    Routine Forever() {
        Finally f([this] { ++cleanups; });
        // Has no exit of its own, so a cleanup from this routine proves that something stopped it.
        for (;;) co_await WaitSeconds{1};
    }
    Routine StopsItself() {
        co_await WaitNextFrame{};
        // Stopping from inside does not cut the code off here: it runs on to the next wait and is
        // never resumed from there.
        StopAllRoutines();
        log.push_back("after-stop");
        co_await WaitNextFrame{};
        log.push_back("never");
    }
    Routine Named() {
        log.push_back("named");
        co_await WaitNextFrame{};
        log.push_back("named-end");
    }
};

const bool kWaiterRegistered = (Waiter::StaticType(), true);

class Routines : public SceneFixture {
  protected:
    Waiter* w = nullptr;
    void SetUp() override {
        // The base class must set up first, since Load and Step need its world.
        SceneFixture::SetUp();
        Load(R"({"objects":[{"name":"W","components":[{"type":"Waiter"}]}]})");
        w = Get<Waiter>("W");
        Step();  // frame 1
    }
};

TEST_F(Routines, WaitSecondsUsesGameTimeAndZeroMeansNextFrame) {
    w->StartRoutine(w->Seconds(0.1));  // started on frame 1 at t=0
    w->StartRoutine(w->Seconds(0));
    EXPECT_EQ(w->log, (std::vector<std::string>{"begin@1", "begin@1"}));
    Step();  // frame 2, t = 1/60
    EXPECT_EQ(w->log.back(), "end@2");
    Step(4);  // t = 5/60 < 0.1
    EXPECT_EQ(w->log.size(), 3u);
    Step(2);  // t = 7/60 >= 0.1
    // Two frames were stepped, to frame 8, but the wait ended on frame 7, when t reached 6/60 =
    // 0.1.
    EXPECT_EQ(w->log.back(), "end@7");
}

TEST_F(Routines, NestedRoutineRunsAsAStep) {
    w->StartRoutine(w->Parent());
    EXPECT_EQ(w->log, (std::vector<std::string>{"parent-begin", "child-begin"}));
    Step();
    EXPECT_EQ(w->log,
              (std::vector<std::string>{"parent-begin", "child-begin", "child-end", "parent-end"}));
    EXPECT_EQ(w->RunningRoutineCount(), 0);
}

TEST_F(Routines, EndOfFrameRunsAfterUpdatesOfTheSameFrame) {
    w->StartRoutine(w->EndOfFrame());
    // Frame 1 was over when the routine started, so the next end of frame is that of frame 2.
    Step();
    EXPECT_EQ(w->log, (std::vector<std::string>{"eof@2"}));
}

TEST_F(Routines, StopRunsCleanupAndDeactivationEndsRoutines) {
    auto h = w->StartRoutine(w->Forever());
    w->StartRoutine(w->Frames());
    EXPECT_EQ(w->RunningRoutineCount(), 2);
    w->StopRoutine(h);
    EXPECT_EQ(w->cleanups, 1);
    w->StopRoutine(h);  // a stale handle is harmless
    w->StartRoutine(w->Forever());
    w->gameObject()->SetActive(false);
    // One from the stopped routine, plus one each from Frames and the second Forever, which
    // deactivation ended.
    EXPECT_EQ(w->cleanups, 3);
    EXPECT_EQ(w->RunningRoutineCount(), 0);
    // An inactive object cannot start routines.
    EXPECT_FALSE(w->StartRoutine(w->Forever()));
    EXPECT_EQ(log->Count(LogLevel::Warning, "inactive"), 1);
}

TEST_F(Routines, DisablingTheComponentKeepsItsRoutinesRunning) {
    w->StartRoutine(w->Frames());
    w->SetEnabled(false);
    // The first line is written at the start, the next two on the first two steps, and the third
    // step lets the loop finish.
    Step(3);
    EXPECT_EQ(w->log, (std::vector<std::string>{"frame0", "frame1", "frame2"}));
}

TEST_F(Routines, DestroyEndsRoutinesAndARoutineMayStopItself) {
    w->StartRoutine(w->StopsItself());
    Step(3);
    EXPECT_EQ(w->log, (std::vector<std::string>{"after-stop"}));
    w->StartRoutine(w->Forever());
    world->Destroy(w->gameObject());
    Step();
    // Asked of the scheduler and not of w, which goes away with its object.
    EXPECT_EQ(world->scheduler().liveCount(), 0u);
}

TEST_F(Routines, StartByName) {
    EXPECT_TRUE(w->StartRoutine("Named"));
    Step();
    EXPECT_EQ(w->log, (std::vector<std::string>{"named", "named-end"}));
    EXPECT_FALSE(w->StartRoutine("Missing"));
    EXPECT_EQ(log->Count(LogLevel::Warning, "no routine Missing"), 1);
}

TEST_F(Routines, ManyWaitingRoutinesDoNotGrowThePoolInSteadyState) {
    for (int i = 0; i < 200; ++i) w->StartRoutine(w->Forever());
    Step(5);
    const size_t blocks = RoutinePool::BlocksInUse();
    // 120 frames are 2 seconds of game time, so every routine wakes and waits again, and those new
    // waits must reuse pool blocks.
    Step(120);
    EXPECT_EQ(RoutinePool::BlocksInUse(), blocks);
    w->StopAllRoutines();
    EXPECT_EQ(w->cleanups, 200);
}

}  // namespace
}  // namespace vl::test
