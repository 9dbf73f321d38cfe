/*
 * Checks how sprites get their draw order, how that order turns into draw calls, and how sprite
 * boxes are computed. Layer lists parsed from JSON give each layer a rank, and a sprite world
 * sorts its items by that rank, then by order, then by creation. The batcher builds on that order:
 * it brings it up to date, drops what lies outside the camera view or the screen, and joins
 * neighbours that can share a draw call. Edits made through item or group pointers show up in the
 * order only after the next UpdateOrder or Build, so the tests call one of these before they look
 * at results.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteBatcher.h"
#include "engine/render/SpriteWorld.h"

namespace vl {
namespace {

// Rank comes from the position in the list, not from the id: Background has id 1 and Default id 0,
// yet Background draws first. The sorting tests below rely on that difference.
const char* kLayers = R"({"layers": [
    {"name": "Background", "id": 1}, {"name": "Default", "id": 0},
    {"name": "Characters", "id": 3}, {"name": "Interface", "id": 5}]})";

// With the default 32 x 32 rect and 32 pixels per unit the sprite covers 1 x 1 world unit, which
// the culling numbers further down depend on.
std::shared_ptr<const Sprite> SpriteOn(std::shared_ptr<Texture> tex, float w = 32, float h = 32) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(tex);
    s->rect = {0, 0, w, h};
    s->pixelsPerUnit = 32.0f;
    return s;
}

std::shared_ptr<Texture> Tex(const char* name) {
    return Texture::FromPixels(name, 32, 32, TextureFormat::RGBA8);
}

// Labels of the items in draw order.
std::vector<std::string> Order(SpriteWorld& world,
                               const std::map<std::uint32_t, std::string>& labels) {
    // The order has to be brought up to date before it is read. The lookup uses at(), so a slot
    // that was never labelled throws and fails the test instead of adding an empty label.
    world.UpdateOrder();
    std::vector<std::string> out;
    for (auto slot : world.DrawOrder()) out.push_back(labels.at(slot));
    return out;
}

TEST(SortingLayers, LoadsTheShippedListAndLooksUpBothWays) {
    const SortingLayers layers = SortingLayers::Load(VL_CONTENT_DIR "/render/sorting-layers.json");
    ASSERT_GE(layers.Layers().size(), 5u);
    EXPECT_EQ(layers.IdOf("Default"), 0);
    EXPECT_EQ(layers.NameOf(layers.IdOf("Interface")), "Interface");
    EXPECT_LT(layers.RankOf(layers.IdOf("Background")), layers.RankOf(0));
    EXPECT_LT(layers.RankOf(0), layers.RankOf(layers.IdOf("Interface")));
    // A name that is not in the list gives -1, which is itself an unknown id and so ranks like
    // Default.
    EXPECT_EQ(layers.IdOf("NoSuchLayer"), -1);
    EXPECT_EQ(layers.RankOf(999), layers.RankOf(0));  // unknown ids draw as Default
}

TEST(SortingLayers, BadEntriesAreSkippedAndDefaultIsAlwaysThere) {
    LogCapture log;
    // Only the first entry survives as written. The second repeats the name Sky, X has no id, Y
    // repeats id 4, and Default asks for id 9; these four match the four warnings counted below.
    const SortingLayers l = SortingLayers::FromJson(
        R"({"layers": [{"name": "Sky", "id": 4}, {"name": "Sky", "id": 7}, {"name": "X"},
                       {"name": "Y", "id": 4}, {"name": "Default", "id": 9}]})",
        "test.json");
    ASSERT_EQ(l.Layers().size(), 2u);
    EXPECT_EQ(l.Layers()[0].name, "Default");  // added at the front
    EXPECT_EQ(l.IdOf("Sky"), 4);
    EXPECT_EQ(log.Count(LogLevel::Warning), 4);
    LogCapture log2;
    // Text that cannot be parsed still gives a usable list with one layer. The second capture is
    // there to look at this load's messages, which must name the source passed in.
    const SortingLayers broken = SortingLayers::FromJson("not json", "broken.json");
    EXPECT_EQ(broken.Layers().size(), 1u);
    EXPECT_TRUE(log2.Contains("broken.json"));
}

TEST(SortingLayers, IdsAndNamesOfTheWrongTypeOrRangeAreSkipped) {
    LogCapture log;
    // 4294967297 is 2^32 + 1, so cutting it to 32 bits would give 1; that is why the test also
    // checks that id 1 has no name. 1e300 is far beyond any integer type, and the second entry has
    // a number where its name should be.
    const SortingLayers l = SortingLayers::FromJson(
        R"({"layers": [{"name": "Wrap", "id": 4294967297}, {"name": 5, "id": 2},
                       {"name": "Big", "id": 1e300}, {"name": "Ok", "id": 3}]})",
        "test.json");
    ASSERT_EQ(l.Layers().size(), 2u) << log.Dump();
    EXPECT_EQ(l.IdOf("Ok"), 3);
    EXPECT_EQ(l.IdOf("Wrap"), -1);  // not layer 1
    EXPECT_EQ(l.NameOf(1), "");
    EXPECT_TRUE(log.Contains("\"name\" is not text")) << log.Dump();
    EXPECT_TRUE(log.Contains("\"id\" is not a whole number")) << log.Dump();
}

// One table row: items are created in the listed order, which matters for ties, and expected holds
// their labels from back to front.
struct SortCase {
    const char* name;
    std::vector<std::tuple<const char*, const char*, int>> items;  // label, layer, order
    std::vector<std::string> expected;
};

TEST(SpriteWorld, OrdersByLayerThenOrderThenCreation) {
    const SortingLayers layers = SortingLayers::FromJson(kLayers, "test");
    // The extreme orders catch a comparison done by subtraction, since max minus min overflows an
    // int. In the last row "Nope" resolves to -1 and ranks as Default, so u with order 1 lands
    // after d with order 0 but still before the Characters layer.
    const std::vector<SortCase> cases = {
        {"higher order in front",
         {{"a", "Default", 5}, {"b", "Default", -3}, {"c", "Default", 0}},
         {"b", "c", "a"}},
        {"layer beats order",
         {{"ui", "Interface", -1000}, {"bg", "Background", 1000}, {"d", "Default", 0}},
         {"bg", "d", "ui"}},
        {"ties keep creation order",
         {{"1", "Default", 2}, {"2", "Default", 2}, {"3", "Default", 2}},
         {"1", "2", "3"}},
        {"extreme orders",
         {{"max", "Default", 2147483647},
          {"min", "Default", -2147483647 - 1},
          {"zero", "Default", 0}},
         {"min", "zero", "max"}},
        {"unknown layer sorts as Default",
         {{"c", "Characters", 0}, {"u", "Nope", 1}, {"d", "Default", 0}},
         {"d", "u", "c"}},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh world, so slots and creation order start over and no items are
        // left from the case before.
        SpriteWorld world(&layers);
        std::map<std::uint32_t, std::string> labels;
        for (const auto& [label, layer, order] : c.items) {
            SpriteItem it;
            it.sortingLayer = layers.IdOf(layer);
            it.sortingOrder = order;
            // The slot index can serve as the key because nothing is destroyed within a case, so
            // no slot is reused.
            labels[world.Create(it).index] = label;
        }
        EXPECT_EQ(Order(world, labels), c.expected) << c.name;
    }
}

TEST(SpriteWorld, SortingGroupSortsItsMembersAsOneUnit) {
    const SortingLayers layers = SortingLayers::FromJson(kLayers, "test");
    SpriteWorld world(&layers);
    std::map<std::uint32_t, std::string> labels;
    auto add = [&](const char* label, int order, SortGroupHandle g = {}, int layer = 0) {
        SpriteItem it;
        it.sortingOrder = order;
        it.sortingLayer = layer;
        it.group = g;
        const SpriteHandle h = world.Create(it);
        labels[h.index] = label;
        return h;
    };
    // A character at group order 10: its parts' own orders (0..4, and a part on a later
    // layer) only order them among themselves.
    const SortGroupHandle body = world.CreateGroup({0, 10});
    add("head", 4, body);
    add("leftLeg", 0, body);
    // On its own this part would draw after everything on Default. Inside the group the later
    // layer only makes it the last member, still behind tie10 and scenery11.
    add("arm", 3, body, layers.IdOf("Interface"));
    add("body", 2, body);
    add("scenery11", 11);
    add("scenery9", 9);
    add("tie10", 10);  // created after the group: drawn after it at the same order
    EXPECT_EQ(Order(world, labels), (std::vector<std::string>{"scenery9", "leftLeg", "body", "head",
                                                              "arm", "tie10", "scenery11"}));

    // Moving the group moves all members at once.
    world.GetGroup(body)->sortingOrder = 20;
    // Order 20 is now above scenery11, so the whole block moves to the end while its inner order
    // stays the same.
    EXPECT_EQ(Order(world, labels), (std::vector<std::string>{"scenery9", "tie10", "scenery11",
                                                              "leftLeg", "body", "head", "arm"}));
    // A group on a back layer takes its members there.
    world.GetGroup(body)->sortingLayer = layers.IdOf("Background");
    // Background has the lowest rank in the list, so the group's order of 20 no longer counts
    // against the Default items, and its first member leads.
    EXPECT_EQ(Order(world, labels).front(), "leftLeg");
    // Without the group the parts sort on their own again.
    world.DestroyGroup(body);
    // The members were not edited: once their group is gone, their own keys apply. Orders 0, 2 and
    // 4 fall before scenery9, and arm goes last because its own layer is Interface.
    EXPECT_EQ(Order(world, labels), (std::vector<std::string>{"leftLeg", "body", "head", "scenery9",
                                                              "tie10", "scenery11", "arm"}));
}

TEST(SpriteWorld, SortsOnlyWhenSomethingThatOrdersChanged) {
    SpriteWorld world;
    SpriteHandle a = world.Create({});
    world.Create({});
    // The return value tells whether a sort took place, so the first call sorts and the second,
    // with nothing changed, does not.
    EXPECT_TRUE(world.UpdateOrder());
    EXPECT_FALSE(world.UpdateOrder());
    // Moving, tinting or disabling does not re-sort.
    world.Get(a)->world = glm::translate(glm::mat4(1.0f), {3.0f, 0.0f, 0.0f});
    world.Get(a)->color = {1, 0, 0, 1};
    world.Get(a)->enabled = false;
    EXPECT_FALSE(world.UpdateOrder());
    EXPECT_EQ(world.SortCount(), 1u);
    world.Get(a)->sortingOrder = 7;
    EXPECT_TRUE(world.UpdateOrder());
    // Fetching a writable pointer and assigning through it is not enough to cause a sort; the
    // value has to differ from the one last sorted by.
    world.Get(a)->sortingOrder = 7;  // same value again
    EXPECT_FALSE(world.UpdateOrder());
    const SortGroupHandle g = world.CreateGroup({});
    world.Get(a)->group = g;
    EXPECT_TRUE(world.UpdateOrder());
    world.GetGroup(g)->sortingOrder = 3;
    EXPECT_TRUE(world.UpdateOrder());
    world.Destroy(a);
    EXPECT_TRUE(world.UpdateOrder());
    EXPECT_EQ(world.DrawOrder().size(), 1u);
}

TEST(SpriteWorld, StaleHandlesAreDetected) {
    SpriteWorld world;
    const SpriteHandle a = world.Create({});
    world.Destroy(a);
    // The new item takes over the freed index, so an index alone cannot identify an item. The old
    // handle must still be told apart from the new one, or destroying through it would remove b.
    const SpriteHandle b = world.Create({});  // reuses the slot
    EXPECT_EQ(a.index, b.index);
    EXPECT_FALSE(world.Alive(a));
    EXPECT_EQ(world.Get(a), nullptr);
    EXPECT_NE(world.Get(b), nullptr);
    world.Destroy(a);  // stale: no effect on b
    EXPECT_TRUE(world.Alive(b));
    EXPECT_FALSE(world.Alive(SpriteHandle{}));
    EXPECT_EQ(world.Count(), 1u);
}

TEST(SpriteBatcher, TenThousandSpritesOnTwoAtlasesTakeTwoDrawCalls) {
    const SortingLayers layers = SortingLayers::FromJson(kLayers, "test");
    SpriteWorld world(&layers);
    auto scenery = SpriteOn(Tex("scenery"));
    auto people = SpriteOn(Tex("people"));
    // Even items use the people texture on Characters, odd ones the scenery texture on Default.
    // Each layer therefore holds a single texture, and the sorted list has just two runs, however
    // the orders are mixed within a layer.
    for (int i = 0; i < 10000; ++i) {
        SpriteItem it;
        const bool person = i % 2 == 0;
        it.sprite = person ? people : scenery;
        it.sortingLayer = person ? layers.IdOf("Characters") : 0;
        // Scatters the orders over -500 to 499 so that creation order is not already the sorted
        // order. The largest product, 9999 * 7919, is about 79 million and fits an int.
        it.sortingOrder = (i * 7919) % 1000 - 500;
        // A 100 x 100 grid with centres from -5 to 4.9 on both axes. With half a unit of sprite on
        // each side it stays within the view height of -6 to 6, so nothing is culled and all 10000
        // items count as drawn.
        it.world =
            glm::translate(glm::mat4(1.0f), {(i % 100) * 0.1f - 5.0f, (i / 100) * 0.1f - 5.0f, 0});
        world.Create(it);
    }
    Camera2D cam;
    cam.SetViewport(1280, 720);
    cam.SetOrthographicSize(6.0f);
    SpriteBatcher batcher;
    batcher.Build(world, cam, {1280, 720});
    EXPECT_TRUE(batcher.Stats().sorted);
    EXPECT_EQ(batcher.Stats().itemsDrawn, 10000);
    EXPECT_EQ(batcher.Stats().drawCalls, 2);
    EXPECT_EQ(batcher.Stats().quads, 10000);
    // Nothing changed since the first build, so the order is reused and the batches come out the
    // same.
    batcher.Build(world, cam, {1280, 720});
    EXPECT_FALSE(batcher.Stats().sorted);
    EXPECT_EQ(batcher.Stats().drawCalls, 2);
}

TEST(SpriteBatcher, BatchesBreakOnlyWhereTextureMaterialOrSpaceChange) {
    SpriteWorld world;
    auto a = SpriteOn(Tex("a"));
    auto b = SpriteOn(Tex("b"));
    // a a b a | screen a: the sort puts them in order, so batches follow the order.
    const std::vector<std::pair<std::shared_ptr<const Sprite>, DrawSpace>> seq = {
        {a, DrawSpace::World},
        {a, DrawSpace::World},
        {b, DrawSpace::World},
        {a, DrawSpace::World},
        {a, DrawSpace::Screen}};
    for (std::size_t i = 0; i < seq.size(); ++i) {
        SpriteItem it;
        it.sprite = seq[i].first;
        it.space = seq[i].second;
        // Rising orders fix the sequence, giving the runs a a, b, a and screen a: four batches.
        // The last two share a texture and are split by their space alone.
        it.sortingOrder = static_cast<int>(i);
        if (it.space == DrawSpace::Screen)
            it.world = glm::translate(glm::mat4(1.0f), {50.0f, 50.0f, 0.0f});
        world.Create(it);
    }
    SpriteItem hidden;  // disabled items and items without a sprite do not break batches
    hidden.sprite = b;
    hidden.enabled = false;
    // Order 0, created after the first a, places this item between the two leading a sprites. As
    // it uses texture b, it would split their batch if it were not skipped.
    hidden.sortingOrder = 0;
    world.Create(hidden);
    world.Create(SpriteItem{});
    Camera2D cam;
    cam.SetViewport(100, 100);
    SpriteBatcher batcher;
    batcher.Build(world, cam, {100, 100});
    const auto& batches = batcher.Batches();
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_EQ(batches[0].quadCount, 2u);
    EXPECT_EQ(batches[1].texture, b->texture.get());
    EXPECT_EQ(batches[3].space, DrawSpace::Screen);
    EXPECT_EQ(batcher.Stats().itemsDrawn, 5);
}

TEST(SpriteBatcher, CullsAgainstTheViewAndWritesVisibilityBack) {
    SpriteWorld world;
    auto sprite = SpriteOn(Tex("t"));  // 1 x 1 unit, centred pivot
    auto at = [&](float x, float y, DrawSpace space = DrawSpace::World) {
        SpriteItem it;
        it.sprite = sprite;
        it.space = space;
        it.world = glm::translate(glm::mat4(1.0f), {x, y, 0.0f});
        return world.Create(it);
    };
    Camera2D cam;  // size 5, 100 x 100: view x and y in -5..5
    cam.SetViewport(100, 100);
    const SpriteHandle inside = at(0, 0);
    // The left side is at 5.4 - 0.5 = 4.9, inside the limit of 5. The next sprite starts at 5.6 -
    // 0.5 = 5.1 and is out.
    const SpriteHandle edge = at(5.4f, 0);  // overlaps the right edge by 0.1
    const SpriteHandle outside = at(5.6f, 0);
    const SpriteHandle below = at(0, -20);
    // Screen items are tested against the 100 x 100 size given to Build, not the camera view,
    // where x = 99.9 would be far outside.
    const SpriteHandle screenIn = at(99.9f, 10, DrawSpace::Screen);
    const SpriteHandle screenOut = at(-2, 10, DrawSpace::Screen);
    SpriteBatcher batcher;
    batcher.Build(world, cam, {100, 100});
    EXPECT_TRUE(world.Get(inside)->visible);
    EXPECT_TRUE(world.Get(edge)->visible);
    EXPECT_FALSE(world.Get(outside)->visible);
    EXPECT_FALSE(world.Get(below)->visible);
    EXPECT_TRUE(world.Get(screenIn)->visible);
    EXPECT_FALSE(world.Get(screenOut)->visible);
    // The three are outside, below and screenOut.
    EXPECT_EQ(batcher.Stats().itemsCulled, 3);
    // Moving the camera changes visibility without a re-sort.
    cam.position.y = -20.0f;
    // The view now covers y from -25 to -15, which takes in the sprite at -20 and leaves out the
    // one at 0.
    batcher.Build(world, cam, {100, 100});
    EXPECT_FALSE(batcher.Stats().sorted);
    EXPECT_TRUE(world.Get(below)->visible);
    EXPECT_FALSE(world.Get(inside)->visible);
}

TEST(SpriteBounds, FollowPivotScaleRotationAndFlip) {
    auto s = std::make_shared<Sprite>();
    s->texture = Tex("t");
    s->rect = {0, 0, 64, 32};
    s->pixelsPerUnit = 32.0f;  // 2 x 1 units
    // The pivot is a fraction of the size and becomes the local origin: 0.25 of 2 units leaves 0.5
    // to the left and 1.5 to the right.
    s->pivot = {0.25f, 0.0f};
    SpriteItem it;
    it.sprite = s;
    Bounds3 l = LocalBounds(it);
    EXPECT_EQ(l.min, glm::vec3(-0.5f, 0.0f, 0.0f));
    EXPECT_EQ(l.max, glm::vec3(1.5f, 1.0f, 0.0f));
    // Flipping mirrors the box about the pivot, not about its centre, so x from -0.5 to 1.5
    // becomes -1.5 to 0.5.
    it.flipX = true;
    it.flipY = true;
    l = LocalBounds(it);
    EXPECT_EQ(l.min, glm::vec3(-1.5f, -1.0f, 0.0f));
    EXPECT_EQ(l.max, glm::vec3(0.5f, 0.0f, 0.0f));
    it.flipX = it.flipY = false;
    it.world = glm::translate(glm::mat4(1.0f), {10.0f, 1.234f, 2.0f});
    // Scale applies before the translation: 10 + 3 * -0.5 = 8.5 and 10 + 3 * 1.5 = 14.5 in x, and
    // 1.234 + 2 * 1 = 3.234 for the top.
    it.world = glm::scale(it.world, {3.0f, 2.0f, 1.0f});
    Bounds3 w = WorldBounds(it);
    EXPECT_FLOAT_EQ(w.min.x, 8.5f);
    EXPECT_FLOAT_EQ(w.max.x, 14.5f);
    EXPECT_FLOAT_EQ(w.min.y, 1.234f);  // bottom edge: what depth sorting reads
    EXPECT_FLOAT_EQ(w.max.y, 3.234f);
    EXPECT_FLOAT_EQ(w.min.z, 2.0f);
    // A quarter turn sends (x, y) to (-y, x), so the box spans x from -1 to 0 and y from -0.5 to
    // 1.5. The sine and cosine are rounded, hence the tolerance.
    it.world = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), {0.0f, 0.0f, 1.0f});
    w = WorldBounds(it);
    EXPECT_NEAR(w.min.x, -1.0f, 1e-5f);
    EXPECT_NEAR(w.max.y, 1.5f, 1e-5f);
    // Both boxes are flat at z = 0, so touching ranges must count as overlap.
    EXPECT_TRUE(w.Intersects(Bounds3{{-0.5f, 1.4f, 0.0f}, {2.0f, 2.0f, 0.0f}}));
    EXPECT_FALSE(w.Intersects(Bounds3{{0.0f, 0.0f, 0.5f}, {1.0f, 1.0f, 1.0f}}));  // z differs
    // An item without a sprite has a box of zero size rather than an error.
    SpriteItem empty;
    EXPECT_EQ(WorldBounds(empty).Size(), glm::vec3(0.0f));
}

}  // namespace
}  // namespace vl
