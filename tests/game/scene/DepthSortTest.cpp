// Depth sorting on real sprite renderers: height orders, relative orders, the overlap search,
// the per-frame sorter on sprites and characters, and copies keeping a figure's inner order.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/render/RenderComponents.h"
#include "game/scene/Character.h"
#include "game/scene/LevelTools.h"
#include "game/scene/SortWhileMoving.h"
#include "tests/game/scene/CharacterScene.h"
#include "tests/testkit/SceneFixture.h"

namespace game {
namespace {

using test::CharacterJson;

class DepthSort : public vl::test::SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        world->SetContentRoot(VL_CONTENT_DIR);
        vl::Graphics::SetContentRoot(VL_CONTENT_DIR);
    }
    // Sprites named S0.. with the given orders, all on one spot of the Default layer.
    LevelTools::Renderers Sprites(std::initializer_list<int> orders, const std::string& more = "") {
        std::string objs;
        int i = 0;
        for (int o : orders) {
            objs +=
                (i ? "," : "") + std::string(R"({"name":"S)") + std::to_string(i) +
                R"(","components":[{"type":"SpriteRenderer","sprite":"art/demo.png#White","sortingOrder":)" +
                std::to_string(o) + "}]}";
            ++i;
        }
        Load(R"({"objects":[)" + objs + more + "]}");
        LevelTools::Renderers r;
        for (int k = 0; k < i; ++k)
            r.emplace_back(Get<vl::SpriteRenderer>("S" + std::to_string(k)));
        return r;
    }
    static std::array<int, 6> InnerOrders(Character* c) {
        std::array<int, 6> o{};
        auto p = c->Parts();
        for (size_t i = 0; i < 6; ++i) o[i] = p[i] ? p[i]->sortingOrder : -999;
        return o;
    }
    // head, body, arm L, arm R, leg L, leg R
    static constexpr std::array<int, 6> kInner = {4, 2, 3, 3, 0, 1};
};

TEST_F(DepthSort, HeightOrderTruncatesAndIsClampedFarAway) {
    struct Case {
        float y;
        int order;
    };
    for (Case c : {Case{1.234f, -123}, Case{-0.5f, 50}, Case{0.0f, 0}, Case{-0.009f, 0},
                   Case{2.5e7f, -LevelTools::kMaxHeightOrder},
                   Case{-1e30f, LevelTools::kMaxHeightOrder}, Case{NAN, 0}, Case{INFINITY, 0}})
        EXPECT_EQ(LevelTools::HeightOrder(c.y), c.order) << c.y;

    // The sprite's own bottom edge: a white square of half a unit centred 0.25 above it.
    Load(
        R"({"objects":[{"name":"A","position":[0,1.484,0],"components":[{"type":"SpriteRenderer","sprite":"art/demo.png#White"}]},)"
        R"({"name":"B","position":[0,-0.5,0],"components":[{"type":"SpriteRenderer"}]}]})");
    LevelTools::SortDepth(Get<vl::SpriteRenderer>("A"));
    LevelTools::SortDepth(Get<vl::SpriteRenderer>("B"));  // no sprite: its position
    LevelTools::SortDepth(nullptr);
    EXPECT_EQ(Get<vl::SpriteRenderer>("A")->sortingOrder, -123);
    EXPECT_EQ(Get<vl::SpriteRenderer>("B")->sortingOrder, 50);
}

TEST_F(DepthSort, NextRelativeDepthInEveryMode) {
    struct Case {
        std::initializer_list<int> orders;
        int base;
        bool push, outmost;
        int result;
    };
    const Case cases[] = {
        {{12, 15}, 10, false, false, 13},
        {{12, 15}, 10, false, true, 16},
        {{5, 8}, 10, false, false, 10},
        {{8, 3}, 10, true, false, 7},
        {{8, 3}, 10, true, true, 2},
        {{12, 15}, 10, true, false, 10},
        // An entry at exactly the base order counts both ways.
        {{10}, 10, false, false, 11},
        {{10}, 10, true, false, 9},
        // In the one-step modes an entry equal to the candidate bumps it one further.
        {{12, 13}, 10, false, false, 14},
        {{13, 12}, 10, false, false, 13},
        // The search starts never leak out as a result.
        {{INT_MAX - 1}, 10, false, false, 10},
    };
    for (const Case& c : cases) {
        LevelTools::Renderers r = Sprites(c.orders);
        EXPECT_EQ(LevelTools::GetNextRelativeDepth(c.base, r, c.push, c.outmost), c.result)
            << "base " << c.base << " push " << c.push << " outmost " << c.outmost;
    }
    // The order of a character's part is its figure's group order.
    Load(R"({"objects":[)" + CharacterJson(10, "Guy", 0, 0) + "]}");
    Step();
    Character* guy = Get<Character>("Guy");
    LevelTools::SetCharacterSortOrder(guy, 20);
    EXPECT_EQ(LevelTools::GetNextRelativeDepth(10, {guy->head}, false, false), 21);
}

TEST_F(DepthSort, GroupMovedToOutmostKeepsItsSpacing) {
    LevelTools::Renderers r = Sprites({3, 7, 5});
    LevelTools::SortDepthRelativeToOutmost(r, 100, true);
    EXPECT_EQ((std::vector<int>{r[0]->sortingOrder, r[1]->sortingOrder, r[2]->sortingOrder}),
              (std::vector<int>{96, 100, 98}));
    r = Sprites({3, 7, 5});
    LevelTools::SortDepthRelativeToOutmost(r, 100, false);
    EXPECT_EQ((std::vector<int>{r[0]->sortingOrder, r[1]->sortingOrder, r[2]->sortingOrder}),
              (std::vector<int>{100, 104, 102}));
    r = Sprites({3});
    LevelTools::SortDepthRelativeToOutmost(r, -4, true);
    EXPECT_EQ(r[0]->sortingOrder, -4);
}

TEST_F(DepthSort, OverlapSearchSkipsSelfOtherLayersInactiveAndDistantSprites) {
    LevelTools::Renderers r = Sprites(
        {0, 0, 0, 0},
        R"(,{"name":"Far","position":[5,0,0],"components":[{"type":"SpriteRenderer","sprite":"art/demo.png#White"}]})");
    r[2]->sortingLayerName = "Foreground";
    r[3]->gameObject()->SetActive(false);
    r.emplace_back(Get<vl::SpriteRenderer>("Far"));
    const auto* scratch = LevelTools::touchingSprites().data();
    EXPECT_GE(LevelTools::touchingSprites().capacity(), 30u);

    LevelTools::Renderers found = LevelTools::GetOverlappingSprites(r[0].get(), r);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].get(), r[1].get());
    // Written over the front of the list; the rest keeps its entries.
    LevelTools::Renderers copy = r;
    EXPECT_EQ(LevelTools::GetOverlappingSpritesNonAlloc(r[0].get(), copy), 1);
    EXPECT_EQ(copy[0].get(), r[1].get());
    EXPECT_EQ(copy[1].get(), r[1].get());
    EXPECT_EQ(copy.size(), r.size());
    EXPECT_EQ(LevelTools::touchingSprites().data(), scratch);

