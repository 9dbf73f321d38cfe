/*
 * Loads scenes, templates and the scene list from JSON and checks the objects that come out. Most
 * tests pass scene text to the fixture's Load, find objects by slash-separated path and compare
 * their fields; templates and listed scenes are first written as files. The log is part of the
 * result: a good scene leaves it empty, bad content adds warnings that name the object, and a
 * syntax error refuses the file and keeps the running scene.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/Probes.h"
#include "tests/testkit/SceneFixture.h"

namespace vl::test {
namespace {

using SceneFile = SceneFixture;

TEST_F(SceneFile, FieldsTransformsAndReferencesLoad) {
    // Objects and components share one set of ids. A refers to 3 and 4 before B has been read, so
    // references can only be resolved once all objects exist.
    Load(R"({"objects":[
      {"id":1,"name":"A","position":[1,2,3],"rotation":90,"scale":2,
       "components":[{"type":"Probe","id":2,"tag":"a","value":0.5,"offset":[1,2],"tint":"#ff000080",
                      "other":{"ref":3},"partner":{"ref":4},"list":[{"ref":1},{"ref":3},null]}]},
      {"id":3,"name":"B","components":[{"type":"Probe","id":4,"tag":"b","partner":{"ref":3}}]}]})");
    auto* a = Get<Probe>("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->tag, "a");
    EXPECT_FLOAT_EQ(a->value, 0.5f);
    // Two numbers are enough for a vector; z stays 0.
    EXPECT_EQ(a->offset, Vec3(1, 2, 0));
    // The last two hex digits are alpha: 80 is 128 out of 255.
    EXPECT_NEAR(a->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(a->other.get(), Find("B"));
    EXPECT_EQ(a->partner.get(), Get<Probe>("B"));
    ASSERT_EQ(a->list.size(), 3u);
    EXPECT_EQ(a->list[0].get(), Find("A"));
    // A null keeps its place in the list as an empty reference.
    EXPECT_FALSE(a->list[2]);
    // An object id where a component is wanted names that object's component.
    EXPECT_EQ(Get<Probe>("B")->partner.get(), Get<Probe>("B"));
    Transform* t = Find("A")->transform();
    EXPECT_NEAR(t->position().y, 2, 1e-5);
    EXPECT_NEAR(t->localEulerAngles().z, 90, 1e-3);
    // A single number for scale applies to all three axes.
    EXPECT_EQ(t->localScale(), Vec3(2, 2, 2));
    EXPECT_EQ(log->Lines().size(), 0u) << log->Dump();
}

TEST_F(SceneFile, SyntaxErrorIsRefusedWithLineAndColumnAndTheRunningSceneStays) {
    Load(R"({"objects":[{"name":"Old"}]})", "Old");
    Scene* s = world->LoadSceneFromText("Broken", "{\"objects\": [\n  {\"name\": \"X\",,}\n]}",
                                        LoadSceneMode::Single, "broken.json");
    EXPECT_EQ(s, nullptr);
    EXPECT_TRUE(log->Contains("ERROR: cannot parse scene file broken.json: line 2, column 16"))
        << log->Dump();
    EXPECT_NE(Find("Old"), nullptr);
    EXPECT_EQ(world->activeScene()->name(), "Old");
}

TEST_F(SceneFile, BadContentWarnsWithTheObjectPathAndLoadingGoesOn) {
    Load(R"({"objects":[{"name":"Root","children":[{"name":"Leaf","components":[
        {"type":"NoSuchThing"},
        {"type":"Probe","tag":7,"bogus":1,"other":{"ref":99}}]}]}]})");
    EXPECT_TRUE(
        log->Contains("WARNING: unknown component type NoSuchThing (Test.json) [Root/Leaf]"))
        << log->Dump();
    EXPECT_TRUE(log->Contains("wrong value type for field Probe.tag"));
    EXPECT_TRUE(log->Contains("unknown field Probe.bogus"));
    EXPECT_TRUE(log->Contains("dangling reference 99 in Probe.other (Test.json) [Root/Leaf]"));
    // The unknown type listed before it does not stop this component from being added.
    auto* p = Get<Probe>("Root/Leaf");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->tag, "p");  // kept its default
}

TEST_F(SceneFile, TemplatesArePlacedWithOverridesAndInnerReferences) {
    // These ids belong to the template file. Every placement gets its own copies, so the same ids
    // can appear in the scene several times.
    WriteFile("templates/tree.json", R"({"objects":[{"id":1,"name":"Tree","components":[
        {"type":"Probe","id":2,"tag":"trunk","other":{"ref":3}}],
        "children":[{"id":3,"name":"Leaves","components":[{"type":"Probe","id":4,"tag":"leaves"}]}]}]})");
    // Override targets are template ids: 4 is the component on Leaves and 3 the Leaves object
    // itself. The Watcher's reference reads as object 3 inside placement 10.
    Load(R"({"objects":[
      {"template":"templates/tree.json","id":10,"name":"Tree A","position":[5,0,0],
       "overrides":[{"target":4,"fields":{"tag":"autumn"}},{"target":3,"active":false}]},
      {"template":"templates/tree.json","id":11},
      {"name":"Watcher","components":[{"type":"Probe","other":{"ref":10,"in":3}}]}]})");
    auto* trunk = Get<Probe>("Tree A");
    ASSERT_NE(trunk, nullptr);
    EXPECT_EQ(trunk->other.get(), Find("Tree A/Leaves"));  // remapped to this placement's copy
    EXPECT_EQ(Find("Tree A/Leaves")->GetComponent<Probe>()->tag, "autumn");
    EXPECT_FALSE(Find("Tree A/Leaves")->activeSelf());
    // The second placement has no name of its own and keeps Tree. Its tag shows that overrides
    // change one placement and not the template.
    EXPECT_EQ(Find("Tree/Leaves")->GetComponent<Probe>()->tag, "leaves");
    EXPECT_EQ(Get<Probe>("Watcher")->other.get(), Find("Tree A/Leaves"));
    EXPECT_EQ(Find("Tree A")->transform()->position().x, 5);
}

TEST_F(SceneFile, SceneListIsTheOnlyWayToLoadByName) {
    WriteFile("scenes.json", R"({"opening":"One","scenes":[
        {"name":"One","path":"scenes/one.json"},{"name":"Two","path":"scenes/two.json"},
        {"name":"Evil","path":"../outside.json"}]})");
    WriteFile("scenes/one.json",
              R"({"objects":[{"name":"InOne","components":[{"type":"Probe","tag":"one"}]}]})");
    WriteFile("scenes/two.json", R"({"objects":[{"name":"InTwo"}]})");
    ASSERT_TRUE(world->LoadSceneList());
    EXPECT_EQ(world->openingScene(), "One");
    EXPECT_TRUE(world->CanLoad("Two"));
    EXPECT_FALSE(world->CanLoad("Evil"));  // refused: the path leaves the content folder
    // The file exists and is listed, but only its scene name is accepted, not its path.
    EXPECT_FALSE(world->CanLoad("scenes/two.json"));
    EXPECT_FALSE(world->LoadScene("../../etc/passwd"));

    std::vector<std::string> loaded;
    // Additive loads are marked with a plus, so the final comparison checks both the order and the
    // mode.
    world->AddSceneLoadedListener([&](Scene& s, LoadSceneMode m) {
        loaded.push_back(s.name() + (m == LoadSceneMode::Additive ? "+" : ""));
    });
    ASSERT_TRUE(world->LoadSceneImmediate("One"));
    GameObject* keep = world->CreateGameObject("Keeper");
    // Without this the Keeper would go away with scene One when Two replaces it.
    world->DontDestroyOnLoad(keep);
    world->LoadScene("Two");
    EXPECT_NE(Find("InOne"), nullptr);  // replacement waits for the end of the frame
    Step();
    EXPECT_EQ(Find("InOne"), nullptr);
    EXPECT_NE(Find("InTwo"), nullptr);
    EXPECT_NE(Find("Keeper"), nullptr);
    world->LoadScene("One", LoadSceneMode::Additive);
    Step();
    EXPECT_NE(Find("InOne"), nullptr);
    // An additive load brings in objects but leaves the active scene as it was.
    EXPECT_EQ(world->activeScene()->name(), "Two");
    EXPECT_EQ(loaded, (std::vector<std::string>{"One", "Two", "One+"}));
}

}  // namespace
}  // namespace vl::test
