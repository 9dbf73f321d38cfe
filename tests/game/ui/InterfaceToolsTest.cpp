// Interface copies of targets: where they sit, what they keep and lose, how they sort inside
// the canvas; and the text helper.
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/Colliders2D.h"
#include "engine/render/RenderComponents.h"
#include "game/interaction/Findable.h"
#include "game/interaction/MoveSimple.h"
#include "game/scene/Character.h"
#include "game/ui/InterfaceTools.h"
#include "tests/game/scene/CharacterScene.h"
#include "tests/game/ui/UiFixture.h"

namespace game::test {
namespace {

// A parrot at half size whose parts are listed out of their drawing order (wing first,
// drawn last), with its tap area off its centre and a mover that has no place in the
// interface.
constexpr const char* kScene = R"({"objects":[
  {"name":"Cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera"}]},
  {"id":1,"name":"Parrot","position":[3,2,0],"scale":0.5,"components":[
    {"type":"BoxCollider2D","offset":[0.5,0.25],"size":[1,1]},
    {"id":2,"type":"MoveSimple","speed":0},
    {"type":"Findable","componentsToRemoveInInterface":[{"ref":2}]}],"children":[
    {"name":"Wing","components":[{"type":"SpriteRenderer","sprite":"art/demo.png#White",
      "sortingLayerName":"Characters","sortingOrder":12}]},
    {"name":"Body","components":[{"type":"SpriteRenderer","sprite":"art/demo.png#White",
      "sortingLayerName":"Characters","sortingOrder":10}]},
    {"name":"Eye","components":[{"type":"SpriteRenderer","sprite":"art/demo.png#White",
      "sortingLayerName":"Characters","sortingOrder":11,"enabled":false}]}]},
  {"name":"UI","components":[{"type":"RectTransform"},{"type":"Canvas","sortingOrder":3}],
   "children":[
    {"name":"Behind","components":[{"type":"RectTransform"},{"type":"Image"}]},
    {"name":"Slot","components":[{"type":"RectTransform","sizeDelta":[200,200]}]},
    {"name":"Front","components":[{"type":"RectTransform"},{"type":"Image"}]}]}]})";

class InterfaceToolsTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        world->SetContentRoot(VL_CONTENT_DIR);
    }
    template <class T>
    static int DrawOrder(const T* r) {
        const vl::SpriteItem* it = vl::Graphics::Sprites().Get(r->item());
        return it ? it->sortingOrder : -1;
    }
};

TEST_F(InterfaceToolsTest, LivingCopySitsOnItsSlotNeverCountsAndKeepsItsInnerSorting) {
    Load(kScene);
    Frame();
    auto* target = Get<Findable>("Parrot");
    ASSERT_EQ(Findable::RegisteredCount(), 1);
    vl::GameObject* copy =
        InterfaceTools::CreateInterfaceFindable(Get<vl::RectTransform>("UI/Slot"), target, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "ParrotInterface");
    EXPECT_EQ(copy->transform()->parent(), Find("UI/Slot")->transform());
    EXPECT_EQ(copy->transform()->localScale(), vl::Vec3(128, 128, 128));
    // The tap area's centre (0.5, 0.25 in the parrot's own units) sits on the slot.
    EXPECT_EQ(copy->transform()->localPosition(), vl::Vec3(-64, -32, 0));

    Frame();
    EXPECT_EQ(copy->GetComponent<Findable>(), nullptr);
    EXPECT_EQ(copy->GetComponent<MoveSimple>(), nullptr);
    // Nothing of the copy can be tapped through the level's physics.
    EXPECT_EQ(copy->GetComponent<vl::Collider2D>(), nullptr);
    vl::Collider2D* hits[4];
    const vl::Vec3 at = Find("UI/Slot")->transform()->position();  // the tap area's centre
    EXPECT_EQ(vl::Physics2D::RaycastPoint({at.x, at.y}, -10, 100, hits), 0u);
    EXPECT_NE(target->gameObject()->GetComponent<vl::Collider2D>(), nullptr);
    EXPECT_NE(target->gameObject()->GetComponent<MoveSimple>(), nullptr);
    EXPECT_EQ(Findable::RegisteredCount(), 1);
    EXPECT_EQ(Findable::GetFindableById("Parrot"), target);

    std::vector<vl::SpriteRenderer*> parts;
    copy->GetComponentsInChildren(parts, true);
    ASSERT_EQ(parts.size(), 3u);
    for (vl::SpriteRenderer* r : parts) {
        EXPECT_TRUE(r->enabled()) << r->gameObject()->name();
        EXPECT_EQ(r->gameObject()->layer(), InterfaceTools::interfaceLayer);
        EXPECT_EQ(static_cast<const std::string&>(r->sortingLayerName), "Interface");
    }
    // Relative orders kept, the outermost one above the canvas.
    auto* wing = Find("UI/Slot/ParrotInterface/Wing")->GetComponent<vl::SpriteRenderer>();
    auto* body = Find("UI/Slot/ParrotInterface/Body")->GetComponent<vl::SpriteRenderer>();
    auto* eye = Find("UI/Slot/ParrotInterface/Eye")->GetComponent<vl::SpriteRenderer>();
    EXPECT_EQ(body->sortingOrder, 4);
    EXPECT_EQ(eye->sortingOrder, 5);
    EXPECT_EQ(wing->sortingOrder, 6);
    // Drawn inside the canvas between the widgets before and after the slot, in its own
    // order rather than the order of the hierarchy.
    const int behind = DrawOrder(Get<vl::Image>("UI/Behind"));
    const int front = DrawOrder(Get<vl::Image>("UI/Front"));
    EXPECT_LT(behind, DrawOrder(body));
    EXPECT_LT(DrawOrder(body), DrawOrder(eye));
    EXPECT_LT(DrawOrder(eye), DrawOrder(wing));
    EXPECT_LT(DrawOrder(wing), front);
    const vl::SpriteItem* item = vl::Graphics::Sprites().Get(wing->item());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->space, vl::DrawSpace::Screen);
    EXPECT_EQ(item->group, Get<vl::Canvas>("UI")->sortGroup());

    // The level's own parrot is untouched.
    auto* levelWing = Find("Parrot/Wing")->GetComponent<vl::SpriteRenderer>();
    EXPECT_EQ(levelWing->sortingOrder, 12);
    EXPECT_EQ(levelWing->gameObject()->layer(), 0);
    EXPECT_FALSE(Find("Parrot/Eye")->GetComponent<vl::SpriteRenderer>()->enabled());
}

