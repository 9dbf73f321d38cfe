/*
 * Pins down the order in which a world calls the hooks of its components, from load to destruction
 * and quit. Tests load a small JSON scene, drive it with Step and read the log that the probes
 * write through Events(), or query the objects directly. The log keeps growing across calls, so it
 * is cleared just before the action under check. Start needs a Step before it appears.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/Probes.h"
#include "tests/testkit/SceneFixture.h"

namespace vl::test {
namespace {

using Lifecycle = SceneFixture;

TEST_F(Lifecycle, SceneLoadRunsCreationAndEnableObjectByObjectBeforeAnyStart) {
    Events().clear();
    Load(R"({"objects":[
        {"name":"A","components":[{"type":"Probe","tag":"a1"},{"type":"Probe","tag":"a2"}],
         "children":[{"name":"B","components":[{"type":"Probe","tag":"b"}]}]},
        {"name":"C","active":false,"components":[{"type":"Probe","tag":"c"}]},
        {"name":"D","components":[{"type":"Probe","tag":"d","enabled":false},
                                  {"type":"Probe","tag":"e","disableInAwake":true}]}]})");
    // Parents come before children, and a component gets both Awake and OnEnable before the next
    // one is touched. Probe d is loaded disabled and e turns itself off in Awake, so both lack
    // OnEnable, while c on the inactive object gets no hook at all.
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"a1.Awake", "a1.OnEnable", "a2.Awake", "a2.OnEnable",
                                        "b.Awake", "b.OnEnable", "d.Awake", "e.Awake"}));
    Events().clear();
    Step();
    EXPECT_EQ(Events(), (std::vector<std::string>{"a1.Start", "a2.Start", "b.Start"}));
    EXPECT_EQ(Get<Probe>("A")->updates, 1);
    EXPECT_EQ(Get<Probe>("D")->updates, 0);

    // Components of an inactive object are created on its first activation.
    Events().clear();
    Find("C")->SetActive(true);
    EXPECT_EQ(Events(), (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    Events().clear();
    Step();
    EXPECT_EQ(Events(), (std::vector<std::string>{"c.Start"}));
}

TEST_F(Lifecycle, StartRunsOnceAndOnlyWhenEnabled) {
    Load(R"({"objects":[{"name":"A","components":[{"type":"Probe","tag":"a","enabled":false}]}]})");
    Events().clear();
    Step(2);
    EXPECT_TRUE(Events().empty());
    auto* p = Get<Probe>("A");
    p->SetEnabled(true);
    Step();
    p->SetEnabled(false);
    p->SetEnabled(true);
    Step();
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"a.OnEnable", "a.Start", "a.OnDisable", "a.OnEnable"}));
    // Only the two steps taken while enabled count; the first Step(2) ran with the component off.
    // Turning it off and on between steps costs no update and brings no second Start.
    EXPECT_EQ(p->updates, 2);
}

TEST_F(Lifecycle, DeactivatingAParentDisablesTheSubtreeAndStopsUpdates) {
    Load(R"({"objects":[{"name":"A","components":[{"type":"Probe","tag":"a"}],
        "children":[{"name":"B","components":[{"type":"Probe","tag":"b"}]},
                    {"name":"Off","active":false,"components":[{"type":"Probe","tag":"off"}]}]}]})");
    Step();
    Events().clear();
    Find("A")->SetActive(false);
    EXPECT_EQ(Events(), (std::vector<std::string>{"a.OnDisable", "b.OnDisable"}));
    auto* b = Get<Probe>("A/B");
    ASSERT_NE(b, nullptr);  // found through the path even when inactive
    EXPECT_FALSE(b->isActiveAndEnabled());
    const int before = b->updates;
    Step(3);
    EXPECT_EQ(b->updates, before);
    Events().clear();
    Find("A")->SetActive(true);
    // The child whose own flag is off stays asleep.
    EXPECT_EQ(Events(), (std::vector<std::string>{"a.OnEnable", "b.OnEnable"}));
}

TEST_F(Lifecycle, UpdateOrderBetweenTypesIsSettable) {
    Load(R"({"objects":[{"name":"A","components":[{"type":"LateProbe"},{"type":"EarlyProbe"}]}]})");
    Step();
    Events().clear();
    Step();
    const auto natural = Events();
    // The lower number updates first, whatever the order in the scene, where LateProbe is listed
    // before EarlyProbe. Swapping the numbers below must swap the log, which rules out a match by
    // chance.
    TypeRegistry::SetUpdateOrder(EarlyProbe::StaticType(), -100);
    TypeRegistry::SetUpdateOrder(LateProbe::StaticType(), 100);
    Events().clear();
    Step();
    EXPECT_EQ(Events(), (std::vector<std::string>{"Early.Update", "Late.Update"}));
    TypeRegistry::SetUpdateOrder(EarlyProbe::StaticType(), 100);
    TypeRegistry::SetUpdateOrder(LateProbe::StaticType(), -100);
    Events().clear();
    Step();
    EXPECT_EQ(Events(), (std::vector<std::string>{"Late.Update", "Early.Update"}));
    // The order is set per type on the registry, not on the world, so both types go back to an
    // equal 0 rather than carry 100 and -100 into later tests.
    TypeRegistry::SetUpdateOrder(EarlyProbe::StaticType(), 0);
    TypeRegistry::SetUpdateOrder(LateProbe::StaticType(), 0);
    (void)natural;
}

TEST_F(Lifecycle, DestroyMarksDeadAtOnceAndFreesAtTheEndOfTheFrame) {
    Load(R"({"objects":[{"name":"A","components":[{"type":"Probe","tag":"a"}],
        "children":[{"name":"B","components":[{"type":"Probe","tag":"b"}]}]},
        {"name":"Keep","components":[{"type":"Probe","tag":"k"}]}]})");
    Step();
    GameObject* a = Find("A");
    Ref<GameObject> ra(a);
    // This refers to a component in the child, so it shows that destroying A marks the whole
    // subtree dead and not just A itself.
    Ref<Probe> rb(Get<Probe>("A/B"));
    Events().clear();
    world->Destroy(a);
    EXPECT_FALSE(ra);  // reads as none at once
    EXPECT_FALSE(rb);
    EXPECT_TRUE(Events().empty());  // hooks run at the end of the frame
    Step();
    // Teardown runs from the child up, and a component gets OnDisable directly before its
    // OnDestroy.
    EXPECT_EQ(Events(), (std::vector<std::string>{"b.OnDisable", "b.OnDestroy", "a.OnDisable",
                                                  "a.OnDestroy"}));
    EXPECT_EQ(Find("A"), nullptr);
    EXPECT_NE(Find("Keep"), nullptr);
}

TEST_F(Lifecycle, DelayedDestroyAndComponentDestroy) {
    Load(
        R"({"objects":[{"name":"A","components":[{"type":"Probe","tag":"a"},{"type":"Probe","tag":"x"}]}]})");
    Step();
    auto* go = Find("A");
    std::vector<Probe*> probes;
    go->GetComponents(probes);
    ASSERT_EQ(probes.size(), 2u);
    world->Destroy(probes[1]);
    Step();
    // The vector still holds two pointers, one of them to the destroyed probe. A size of 1
    // afterwards shows that GetComponents replaces the contents and doesn't append.
    go->GetComponents(probes);
    EXPECT_EQ(probes.size(), 1u);
    world->Destroy(go, 0.5);
    Step(20);  // one third of a second
    EXPECT_NE(Find("A"), nullptr);
    // Forty steps make two thirds of a second, past the 0.5 s delay.
    Step(20);
    EXPECT_EQ(Find("A"), nullptr);
}

TEST_F(Lifecycle, PauseAndQuitReachEveryComponent) {
    Load(R"({"objects":[{"name":"A","components":[{"type":"Probe","tag":"a"}]},
                        {"name":"B","active":false,"components":[{"type":"Probe","tag":"b"}]}]})");
    Step();
    Events().clear();
    world->SetApplicationPaused(true);
    world->SetApplicationPaused(false);
    world->Quit();
    world->Quit();  // once only
    // B was never active, so its probe has had no Awake and hears none of these calls.
    EXPECT_EQ(Events(), (std::vector<std::string>{"a.Pause", "a.Resume", "a.Quit"}));
}

TEST_F(Lifecycle, FindObjectsOfTypeIsStableAndCanIncludeInactive) {
    Load(R"({"objects":[{"name":"A","components":[{"type":"Probe","tag":"1"}],
        "children":[{"name":"B","active":false,"components":[{"type":"Probe","tag":"2"}]}]},
        {"name":"C","components":[{"type":"Probe","tag":"3"}]}]})");
    auto active = world->FindObjectsOfType<Probe>();
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(active[0]->tag, "1");
    EXPECT_EQ(active[1]->tag, "3");
    auto all = world->FindObjectsOfType<Probe>(true);
    ASSERT_EQ(all.size(), 3u);
    // The inactive probe takes its place in hierarchy order, between 1 and 3.
    EXPECT_EQ(all[1]->tag, "2");
    // Looked up by base class too.
    EXPECT_EQ(world->FindObjectsOfType<Behaviour>(true).size(), 3u);
    EXPECT_EQ(Find("A")->GetComponentInChildren<Probe>()->tag, "1");
    // The search starts at the object itself, so B yields its own probe and not the one on A; true
    // lets the inactive B count.
    EXPECT_EQ(Find("A/B")->GetComponentInParent<Probe>(true)->tag, "2");
}

}  // namespace
}  // namespace vl::test