    // Missing sprite renderer: an error naming the object.
    Load(R"({"objects":[{"name":"Bare"}]})");
    EXPECT_EQ(LevelTools::GetSpriteRenderer(Find("Bare")), nullptr);
    EXPECT_TRUE(log->Contains("An object doesn't have a SpriteRenderer attached to it!"));
}

TEST_F(DepthSort, SorterFollowsAMovingCharacterAndAppliesPushAndPull) {
    Load(
        R"({"objects":[)" +
        CharacterJson(10, "Guy", 0, 0, "", R"({"type":"SortWhileMoving","id":20})") +
        R"(,{"name":"Rock","position":[0,0.5,0],"components":[{"type":"SpriteRenderer","id":30,)"
        R"("sprite":"art/demo.png#White","sortingLayerName":"Characters","sortingOrder":40}]},)"
        R"({"name":"Pebble","position":[0,0.6,0],"components":[{"type":"SpriteRenderer","id":31,)"
        R"("sprite":"art/demo.png#White","sortingLayerName":"Characters","sortingOrder":45}]},)"
        R"({"name":"Plain","position":[0,2,0],"components":[{"type":"SpriteRenderer","sprite":"art/demo.png#White"},)"
        R"({"type":"SortWhileMoving"}]}]})");
    Step(2);
    Character* guy = Get<Character>("Guy");
    // By height: the left leg's bottom edge stands at y = 0.
    EXPECT_EQ(guy->sortGroup->sortingOrder, 0);
    EXPECT_EQ(InnerOrders(guy), kInner);
    EXPECT_EQ(Get<vl::SpriteRenderer>("Plain")->sortingOrder, -175);

    guy->transform()->SetPosition({0, -1.5f, 0});
    Step();
    EXPECT_EQ(guy->sortGroup->sortingOrder, 150);

    // Relative: behind the lowest overlapped sprite, below the figure's five inner steps.
    guy->transform()->SetPosition({0, 0, 0});
    auto* sorter = Get<SortWhileMoving>("Guy");
    sorter->SetRenderers({Get<vl::SpriteRenderer>("Rock"), Get<vl::SpriteRenderer>("Pebble")},
                         true);
    Step();
    EXPECT_EQ(guy->sortGroup->sortingOrder, 35);
    EXPECT_EQ(InnerOrders(guy), kInner);
    sorter->relativePush = false;
    Step();
    EXPECT_EQ(guy->sortGroup->sortingOrder, 46);
    // Nothing overlapping: the order stays as it was.
    guy->transform()->SetPosition({9, 0, 0});
    Step();
    EXPECT_EQ(guy->sortGroup->sortingOrder, 46);
}

