// Values, triggers, roots and requirements in a scene.
#include <gtest/gtest.h>

#include "game/interaction/InteractionRequirement.h"
#include "game/interaction/TriggerBehaviour.h"
#include "tests/testkit/SceneFixture.h"

namespace game {
namespace {

// Counts untrigger calls so the root's walk can be seen.
class CountingTrigger : public TriggerBehaviour {
    VL_TYPE(CountingTrigger, TriggerBehaviour)
public:
    int untriggers = 0;
    bool Untrigger() override {
        ++untriggers;
        return true;
    }
};
const bool kRegistered = (CountingTrigger::StaticType(), true);

using TriggerFramework = vl::test::SceneFixture;

TEST_F(TriggerFramework, ValueWritesKeepTheOneBefore) {
    auto* v = world->CreateGameObject("V")->AddComponent<ValueBehaviour>();
    v->SetCurrentValue(0.5f);
    v->SetCurrentValue(0.5f);
    EXPECT_EQ(v->lastCurrentValue, 0.5f);
    v->SetCurrentValue(1);
    EXPECT_EQ(v->lastCurrentValue, 0.5f);
    EXPECT_EQ(v->GetCurrentValue(), 1.0f);
}

TEST_F(TriggerFramework, EndOfFrameWriteKeepsOnlyTheLastAndStopsOtherRoutines) {
    auto* v = world->CreateGameObject("V")->AddComponent<ValueBehaviour>();
    Step();
    v->SetCurrentValue(0.2f);
    v->SetCurrentValueOnEndOfFrame(0.4f);
    v->SetCurrentValueOnEndOfFrame(0.9f);
    EXPECT_EQ(v->currentValue(), 0.2f);
    EXPECT_EQ(v->RunningRoutineCount(), 1);
    Step();
    EXPECT_EQ(v->currentValue(), 0.9f);
    EXPECT_EQ(v->lastCurrentValue, 0.2f);  // written once
}

TEST_F(TriggerFramework, RequirementsGateTriggersWalkingFromTheEnd) {
    Load(R"({"objects":[
      {"id":1,"name":"Lever","components":[{"type":"ValueBehaviour","id":2}]},
      {"id":3,"name":"Door","components":[{"type":"CountingTrigger","id":4},
         {"type":"InteractionRequirement","valueBehaviour":{"ref":2}},
         {"type":"InteractionRequirement","valueBehaviour":{"ref":2},"triggerRange":[0,0.5]}]},
      {"name":"Loose","components":[{"type":"CountingTrigger"},{"type":"InteractionRequirement"}]}]})");
    Step();  // requirements join before the first frame
    auto* door = Get<CountingTrigger>("Door");
    auto* lever = Get<ValueBehaviour>("Lever");
    ASSERT_EQ(door->requirements.size(), 2u);
    lever->SetCurrentValue(0.8f);  // meets the first, fails the second
    EXPECT_FALSE(door->RequirementsMet());
    lever->SetCurrentValue(0.3f);  // fails the first
    EXPECT_FALSE(door->RequirementsMet());
    // A destroyed requirement is dropped by the next test.
    std::vector<InteractionRequirement*> reqs;
    Find("Door")->GetComponents(reqs);
    reqs[0]->Remove();
    EXPECT_TRUE(door->RequirementsMet());
    EXPECT_EQ(door->requirements.size(), 1u);
    // Without a value the requirement counts as met, with a warning.
    EXPECT_TRUE(Get<CountingTrigger>("Loose")->RequirementsMet());
    EXPECT_EQ(log->Count(vl::LogLevel::Warning, "Missing valuebehaviour for InteractionRequirement - Loose"), 1);
}

TEST_F(TriggerFramework, DualRequirementRanges) {
    auto* d = world->CreateGameObject("D")->AddComponent<InteractionRequirementDual>();
    struct Case {
        bool inside;
        float v;
        bool expected;
    };
    // Outside mode: a value exactly on a bound counts as outside, so 0.7 passes.
    for (Case c : {Case{true, 0.8f, true}, Case{true, -0.8f, true}, Case{true, 0, false},
                   Case{true, 0.7f, true}, Case{false, 0, true}, Case{false, 0.8f, false},
                   Case{false, 0.7f, true}, Case{false, -1, true}}) {
        d->valueMustBeInside = c.inside;
        EXPECT_EQ(d->IsInRange(c.v), c.expected) << c.inside << " " << c.v;
    }
}

TEST_F(TriggerFramework, RootUntriggersTheOthersAndPlainTriggersReactToNothing) {
    vl::GameObject* go = world->CreateGameObject("T");
    auto* root = go->AddComponent<TriggerRoot>();
    auto* a = go->AddComponent<CountingTrigger>();
    auto* b = go->AddComponent<CountingTrigger>();
    root->RegisterTrigger(a);
    root->RegisterTrigger(b);
    root->Triggered(a);
    EXPECT_EQ(a->untriggers, 0);
    EXPECT_EQ(b->untriggers, 1);
    root->Triggered(nullptr);  // not registered: everyone lets go
    EXPECT_EQ(a->untriggers, 1);
    auto* plain = go->AddComponent<TriggerBehaviour>();
    EXPECT_FALSE(plain->TriggerDown() || plain->TriggerUp() || plain->TriggerQuickTap() ||
                 plain->ShouldBeOnlyObjectTriggered());
    // Disabling waits for the end of the frame's updates.
    plain->DisableAfterUpdate();
    EXPECT_TRUE(plain->enabled());
    Step();
    EXPECT_FALSE(plain->enabled());
}

}  // namespace
}  // namespace game