// A target hidden at the moment (gone into a building, say) still gets a copy that shows,
// and the copy never signs up nor makes a save record of its own.
TEST_F(InterfaceToolsTest, CopyOfAHiddenTargetShowsAndNeverCounts) {
    Load(kScene);
    Frame();
    Find("Parrot")->SetActive(false);
    vl::GameObject* copy = InterfaceTools::CreateInterfaceFindable(
        Get<vl::RectTransform>("UI/Slot"), Get<Findable>("Parrot"), false);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeInHierarchy());
    Frame();
    EXPECT_EQ(Findable::RegisteredCount(), 1);
    EXPECT_FALSE(SaveGame::HasFindableData("Test", "ParrotInterface"));
    EXPECT_FALSE(SaveGame::HasFindableData("Test", "Parrot(Clone)"));
    EXPECT_FALSE(Find("Parrot")->activeSelf());
}

TEST_F(InterfaceToolsTest, NothingToCopyGivesNone) {
    Load(kScene);
    EXPECT_EQ(InterfaceTools::CreateInterfaceFindable(nullptr, Get<Findable>("Parrot"), false),
              nullptr);
    EXPECT_EQ(
        InterfaceTools::CreateInterfaceFindable(Get<vl::RectTransform>("UI/Slot"), nullptr, false),
        nullptr);
}

// A figure's copy moves in step with it (same state, same point in it) unless the strip asks
// for its own interface animation; as one sorting group it sits above the canvas.
TEST_F(InterfaceToolsTest, FigureCopyMovesInStepOrPlaysItsInterfaceAnimation) {
    const std::string states = R"({"name":"Idle","clip":"anim/character/idle.json"},)"
                               R"({"name":"Wave","clip":"anim/character/wave.json"})";
    Load(R"({"objects":[)" +
         CharacterJson(10, "Guy", 0, 0, "",
                       R"({"type":"BoxCollider2D","size":[1,2],"offset":[0,1]},)"
                       R"({"type":"Findable","characterAnimationInInterface":"Idle"})",
                       states) +
         R"(,{"name":"UI","components":[{"type":"RectTransform"},
              {"type":"Canvas","sortingOrder":3}],"children":[
           {"name":"A","components":[{"type":"RectTransform"}]},
           {"name":"B","components":[{"type":"RectTransform"}]}]}]})");
    Frame();
    auto* guy = Get<Character>("Guy");
    guy->PlayAnimation("Wave", 0.3f);
    for (int i = 0; i < 10; ++i) Frame();
    auto* target = Get<Findable>("Guy");
    vl::GameObject* inStep =
        InterfaceTools::CreateInterfaceFindable(Get<vl::RectTransform>("UI/A"), target, false);
    vl::GameObject* own =
        InterfaceTools::CreateInterfaceFindable(Get<vl::RectTransform>("UI/B"), target, true);
    ASSERT_NE(inStep, nullptr);
    ASSERT_NE(own, nullptr);
    for (int i = 0; i < 5; ++i) Frame();
    vl::Animator* original = guy->animator.get();
    vl::Animator* copy = inStep->GetComponent<Character>()->animator.get();
    ASSERT_NE(copy, original);
    EXPECT_EQ(copy->currentStateName(), "Wave");
    EXPECT_NEAR(copy->normalizedTime(), original->normalizedTime(), 0.01);  // 10 ms of a 1-s clip
    EXPECT_EQ(copy->cullingMode, vl::AnimatorCullingMode::AlwaysAnimate);
    EXPECT_EQ(own->GetComponent<Character>()->animator->currentStateName(), "Idle");

    const vl::SortingGroup* group = inStep->GetComponent<Character>()->sortGroup.get();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->sortingLayerName, "Interface");
    EXPECT_EQ(group->sortingOrder, 4);
    EXPECT_EQ(guy->sortGroup->sortingLayerName, "Characters");
}

TEST(InterfaceTextTest, ReplaceAllFillsEveryPlaceholder) {
    EXPECT_EQ(InterfaceTools::ReplaceAll("Find %count% more, %count%!", "%count%", "3"),
              "Find 3 more, 3!");
    EXPECT_EQ(InterfaceTools::ReplaceAll("%c%", "%c%", "%c%%c%"), "%c%%c%");
    EXPECT_EQ(InterfaceTools::ReplaceAll("abc", "", "x"), "abc");
}

}  // namespace
}  // namespace game::test
