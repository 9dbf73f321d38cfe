// Script-event and sequence triggers pressed and tapped through the interaction manager; the
// far ends of their events are probes.
#include "game/interaction/TriggerScriptEvents.h"
#include "game/interaction/TriggerSequence.h"
#include "tests/game/interaction/EventProbe.h"
#include "tests/game/interaction/TapFixture.h"

namespace game::test {

using ScriptEvents = TapFixture;

namespace {
// A probe object of component id `id`.
std::string Probe(const char* name, int id) {
    // The text opens with a comma, so a probe can only follow another object in the string given
    // to Level. The id is the number a test also passes to Wire: Probe("Down", 101) pairs with
    // Wire(101).
    return std::string(R"(,{"name":")") + name + R"(","components":[{"type":"EventProbe","id":)" +
           std::to_string(id) + "}]}";
}
}  // namespace

TEST_F(ScriptEvents, DownAndUpAreOnceOnlyByDefaultAndUnwiredPressesFallThrough) {
    Level(Box("Door", 0, 0,
              R"({"type":"TriggerScriptEvents","onTriggerDown":)" + Wire(101) +
                  R"(,"onTriggerUp":)" + Wire(102) + R"(,"onTriggerQuickTap":)" + Wire(103) + "}") +
          Box("Mute", 4, 0, R"({"type":"TriggerScriptEvents"})") + Probe("Down", 101) +
          Probe("Up", 102) + Probe("Tap", 103));
    Tap(0, 0);
    Tap(0, 0);
    // Two taps were made, yet the press and release events stay at one hit because they are spent
    // after their first firing. The quick tap event has no such limit here and counts both.
    EXPECT_EQ(Get<EventProbe>("Down")->hits, 1);
    EXPECT_EQ(Get<EventProbe>("Up")->hits, 1);
    EXPECT_EQ(Get<EventProbe>("Tap")->hits, 2);
    EXPECT_FLOAT_EQ(Get<TriggerScriptEvents>("Door")->currentValue(), 1);
    // The "Tap" sound is the manager's generic feedback for a tap nobody reacted to. It stays at 0
    // while Door reacts and rises to 1 once the unwired Mute is tapped below.
    EXPECT_EQ(Sounds("Tap"), 0);
    // Resetting clears the spent state, so the next tap takes Down from 1 to 2.
    Get<TriggerScriptEvents>("Door")->ResetTriggered();
    Tap(0, 0);
    EXPECT_EQ(Get<EventProbe>("Down")->hits, 2);
    Tap(4, 0);
    EXPECT_EQ(Sounds("Tap"), 1) << "nothing wired: the generic feedback plays";
}

TEST_F(ScriptEvents, QuickTapOnceAndCooldownBoundaries) {
    Level(
        Box("Once", 0, 0,
            R"({"type":"TriggerScriptEventsQuickTap","invokeQuickTapOnce":true,"onTriggerQuickTap":)" +
                Wire(101) + "}") +
        Box("Bell", 4, 0,
            R"({"type":"TriggerScriptEventsCooldown","cooldown":1,"onTriggerQuickTap":)" +
                Wire(102) + "}") +
        Probe("A", 101) + Probe("B", 102));
    Tap(0, 0);
    Tap(0, 0);
    EXPECT_EQ(Get<EventProbe>("A")->hits, 1);
    auto* bell = Get<TriggerScriptEventsCooldown>("Bell");
    // Taps at 0, 0.5, 0.99 and 1.2 seconds after the first: the first and the last fire.
    const double t0 = world->time.time;
    // The trigger is called directly so that each answer can be recorded, not just the hits it
    // causes.
    std::vector<bool> answers;
    for (double at : {0.0, 0.5, 0.99, 1.2}) {
        while (world->time.time < t0 + at - 1e-9) Step(1, 1.0 / 100);
        answers.push_back(bell->TriggerQuickTap());
    }
    // The cooldown counts from the last accepted tap, and refused taps do not extend it: 1.2 is
    // only 0.21 s after the refused tap at 0.99, but 1.2 s after the accepted one, so it fires.
    EXPECT_EQ(answers, (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(Get<EventProbe>("B")->hits, 2);
    // No time passes between the accepted tap at 1.2 s and the call below, so only the reset can
    // explain why that call is accepted.
    bell->ResetTriggered();
    EXPECT_FLOAT_EQ(bell->currentValue(), 0);
    EXPECT_TRUE(bell->TriggerQuickTap()) << "ready at once after a reset";
}

TEST_F(ScriptEvents, WhileHoldingFiresEveryHeldFrame) {
    Level(
        Box("Pump", 0, 0,
            R"({"type":"TriggerScriptEventsWhileHolding","onTriggerHolding":)" + Wire(101) + "}") +
        Probe("P", 101));
    const vl::Vec2 p = Screen(0, 0);
    Down(p);
    for (int i = 0; i < 5; ++i) Hold(p, 1.0 / 60);
    Up(p);
    const int held = Get<EventProbe>("P")->hits;
    // Five frames are held for certain; the upper bound leaves room for the press and release
    // frames to count as held too.
    EXPECT_GE(held, 5);
    EXPECT_LE(held, 7);
    Step(10);
    // Compared with the count taken at release, not a fixed number, so the check holds for
    // whichever count within the bounds came out.
    EXPECT_EQ(Get<EventProbe>("P")->hits, held);
}

TEST_F(ScriptEvents, DelayedEventFiresADelayLaterAndRefusesTapsInBetween) {
    Level(
        Box("Bomb", 0, 0,
            R"({"type":"TriggerDelayedScriptEvent","delay":1,"scriptEvent":)" + Wire(101) + "}") +
        Box("Fuse", 4, 0,
            R"({"type":"TriggerDelayedScriptEvent","delay":0.5,"scriptEvent":)" + Wire(102) + "}") +
        Probe("P", 101) + Probe("Q", 102));
    auto* bomb = Get<TriggerDelayedScriptEvent>("Bomb");
    EXPECT_FALSE(bomb->TriggerQuickTap()) << "the first delay of the game clock refuses";
    // Enough steps to bring the game clock past the bomb's own delay of 1 s, after which a tap can
    // be accepted.
    Step(70);
    const double t0 = world->time.time;
    EXPECT_TRUE(bomb->TriggerQuickTap());
    Step(30);
    EXPECT_FALSE(bomb->TriggerQuickTap());
    // The 30 and 25 steps together still end short of the full delay, so no hit is expected yet.
    // The loop that follows goes by the clock and allows 0.05 s beyond the delay for the event to
    // arrive.
    Step(25);
    EXPECT_EQ(Get<EventProbe>("P")->hits, 0);
    while (world->time.time < t0 + 1.05) Step();
    EXPECT_EQ(Get<EventProbe>("P")->hits, 1);

    // Destroyed while its delay is pending: the event never fires.
    EXPECT_TRUE(Get<TriggerDelayedScriptEvent>("Fuse")->TriggerQuickTap());
    // Only the trigger component is destroyed, not its object. The 60 steps that follow outlast
    // the half second that was pending, so a surviving event would show up as a hit on Q.
    world->Destroy(Get<TriggerDelayedScriptEvent>("Fuse"));
    Step(60);
    EXPECT_EQ(Get<EventProbe>("Q")->hits, 0);
}

TEST_F(ScriptEvents, SequenceWaitsItsTapsBeforeStartThenStopsAfterTheLastStep) {
    // Builds a sequence of three steps wired to probes A, B and C. S, One and L share those
    // probes, so the hit counts below add up across the three. Extra fields must bring their own
    // leading comma.
    auto seq = [&](const std::string& extra) {
        return R"({"type":"TriggerSequence","eventSequence":[)" + Wire(101) + "," + Wire(102) +
               "," + Wire(103) + "]" + extra + "}";
    };
    Level(Box("S", 0, 0, seq(R"(,"tapsBeforeStart":3)")) +
          Box("One", 4, 0, seq(R"(,"tapsBeforeStart":1)")) +
          Box("L", -4, 0, seq(R"(,"loop":true)")) +
          Box("None", 0, 3, R"({"type":"TriggerSequence"})") + Probe("A", 101) + Probe("B", 102) +
          Probe("C", 103));
    auto* s = Get<TriggerSequence>("S");
    std::vector<bool> answers;
    std::vector<float> values;
    // With tapsBeforeStart 3, taps one and two are refused and the third already runs the first
    // step, giving 1/3. Taps four and five give 2/3 and 1, and the sixth is refused because the
    // sequence is over.
    for (int i = 0; i < 6; ++i) {
        answers.push_back(s->TriggerQuickTap());
        values.push_back(s->currentValue());
    }
    EXPECT_EQ(answers, (std::vector<bool>{false, false, true, true, true, false}));
    EXPECT_FLOAT_EQ(values[2], 1.0f / 3);
    EXPECT_FLOAT_EQ(values[3], 2.0f / 3);
    EXPECT_FLOAT_EQ(values[4], 1);
    EXPECT_EQ(Get<EventProbe>("A")->hits, 1);
    EXPECT_EQ(Get<EventProbe>("C")->hits, 1);
    EXPECT_TRUE(Get<TriggerSequence>("One")->TriggerQuickTap()) << "1 behaves like 0";
    EXPECT_EQ(Get<EventProbe>("A")->hits, 2);
    auto* l = Get<TriggerSequence>("L");
    // Four taps over three steps reach A on the first and the fourth. Added to the one hit each
    // from S and One, that makes 4.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(l->TriggerQuickTap());
    EXPECT_EQ(Get<EventProbe>("A")->hits, 4) << "the loop came back to the first step";
    EXPECT_FALSE(Get<TriggerSequence>("None")->TriggerQuickTap()) << "no steps";
    Tap(0, 3);
    EXPECT_EQ(Sounds("Tap"), 1);
}

TEST_F(ScriptEvents, ChildrenSequenceWaitsOnARefusingChild) {
    Level(Box("Row", 0, 0,
              R"({"type":"TriggerChildrenAsSequence","onSequenceEnd":)" + Wire(101) + "}",
              R"({"name":"First","components":[{"type":"BoxCollider2D"},
                   {"type":"TriggerScriptEventsQuickTap","invokeQuickTapOnce":true,"onTriggerQuickTap":)" +
                  Wire(102) + R"(}]},
                 {"name":"Second","components":[{"type":"TriggerScriptEventsQuickTap","onTriggerQuickTap":)" +
                  Wire(103) + R"(}]})") +
          Probe("End", 101) + Probe("F", 102) + Probe("S", 103));
    // One step has to pass before the checks: by then the row has counted its two children and
    // switched off First's collider.
    Step();
    EXPECT_FALSE(Get<vl::Collider2D>("Row/First")->enabled()) << "children are not tapped alone";
    auto* row = Get<TriggerChildrenAsSequence>("Row");
    EXPECT_EQ(row->startCount, 2);
    // Setting the once-only flag by hand makes First refuse without a hit on its probe. The row
    // must then refuse as well and keep First in the queue, which is why its size is still 2.
    Get<TriggerScriptEventsQuickTap>("Row/First")->onTriggerQuickTapTriggered = true;  // refuses
    EXPECT_FALSE(row->TriggerQuickTap());
    EXPECT_EQ(row->sequence.size(), 2u);
    Get<TriggerScriptEventsQuickTap>("Row/First")->ResetTriggered();
    Tap(0, 0);
    EXPECT_EQ(Get<EventProbe>("F")->hits, 1);
    // One child of two is done, hence 0.5. The next tap runs Second and fires the end event in
    // that same tap.
    EXPECT_FLOAT_EQ(row->currentValue(), 0.5f);
    Tap(0, 0);
    EXPECT_EQ(Get<EventProbe>("S")->hits, 1);
    EXPECT_EQ(Get<EventProbe>("End")->hits, 1);
    EXPECT_FALSE(row->TriggerQuickTap());
    EXPECT_EQ(Get<EventProbe>("End")->hits, 1);
}

TEST_F(ScriptEvents, SwitchSendsZeroFirstThenAlternates) {
    Level(
        Box("Lever", 0, 0, R"({"type":"TriggerSwitch","valueEvents":)" + Wire(101, "Value") + "}") +
        Probe("P", 101));
    for (int i = 0; i < 3; ++i) Tap(0, 0);
    // Three taps give four values: the leading 0 is sent without a tap, then the taps send 1, 0
    // and 1.
    EXPECT_EQ(Get<EventProbe>("P")->values, (std::vector<float>{0, 1, 0, 1}));
}

}  // namespace game::test
