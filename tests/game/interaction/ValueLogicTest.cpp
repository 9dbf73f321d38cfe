// Value logic and timing components in a scene on a controlled clock.
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "game/interaction/Timers.h"
#include "game/interaction/TriggerSpriteSwap.h"
#include "game/interaction/ValueLogic.h"
#include "tests/game/interaction/TapFixture.h"

namespace game::test {

using ValueLogic = TapFixture;

namespace {
// Length of one simulated frame, so frame counts convert to scene time: Step(600, kDt) is 10 s,
// Step(12, kDt) is 0.2 s.
constexpr double kDt = 1.0 / 60.0;
}

TEST_F(ValueLogic, CollectorSumsOverItsTotalWithinZeroToOne) {
    Level(
        R"(,{"name":"C","components":[{"type":"ValueCollector","valueBehaviours":[{"ref":1},{"ref":2},{"ref":3}]}]},
        {"id":1,"name":"A","components":[{"type":"ValueBehaviour"}]},
        {"id":2,"name":"B","components":[{"type":"ValueBehaviour"}]},
        {"id":3,"name":"D","components":[{"type":"ValueBehaviour"}]},
        {"name":"Empty","components":[{"type":"ValueCollector"}]},
        {"name":"Zero","components":[{"type":"ValueCollector","requiredTotal":0,"valueBehaviours":[{"ref":1}]}]})");
    // The expected values follow sum / total, clamped to 0..1. C sets no requiredTotal, and one
    // full input out of three gives 0.5, so the total in force is 2, not the number of inputs.
    auto* c = Get<ValueCollector>("C");
    std::vector<float> got;
    c->onValueChange.AddListener([&](float v) { got.push_back(v); });
    struct Case {
        float a, b, d, expected;
    };
    // Sums 2, 1, 3, 0 and -1 over a total of 2 give 1, 0.5, 1.5 held to 1, 0, and -0.5 held to 0.
    for (Case k : {Case{1, 1, 0, 1}, Case{1, 0, 0, 0.5f}, Case{1, 1, 1, 1}, Case{0, 0, 0, 0},
                   Case{-1, 0, 0, 0}}) {
        Get<ValueBehaviour>("A")->SetCurrentValue(k.a);
        Get<ValueBehaviour>("B")->SetCurrentValue(k.b);
        Get<ValueBehaviour>("D")->SetCurrentValue(k.d);
        c->UpdateCurrentValue();
        EXPECT_FLOAT_EQ(c->currentValue(), k.expected) << k.a << " " << k.b << " " << k.d;
    }
    // One event for each recalculation, including the last, where the result goes from 0 to 0
    // again. Listeners cannot take an event as proof of a change.
    EXPECT_EQ(got.size(), 5u);
    auto* empty = Get<ValueCollector>("Empty");
    // A starting value other than 0 makes sure that the 0 below comes from the recalculation and
    // not from a fresh component.
    empty->SetCurrentValue(0.7f);
    empty->UpdateCurrentValue();
    EXPECT_FLOAT_EQ(empty->currentValue(), 0) << "no inputs collect 0";
    auto* zero = Get<ValueCollector>("Zero");
    Get<ValueBehaviour>("A")->SetCurrentValue(0);
    zero->UpdateCurrentValue();
    EXPECT_FLOAT_EQ(zero->currentValue(), 1) << "a total of 0 is reached at once, never 0/0";
    // A feeds both C and Zero. B and D are still 0 from the last case, so the NaN is the only
    // thing that could spoil the sum; which number replaces it is left open.
    Get<ValueBehaviour>("A")->SetCurrentValue(std::nanf(""));
    c->UpdateCurrentValue();
    EXPECT_FALSE(std::isnan(c->currentValue()));
}

TEST_F(ValueLogic, SmoothPassRisesEveryFrameAndStopsExactlyOnTheTarget) {
    Level(R"(,{"name":"S","components":[{"type":"ValuePassSmooth","smoothTime":1}]},
              {"name":"Now","components":[{"type":"ValuePassSmooth","smoothTime":0}]})");
    auto* s = Get<ValuePassSmooth>("S");
    std::vector<float> got;
    s->onPass.AddListener([&](float v) { got.push_back(v); });
    s->SmoothToValue(1);
    // Ten seconds for a smoothTime of 1 leaves ample room to arrive, so the checks do not depend
    // on the exact curve.
    Step(600, kDt);
    // Guards the loop below: a component that jumped to the target in one pass would leave no
    // pairs to compare and pass unnoticed.
    ASSERT_GT(got.size(), 30u);
    for (size_t i = 1; i < got.size(); ++i) EXPECT_GT(got[i], got[i - 1]);
    // Compared exactly, not with a tolerance: a curve that only came ever closer to 1 would never
    // finish and would keep firing.
    EXPECT_EQ(got.back(), 1.0f);
    const size_t n = got.size();
    Step(10, kDt);
    EXPECT_EQ(got.size(), n) << "quiet once arrived";

    auto* now = Get<ValuePassSmooth>("Now");
    int passes = 0;
    now->onPass.AddListener([&](float v) {
        ++passes;
        EXPECT_EQ(v, 0.4f);
    });
    now->SmoothToValue(0.4f);
    // Two frames more than the arrival needs, so that a repeated pass would be counted.
    Step(3, kDt);
    EXPECT_EQ(passes, 1) << "smoothing time 0 arrives in one frame";
    EXPECT_EQ(now->currentValue(), 0.4f);
}

TEST_F(ValueLogic, SwitchHasHysteresisAndDualTriggerFiresOnce) {
    Level(
        R"(,{"name":"Sw","components":[{"type":"CurrentValueSwitch"},{"type":"CurrentValueTriggerDual"}]})");
    auto* sw = Get<CurrentValueSwitch>("Sw");
    int ons = 0, offs = 0;
    sw->onOn.AddListener([&] { ++ons; });
    sw->onOff.AddListener([&] { ++offs; });
    std::vector<bool> states;
    // The input 0.5 comes twice with different results: it leaves the switch off at first and on
    // after 0.9. Between the two thresholds the earlier state decides.
    for (float v : {0.5f, 0.9f, 0.5f, 0.1f}) {
        sw->SetCurrentValue(v);
        states.push_back(sw->on);
    }
    EXPECT_EQ(states, (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(ons, 1);
    EXPECT_EQ(offs, 1);
    // The last input was 0.1, yet the value reads 0: the switch gives out its state, not the
    // number it was fed.
    EXPECT_FLOAT_EQ(sw->currentValue(), 0);
    sw->Toggle(false);
    EXPECT_EQ(offs, 2) << "a forced state fires also when unchanged";

    auto* dual = Get<CurrentValueTriggerDual>("Sw");
    int fired = 0;
    dual->onTrigger.AddListener([&] { ++fired; });
    // Three values, one firing. Once it has fired, the trigger ignores further values, at either
    // end of the range, until ResetTriggered.
    dual->SetCurrentValue(-0.8f);
    dual->SetCurrentValue(-0.8f);
    dual->SetCurrentValue(0.9f);
    EXPECT_EQ(fired, 1);
    dual->ResetTriggered();
    // This value lies exactly on the bound, so the comparison has to include it.
    dual->SetCurrentValue(0.75f);
    EXPECT_EQ(fired, 2) << "bounds count";
}

TEST_F(ValueLogic, VisibilityCheckIsCoveredOnlyBySpritesOfItsLayer) {
    Level(
        R"(,{"name":"Spot","components":[{"type":"VisibilityCheck","renderersToCheck":[{"ref":1},{"ref":2}]}]},
        {"id":1,"name":"Leaf","position":[5,0,0],"components":[{"type":"SpriteRenderer","sprite":"art/demo.png#Rock"}]},
        {"id":2,"name":"Cloud","components":[{"type":"SpriteRenderer","sprite":"art/demo.png#Rock","sortingLayerName":"Foreground"}]},
        {"name":"Nothing","components":[{"type":"VisibilityCheck"}]})");
    auto* v = Get<VisibilityCheck>("Spot");
    // Leaf stands 5 units aside and Cloud is at the spot but in the Foreground layer, so neither
    // counts. 1 means fully visible, 0 covered.
    EXPECT_FLOAT_EQ(v->GetCurrentValue(), 1) << "the cloud covers it on another layer";
    Find("Leaf")->transform()->SetPosition({0, 0, 3});
    EXPECT_FLOAT_EQ(v->GetCurrentValue(), 0) << "covered, whatever the depth";
    Find("Leaf")->SetActive(false);
    EXPECT_FLOAT_EQ(v->GetCurrentValue(), 1);
    // Leaf and Cloud are still listed in renderersToCheck after they are destroyed. The check has
    // to pass over such dead references and report the spot as visible.
    world->Destroy(Find("Leaf"));
    world->Destroy(Find("Cloud"));
    Step();
    EXPECT_FLOAT_EQ(v->GetCurrentValue(), 1);
    EXPECT_FLOAT_EQ(Get<VisibilityCheck>("Nothing")->GetCurrentValue(), 1);
}

TEST_F(ValueLogic, ToggleChildrenAndPositionMatch) {
    Level(
        R"(,{"name":"Box","components":[{"type":"ToggleChildren"}],"children":[{"name":"A"},{"name":"B"}]},
        {"id":4,"name":"Ball","position":[3,0,0]},
        {"name":"Goal","components":[{"type":"PositionMatchEvent","transforms":[{"transform":{"ref":4},"matchPosition":[0,0]}]}]},
        {"name":"NoneToMatch","components":[{"type":"PositionMatchEvent"}]})");
    // The first frame lets ToggleChildren switch its children off; before it they are as the scene
    // describes them.
    Step();
    auto* tc = Get<ToggleChildren>("Box");
    EXPECT_FALSE(Find("Box/A")->activeSelf());
    EXPECT_FLOAT_EQ(tc->currentValue(), 0);
    tc->EnableChildren();
    EXPECT_TRUE(Find("Box/B")->activeSelf());
    EXPECT_FLOAT_EQ(tc->currentValue(), 1);

    auto* pm = Get<PositionMatchEvent>("Goal");
    int each = 0, all = 0;
    pm->onEachPositionMatch.AddListener([&] { ++each; });
    pm->onAllPositionsMatch.AddListener([&] { ++all; });
    Step(30, kDt);
    EXPECT_EQ(all, 0);
    // A ball 0.05 away from the goal still matches, so positions are compared with a tolerance.
    // The 12 frames allow 0.2 s for the match to be noticed.
    Find("Ball")->transform()->SetPosition({0.05f, 0, 0});
    Step(12, kDt);
    EXPECT_EQ(each, 1);
    EXPECT_EQ(all, 1);
    // The component disables itself after the full match, so a ball resting on its goal does not
    // fire the events again.
    EXPECT_FALSE(pm->enabled());
    EXPECT_FALSE(Get<PositionMatchEvent>("NoneToMatch")->enabled()) << "an empty list is done";
}

TEST_F(ValueLogic, RepeatingTimerFiresEveryPeriodUntilStopped) {
    Level(
        R"(,{"name":"T","components":[{"type":"Timer","isRunning":true,"repeat":true,"defaultTime":2}]})");
    auto* t = Get<Timer>("T");
    std::vector<double> at;
    t->onTimerEnd.AddListener([&] { at.push_back(world->time.time); });
    Step(370, kDt);  // 6.2 s
    // 370 frames are about 6.17 s, so a period of 2 s ends near 2, 4 and 6 s.
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NEAR(at[1] - at[0], 2, 0.05);
    t->StopTimer(false);
    Step(300, kDt);
    EXPECT_EQ(at.size(), 3u);
    // The argument decides whether stopping fires the end event: false stopped the timer silently
    // above, and true fires it even though the timer is already stopped.
    t->StopTimer(true);
    EXPECT_EQ(at.size(), 4u);
    EXPECT_FALSE(t->isRunning);

    // A one-shot restarted from its own end event runs the new round to its end.
    t->repeat = false;
    int rounds = 0;
    t->onTimerEnd.RemoveAllListeners();
    t->onTimerEnd.AddListener([&] {
        // Restarts only after the first round; without the condition each end would start another
        // round and the timer would never come to rest.
        if (++rounds == 1) t->StartTimer(0.5f);
    });
    t->StartTimer(0.5f);
    Step(40, kDt);
    // After 40 frames, 0.67 s, the first round of 0.5 s is over and the second is under way. This
    // fails if the timer clears isRunning after calling its listeners, since that would undo the
    // restart made inside the event.
    EXPECT_TRUE(t->isRunning);
    Step(40, kDt);
    EXPECT_EQ(rounds, 2);
    EXPECT_FALSE(t->isRunning);
}

TEST_F(ValueLogic, DelayedEventKeepsOnlyTheLastRequest) {
    Level(R"(,{"name":"D","components":[{"type":"DelayedEvent"}]})");
    auto* d = Get<DelayedEvent>("D");
    std::vector<double> at;
    d->scriptEvent.AddListener([&] { at.push_back(world->time.time); });
    const double t0 = world->time.time;
    d->InvokeInSeconds(3);
    d->InvokeInSeconds(1);
    // Four seconds reach past both delays, so the replaced 3 s request would show up as a second
    // entry if it had survived.
    Step(240, kDt);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_NEAR(at[0] - t0, 1, 0.05);
    d->InvokeInOneFrame();
    d->CancelEvents();
    Step(5, kDt);
    EXPECT_EQ(at.size(), 1u);
}

TEST_F(ValueLogic,
       RandomTriggerFiresItsTriggersWithoutAPressAndAFixedIntervalWhenMinIsNotBelowMax) {
    // Created before the scene so that it also catches warnings from the first frames.
    vl::LogCapture log;
    Level(R"(,{"id":1,"name":"Pot","components":[{"type":"SpriteRenderer"},
            {"type":"TriggerSpriteSwap","sprites":["a","b"]}]},
        {"name":"R","components":[{"type":"RandomTrigger","randomlyTriggered":[{"ref":1}],"minMaxWaitTime":[2,1]}]},
        {"name":"Idle","components":[{"type":"RandomTrigger","minMaxWaitTime":[0.1,0.1]}]})");
    auto* r = Get<RandomTrigger>("R");
    EXPECT_FLOAT_EQ(r->NextWait(), 2) << "min above max: waits min";
    int fired = 0;
    r->onTrigger.AddListener([&] { ++fired; });
    Step(250, kDt);  // 4.2 s
    // With a fixed wait of 2 s, 4.2 s hold the firings near 2 and 4 s.
    EXPECT_EQ(fired, 2);
    // Pot has two sprites, so two swaps bring it back to an even index.
    EXPECT_EQ(Get<TriggerSpriteSwap>("Pot")->currentSpriteId % 2, 0);
    // Idle has equal bounds of 0.1 s and so comes due dozens of times in the same 4.2 s, yet may
    // warn only once.
    EXPECT_EQ(log.Count(vl::LogLevel::Warning, "RandomTrigger has no triggers"), 1)
        << "an empty list warns once, not every firing";
    fired = 0;
    r->QuickFire(0.2f);
    // 15 frames are 0.25 s, in which the normal 2 s wait could give one firing at most. The range
    // leaves room for how firings fall on frames.
    Step(15, kDt);
    EXPECT_GE(fired, 4);
    EXPECT_LE(fired, 6);
}

TEST_F(ValueLogic, TransformExposerOperations) {
    Level(
        R"(,{"name":"T","position":[1,1,0],"components":[{"type":"SpriteRenderer"},{"type":"TransformExposer"}]},
        {"name":"P","position":[4,0,0]})");
    auto* t = Get<TransformExposer>("T");
    // The changes are added to the position: x goes from 1 to 1 + 2 = 3 and y from 1 to 1 - 1 = 0.
    t->ChangePositionX(2);
    t->ChangePositionY(-1);
    EXPECT_EQ(Find("T")->transform()->position(), vl::Vec3(3, 0, 0));
    // The amount is in full turns, not degrees: 0.25 is 90 degrees.
    t->ChangeRotationZ(0.25f);
    EXPECT_NEAR(Find("T")->transform()->eulerAngles().z, 90, 1e-3);
    t->ToggleScaleX();
    EXPECT_FLOAT_EQ(Find("T")->transform()->localScale().x, -1);
    t->ToggleSpriteFlipX();
    EXPECT_TRUE(Get<vl::SpriteRenderer>("T")->flipX);
    t->CopyPosition(Find("P")->transform());
    EXPECT_EQ(Find("T")->transform()->position(), vl::Vec3(4, 0, 0));
    t->SetParent(Find("P")->transform());
    EXPECT_NE(Find("P/T"), nullptr);
    t->ToggleSpriteRenderers(false);
    // T is now a child of P, so it has to be looked up by its new path.
    EXPECT_FALSE(Get<vl::SpriteRenderer>("P/T")->enabled());
}

}  // namespace game::test
