// The draw order and cull boxes kept up to date from what changed: the incremental order
// must always equal a full sort, and renderers must pass on every kind of change.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/RenderComponents.h"
#include "engine/render/SpriteBatcher.h"
#include "tests/testkit/SceneFixture.h"

namespace vl {
namespace {

const char* kLayers = R"({"layers": [
    {"name": "Background", "id": 1}, {"name": "Default", "id": 0},
    {"name": "Characters", "id": 3}]})";

std::shared_ptr<const Sprite> UnitSprite() {
    auto s = std::make_shared<Sprite>();
    s->texture = Texture::FromPixels("t", 32, 32, TextureFormat::RGBA8);
    s->rect = {0, 0, 32, 32};
    s->pixelsPerUnit = 32.0f;
    return s;
}

// Random frames of order changes, creations, destructions and group moves: after each, the
// merged order equals the order a full re-sort gives (re-setting the layers forces one).
TEST(SpriteTracking, IncrementalOrderEqualsAFullSortFrameAfterFrame) {
    const SortingLayers layers = SortingLayers::FromJson(kLayers, "test");
    const int layerIds[] = {0, 1, 3};
    SpriteWorld world(&layers);
    std::mt19937 rng(7);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::vector<SpriteHandle> items;
    std::vector<SortGroupHandle> groups = {world.CreateGroup({0, 5}), world.CreateGroup({3, -2})};
    auto make = [&] {
        SpriteItem it;
        it.sortingLayer = layerIds[pick(3)];
        it.sortingOrder = pick(40) - 20;  // many ties: creation order decides
        if (pick(5) == 0) it.group = groups[static_cast<size_t>(pick(2))];
        items.push_back(world.Create(it));
    };
    for (int i = 0; i < 400; ++i) make();
    for (int frame = 0; frame < 60; ++frame) {
        const int changes = frame % 10 == 0 ? 400 : 1 + pick(40);
        for (int c = 0; c < changes; ++c) {
            SpriteHandle h = items[static_cast<size_t>(pick(static_cast<int>(items.size())))];
            if (!world.Alive(h)) continue;
            const SpriteItem* it = static_cast<const SpriteWorld&>(world).Get(h);
            const int order = it->sortingOrder + pick(5) - 2;  // a small move, like a walker's
            world.SetSortKey(h, it->sortingLayer, order, it->group);
        }
        if (frame % 3 == 0) world.Destroy(items[static_cast<size_t>(pick(400))]);
        if (frame % 4 == 0) make();
        if (frame % 7 == 0) world.SetGroupKey(groups[0], 0, pick(30) - 15);
        if (frame == 30) world.DestroyGroup(groups[1]);
        if (frame % 5 == 0) {
            SpriteHandle h = items[static_cast<size_t>(pick(static_cast<int>(items.size())))];
            if (SpriteItem* it = world.Get(h))
                it->group = it->group ? SortGroupHandle{} : groups[0];
        }
        world.UpdateOrder();
        const std::vector<std::uint32_t> merged(world.DrawOrder().begin(), world.DrawOrder().end());
        ASSERT_EQ(merged.size(), world.Count());
        world.SetLayers(&layers);
        ASSERT_TRUE(world.UpdateOrder());
        const std::vector<std::uint32_t> full(world.DrawOrder().begin(), world.DrawOrder().end());
        ASSERT_EQ(merged, full) << "frame " << frame;
    }
}

