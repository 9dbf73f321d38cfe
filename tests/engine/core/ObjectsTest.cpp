/*
 * Checks object copying, events and delayed calls bound by operation name, transform maths, random
 * ranges and repeatable runs. Scenes give objects and components numeric ids so that references in
 * the JSON can point at them. Operations are looked up by their text name at run time, and a name
 * that isn't found ends in a logged warning, which the tests count. Destroyed objects stay
 * readable until the frame ends, and some checks depend on that.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "tests/engine/core/Probes.h"
#include "tests/testkit/SceneFixture.h"

namespace vl::test {
namespace {

using Objects = SceneFixture;

TEST_F(Objects, InstantiateCopiesDeeplyAndRemapsInnerReferences) {
    Load(R"({"objects":[
      {"id":1,"name":"T","position":[1,0,0],"components":[{"type":"Probe","id":2,"tag":"t","value":3,
        "other":{"ref":3},"partner":{"ref":6},"onPing":[{"target":{"ref":4},"method":"Ping"}]}],
       "children":[{"id":3,"name":"Kid","active":false,"components":[{"type":"Probe","id":4,"tag":"kid"}]}]},
      {"id":5,"name":"Outside","components":[{"type":"Probe","id":6,"tag":"out"}]}]})");
    Step();
    GameObject* t = Find("T");
    std::string nameInAwake;
    Events().clear();
    GameObject* copy = world->Instantiate(t);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "T(Clone)");
    // The copied child is inactive, so it adds no hooks of its own.
    EXPECT_EQ(Events(), (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
    auto* p = copy->GetComponent<Probe>();
    EXPECT_FLOAT_EQ(p->value, 3);
    GameObject* kid = copy->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(p->other.get(), kid);                      // inside: remapped
    EXPECT_EQ(p->partner.get(), Get<Probe>("Outside"));  // outside: kept
    EXPECT_FALSE(kid->activeSelf());
    EXPECT_EQ(copy->transform()->position(), Vec3(1, 0, 0));
    // The copied event calls the copy's child.
    kid->SetActive(true);
    auto* kidProbe = kid->GetComponent<Probe>();
    // The copy starts with the tag of the original, so a new tag tells its Ping in the log from
    // one on the original child.
    kidProbe->tag = "copykid";
    Events().clear();
    p->onPing.Invoke();
    EXPECT_EQ(Events().back(), "copykid.Ping");
}

TEST_F(Objects, ScriptEventsCallByNameWithArgumentsOverASnapshot) {
    Load(R"({"objects":[{"id":1,"name":"A","components":[{"type":"Probe","id":2,"tag":"a",
        "onPing":[{"target":{"ref":2},"method":"SetValue","dynamic":true},
                  {"target":{"ref":2},"method":"SetTag","arg":"renamed"},
                  {"target":{"ref":1},"method":"SetActive","arg":false},
                  {"target":{"ref":2},"method":"Nope"}]}]}]})");
    auto* a = Get<Probe>("A");
    // A target matches by object name with type or by type alone, while the method name must match
    // in case.
    EXPECT_TRUE(a->onPing.HasListener("A (Probe)", "SetValue"));
    EXPECT_FALSE(a->onPing.HasListener("A (Probe)", "setvalue"));
    EXPECT_TRUE(a->onPing.HasListener("Probe", "SetTag"));
    EXPECT_FALSE(a->onPing.HasListener("Probe", "Ping"));
    int calls = 0;
    int id2 = 0;
    // A listener that removes another listener and destroys the object mid-invoke.
    a->onPing.AddListener([&](float) {
        ++calls;
        // id2 is captured by reference because the listener it names is added later, so its value
        // is read when the event fires.
        a->onPing.RemoveListener(id2);
        world->Destroy(a->gameObject());
    });
    // A positive argument adds 10 and any other 100, so a total of 11 means both listeners ran
    // once and this one got the real value.
    id2 = a->onPing.AddListener([&](float v) { calls += v > 0 ? 10 : 100; });
    a->onPing.Invoke(0.25f);
    // The object is already marked destroyed here, but no Step has run since, so its memory is
    // still there to read.
    EXPECT_FLOAT_EQ(a->value, 0.25f);
    EXPECT_EQ(a->tag, "renamed");
    EXPECT_FALSE(Find("A") && Find("A")->activeSelf());
    EXPECT_EQ(calls, 11);  // the snapshot still ran the removed listener this time
    EXPECT_EQ(log->Count(LogLevel::Warning, "no operation Nope"), 1);
}

// An event raised with an object hands it to dynamic calls of operations that take one;
// float operations get 0.
TEST_F(Objects, ScriptEventsHandTheirObjectToDynamicCalls) {
    Load(R"({"objects":[{"id":1,"name":"A","components":[{"type":"Probe","id":2,"value":5,
        "onPing":[{"target":{"ref":2},"method":"SetPartner","dynamic":true},
                  {"target":{"ref":2},"method":"SetValue","dynamic":true}]}]},
      {"name":"B","components":[{"type":"Probe"}]}]})");
    auto* a = Get<Probe>("A");
    a->onPing.InvokeObject(Get<Probe>("B"));
    EXPECT_EQ(a->partner.get(), Get<Probe>("B"));
    EXPECT_FLOAT_EQ(a->value, 0);
    a->onPing.InvokeObject(nullptr);
    EXPECT_FALSE(a->partner);
}

TEST_F(Objects, InvokeRunsAfterUpdatesAlsoOnDisabledComponentsAndCanBeCancelled) {
    Load(R"({"objects":[{"name":"A","components":[{"type":"Probe","tag":"a"}]}]})");
    Step();
    auto* p = Get<Probe>("A");
    p->Invoke("Count", 0);
    EXPECT_EQ(p->pings, 0);  // never inside the caller
    EXPECT_TRUE(p->IsInvoking("Count"));
    p->SetEnabled(false);
    Step();
    EXPECT_EQ(p->pings, 1);
    EXPECT_FALSE(p->IsInvoking("Count"));
    p->Invoke("Count", 0.1);
    p->CancelInvoke("Count");
    // Ten steps take about 0.17 s, past the 0.1 s delay, so the call would have shown if it hadn't
    // been cancelled.
    Step(10);
    EXPECT_EQ(p->pings, 1);
    p->InvokeRepeating("Count", 0, 0.05);
    Step(12);  // 0.2 s
    // One ping came from the first Invoke, so this needs three of the repeats, due at 0, 0.05, 0.1
    // and 0.15 s.
    EXPECT_GE(p->pings, 4);
    p->CancelInvoke();
    EXPECT_FALSE(p->IsInvoking());
    p->Invoke("Missing", 0);
    // No Step comes before this check, so the name is looked up when Invoke is called and not when
    // the delay ends.
    EXPECT_EQ(log->Count(LogLevel::Warning, "no operation Missing"), 1);
}

TEST_F(Objects, TransformsComposeAndReparentWithOrWithoutKeepingPlacement) {
    GameObject* parent = world->CreateGameObject("P");
    GameObject* child = world->CreateGameObject("C");
    parent->transform()->SetLocalPosition({10, 0, 0});
    parent->transform()->SetLocalEulerAngles({0, 0, 90});
    parent->transform()->SetLocalScale({2, -1, 1});
    child->transform()->SetPosition({10, 5, 0});
    child->transform()->SetParent(parent->transform(), true);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(child->transform()->position(), Vec3(10, 5, 0), 1e-4f)));
    // The quarter turn lines the parent's x axis up with world y, so the world offset of 5 is
    // divided by the x scale of 2 and local x has a size of 2.5.
    const Vec3 local = child->transform()->localPosition();
    EXPECT_TRUE(glm::all(
        glm::epsilonEqual(parent->transform()->TransformPoint(local), Vec3(10, 5, 0), 1e-4f)));
    EXPECT_TRUE(glm::all(
        glm::epsilonEqual(parent->transform()->InverseTransformPoint({10, 5, 0}), local, 1e-4f)));
    child->transform()->SetParent(nullptr, false);
    // Without a parent, local and world placement are the same, so keeping the local numbers moves
    // the child to them.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(child->transform()->position(), local, 1e-4f)));
    // Turns above 360 degrees compose.
    Transform* t = child->transform();
    t->SetLocalEulerAngles({0, 0, 450});
    EXPECT_NEAR(t->localEulerAngles().z, 90, 1e-3);
    t->Rotate({0, 0, 300});
    // The angle was 90 after the wrap from 450, and 300 more makes 390, which reads as 30.
    EXPECT_NEAR(t->localEulerAngles().z, 30, 1e-3);
    // Non-finite input is ignored.
    t->SetPosition({NAN, 0, 0});
    EXPECT_TRUE(IsFinite(t->position()));
    // Sibling order and lookup by index count inactive children.
    GameObject* a = world->CreateGameObject("a");
    GameObject* b = world->CreateGameObject("b");
    a->transform()->SetParent(parent->transform());
    b->transform()->SetParent(parent->transform());
    b->SetActive(false);
    b->transform()->SetSiblingIndex(0);
    EXPECT_EQ(parent->transform()->GetChild(0)->gameObject(), b);
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    // A cycle is refused.
    parent->transform()->SetParent(a->transform());
    // The object a is a child of P, so P stays a root instead of hanging below itself.
    EXPECT_EQ(parent->transform()->parent(), nullptr);
}

TEST_F(Objects, RandomRangesFollowTheirRules) {
    Random r(42);
    struct Case {
        int min, max;
    };
    for (Case c : {Case{0, 1}, Case{-5, 5}, Case{3, 3}, Case{7, 2}}) {
        for (int i = 0; i < 200; ++i) {
            const int v = r.Range(c.min, c.max);
            if (c.max <= c.min) {
                // An empty or reversed range gives min: {3, 3} gives 3 and {7, 2} gives 7.
                // Otherwise max is left out, so {0, 1} gives only 0.
                EXPECT_EQ(v, c.min);
            } else {
                EXPECT_GE(v, c.min);
                EXPECT_LT(v, c.max);
            }
        }
    }
    for (int i = 0; i < 200; ++i) {
        // Unlike the int version, reversed float bounds stand for the span between them, and the
        // checks allow either end.
        const float f = r.Range(2.0f, -1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 2.0f);
    }
    Random a(7), b(7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Next(), b.Next());
}

std::string kMovingScene = R"({"objects":[
  {"name":"A","components":[{"type":"Mover","speed":1},{"type":"Probe","tag":"a"}]},
  {"name":"B","components":[{"type":"Mover","speed":-2}],
   "children":[{"name":"C","components":[{"type":"Mover","speed":0.5}]}]}]})";

TEST_F(Objects, SameSceneAndStepsGiveTheSameStateHash) {
    Load(kMovingScene);
    Step(30);
    const uint64_t h1 = world->StateHash();
    // A fresh world starts the second run from nothing, so state left from the first can't help
    // the hashes agree.
    world = std::make_unique<World>();
    Load(kMovingScene);
    Step(30);
    EXPECT_EQ(world->StateHash(), h1);
    Step(1);
    // One more step must change the hash, so a constant one would fail here.
    EXPECT_NE(world->StateHash(), h1);
}

}  // namespace
}  // namespace vl::test