TEST_F(DepthSort, CharacterCopiedIntoTheInterfaceKeepsItsInnerOrder) {
    Load(R"({"objects":[)" + CharacterJson(10, "Guy", 0, -3) +
         R"(,{"name":"Canvas","components":[{"type":"Canvas"},{"type":"RectTransform"}]}]})");
    Step();
    Character* guy = Get<Character>("Guy");
    LevelTools::SortCharacterDepth(guy);
    vl::GameObject* copy = world->Instantiate(guy->gameObject(), Find("Canvas")->transform());
    ASSERT_NE(copy, nullptr);
    Step(3);
    Character* c = copy->GetComponent<Character>();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->head.get(), guy->head.get());  // the copy's own parts
    EXPECT_EQ(InnerOrders(c), kInner);
    EXPECT_EQ(c->sortGroup->sortingOrder, guy->sortGroup->sortingOrder);
}

TEST_F(DepthSort, FlattenerSavesAndGivesBackEveryOrder) {
    Load(R"({"objects":[{"name":"S0","components":[{"type":"SpriteRenderer","sortingOrder":3}]},)"
         R"({"name":"S1","components":[{"type":"SpriteRenderer","sortingOrder":-7}]},)"
         R"({"name":"Debug","components":[{"type":"SortingFlattener"}]}]})");
    Step();
    auto* f = Get<SortingFlattener>("Debug");
    f->ToggleEverythingSorted();
    EXPECT_EQ(Get<vl::SpriteRenderer>("S0")->sortingOrder, 0);
    EXPECT_EQ(Get<vl::SpriteRenderer>("S1")->sortingOrder, 0);
    world->Destroy(Find("S1"));
    Step();
    f->ToggleEverythingSorted();
    EXPECT_EQ(Get<vl::SpriteRenderer>("S0")->sortingOrder, 3);
    EXPECT_FALSE(f->sortFlattened);
    EXPECT_TRUE(f->sortedObjects.empty());
}

}  // namespace
}  // namespace game