TEST(SpriteTracking, CullBoxesFollowMovesFlipsAndEnabling) {
    SpriteWorld world;
    SpriteItem it;
    it.sprite = UnitSprite();
    const SpriteHandle h = world.Create(it);
    Camera2D cam;  // view -5..5 on 100 x 100
    cam.SetViewport(100, 100);
    SpriteBatcher batcher;
    auto drawn = [&] {
        batcher.Build(world, cam, {100, 100});
        return batcher.Stats().itemsDrawn;
    };
    EXPECT_EQ(drawn(), 1);
    world.Edit(h, SpriteChange::Bounds)->world = glm::translate(glm::mat4(1.0f), {5.6f, 0, 0});
    EXPECT_EQ(drawn(), 0);
    EXPECT_FALSE(world.Get(h)->visible);
    // Pivot at the left edge: flipped, the quad reaches back into the view.
    auto pivoted = std::make_shared<Sprite>(*UnitSprite());
    pivoted->pivot = {0.0f, 0.5f};
    world.Get(h)->sprite = pivoted;
    EXPECT_EQ(drawn(), 0);
    world.Get(h)->flipX = true;
    EXPECT_EQ(drawn(), 1);
    EXPECT_TRUE(world.Get(h)->visible);
    world.Get(h)->enabled = false;
    EXPECT_EQ(drawn(), 0);
    EXPECT_EQ(batcher.Stats().itemsCulled, 0);  // disabled is not culled, just not drawn
    EXPECT_FALSE(world.Get(h)->visible);
    // A rotated item's box is the box of its turned corners.
    world.Get(h)->enabled = true;
    world.Get(h)->flipX = false;
    world.Get(h)->world =
        glm::rotate(glm::translate(glm::mat4(1.0f), {5.8f, 0, 0}), glm::radians(90.0f), {0, 0, 1});
    EXPECT_EQ(drawn(), 0);  // the quad now points up, out of view
    world.Get(h)->world =
        glm::rotate(glm::translate(glm::mat4(1.0f), {5.8f, 0, 0}), glm::radians(180.0f), {0, 0, 1});
    EXPECT_EQ(drawn(), 1);  // pointing left, into the view
}

class RendererTracking : public test::SceneFixture {
  protected:
    const SpriteItem& ItemOf(const char* path) {
        return *Graphics::Sprites().Edit(Get<SpriteRenderer>(path)->item(), SpriteChange::None);
    }
};

TEST_F(RendererTracking, RenderersPassOnSpriteLayerAndHierarchyChanges) {
    Graphics::RegisterTypes();
    world->SetContentRoot(VL_CONTENT_DIR);
    Load(R"({"objects": [
        {"name": "Cart", "components": [{"type": "SortingGroup", "sortingOrder": 300}],
         "children": [{"name": "Barrel", "components": [
             {"type": "SpriteRenderer", "sprite": "art/demo.png#Barrel"}]}]},
        {"name": "Loose", "components": [
             {"type": "SpriteRenderer", "sprite": "art/demo.png#Rock", "sortingOrder": 4}]}]})");
    Step();
    Graphics::SyncRenderers();
    const SortGroupHandle cart = Get<SortingGroup>("Cart")->handle();
    ASSERT_TRUE(cart);
    EXPECT_EQ(ItemOf("Cart/Barrel").group, cart);
    EXPECT_FALSE(ItemOf("Loose").group);

    // Re-parenting under the group: the loose sprite now sorts with the cart.
    Find("Loose")->transform()->SetParent(Find("Cart")->transform());
    Graphics::SyncRenderers();
    EXPECT_EQ(ItemOf("Cart/Loose").group, cart);
    Find("Cart/Loose")->transform()->SetParent(nullptr);
    Graphics::SyncRenderers();
    EXPECT_FALSE(ItemOf("Loose").group);

    // Assigned paths and layer names reach the item on the next sync.
    auto* loose = Get<SpriteRenderer>("Loose");
    const auto rock = ItemOf("Loose").sprite;
    loose->sprite = "art/demo.png#Barrel";
    loose->sortingLayerName = std::string("Foreground");
    Graphics::SyncRenderers();
    EXPECT_NE(ItemOf("Loose").sprite, rock);
    EXPECT_EQ(ItemOf("Loose").sprite, ItemOf("Cart/Barrel").sprite);
    EXPECT_EQ(ItemOf("Loose").sortingLayer, Graphics::Layers().IdOf("Foreground"));
    loose->sortingLayerName = "NoSuchLayer";
    Graphics::SyncRenderers();
    EXPECT_EQ(ItemOf("Loose").sortingLayer, 0);
    EXPECT_TRUE(log->Contains("no sorting layer NoSuchLayer"));

    // A moved, re-ordered sprite: its matrix and order follow.
    Find("Loose")->transform()->SetPosition({2, 1, 0});
    loose->sortingOrder = -7;
    Graphics::SyncRenderers();
    EXPECT_FLOAT_EQ(ItemOf("Loose").world[3].x, 2.0f);
    EXPECT_EQ(ItemOf("Loose").sortingOrder, -7);
}

}  // namespace
}  // namespace vl
