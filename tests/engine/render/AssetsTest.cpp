/*
 * Exercises image loading, sprite lookup by "image#name" and sprite sheet parsing with good and
 * damaged input. Failures are watched from two sides: the returned object, which is a placeholder
 * or a sheet with fewer sprites, and the messages a LogCapture gathers while it is in scope. The
 * sheet tests parse inline JSON against a 64 x 32 texture, while the demo atlas lookups read the
 * real content folder and so depend on the art and sheets stored there.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace vl {
namespace {

// The three samples sit in neighbouring 4 pixel cells: a step right changes the colour and a step
// down changes it back, which a plain fill or stripes would not do.
bool IsChecker(const Texture& t) {
    // Magenta and black cells alternate.
    return t.Width() == 16 && t.PixelRGBA(0, 0) == 0xFF00FFFFu &&
           t.PixelRGBA(4, 0) == 0x000000FFu && t.PixelRGBA(4, 4) == 0xFF00FFFFu;
}

TEST(Texture, MissingOrBrokenImageGivesPlaceholderAndWarningNamingThePath) {
    const std::string broken = testing::TempDir() + "/vl_render_broken.png";
    { std::ofstream(broken) << "this is not a png"; }
    for (const std::string& path : {std::string("/nonexistent/dir/missing.png"), broken}) {
        LogCapture log;
        const auto t = Texture::Load(path);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->IsPlaceholder());
        EXPECT_TRUE(IsChecker(*t));
        EXPECT_EQ(log.Count(LogLevel::Warning, path), 1) << log.Dump();
    }
    std::remove(broken.c_str());
}

TEST(AssetCache, DemoAtlasSpritesResolveByReferenceAndAreShared) {
    AssetCache cache(VL_CONTENT_DIR);
    LogCapture log;
    const auto tree = cache.GetSprite("art/demo.png#Tree_0");
    ASSERT_FALSE(tree->IsPlaceholder());
    EXPECT_EQ(tree->name, "Tree_0");
    EXPECT_EQ(tree->rect.w, 32.0f);
    EXPECT_EQ(tree->pivot, glm::vec2(0.5f, 0.0f));
    EXPECT_EQ(tree->pixelsPerUnit, 32.0f);
    // This compares pointers: a second lookup must return the same object, not an equal copy.
    EXPECT_EQ(cache.GetSprite("art/demo.png#Tree_0"), tree);
    EXPECT_EQ(cache.GetSprite("art/demo.png#Bird")->texture, tree->texture);  // one atlas
    for (int i = 0; i < 5; ++i) {
        const auto puff = cache.GetSprite("art/effects.png#Puff_" + std::to_string(i));
        EXPECT_FALSE(puff->IsPlaceholder()) << i;
    }
    EXPECT_EQ(log.Lines().size(), 0u) << log.Dump();
    // The white test square really is white and opaque at its centre.
    const auto white = cache.GetSprite("art/demo.png#White");
    // The rect is in atlas pixels, so the sample is eight pixels in from the sprite's corner.
    EXPECT_EQ(white->texture->PixelRGBA(static_cast<int>(white->rect.x + 8),
                                        static_cast<int>(white->rect.y + 8)),
              0xFFFFFFFFu);
}

TEST(AssetCache, UnknownSpritesAndImagesFallBackToThePlaceholder) {
    AssetCache cache(VL_CONTENT_DIR);
    LogCapture log;
    const auto missingName = cache.GetSprite("art/demo.png#NoSuchSprite");
    EXPECT_TRUE(missingName->IsPlaceholder());
    EXPECT_EQ(log.Count(LogLevel::Warning, "NoSuchSprite"), 1);
    // The next count has no text filter, so the warning from the lookup above must be cleared
    // first.
    log.Clear();
    const auto missingImage = cache.GetSprite("art/nothing.png#Tree");
    EXPECT_TRUE(missingImage->IsPlaceholder());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << log.Dump();  // the image, once
    EXPECT_TRUE(log.Contains("art/nothing.png"));
    // Whole image without '#': the placeholder spans one unit.
    const auto whole = cache.GetSprite("art/nothing.png");
    EXPECT_TRUE(whole->IsPlaceholder());
    EXPECT_FLOAT_EQ(whole->LocalMax().x - whole->LocalMin().x, 1.0f);
}

TEST(SpriteSheet, ParsesEntriesAndSkipsBadOnesWithWarnings) {
    const auto tex = Texture::FromPixels("atlas.png", 64, 32, TextureFormat::RGBA8);
    LogCapture log;
    const SpriteSheet sheet = ParseSpriteSheet(R"({"pixelsPerUnit": 16, "sprites": [
        {"name": "A", "rect": [0, 0, 32, 32], "pivot": [0, 0]},
        {"name": "B", "rect": [32, 8, 32, 24], "ppu": 8},
        {"name": "Outside", "rect": [40, 0, 32, 32]},
        {"name": "NoRect"},
        {"rect": [0, 0, 1, 1]},
        {"name": "A", "rect": [0, 0, 2, 2]},
        {"name": "BadPpu", "rect": [0, 0, 4, 4], "ppu": 0}]})",
                                               "atlas.sheet.json", tex);
    // Of the seven entries the first A, B and BadPpu survive. The five warnings come from Outside
    // (40 + 32 = 72 exceeds the width of 64), NoRect, the entry without a name, the second A, and
    // BadPpu, which is kept but has its scale replaced.
    ASSERT_EQ(sheet.sprites.size(), 3u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "atlas.sheet.json"), 5) << log.Dump();
    const auto a = sheet.Find("A");
    EXPECT_EQ(a->pixelsPerUnit, 16.0f);
    // With the pivot at (0, 0) the sprite extends up and right from its origin: 32 pixels at 16
    // per unit make 2 units.
    EXPECT_EQ(a->LocalMin(), glm::vec2(0.0f));
    EXPECT_EQ(a->LocalMax(), glm::vec2(2.0f));
    const auto b = sheet.Find("B");
    EXPECT_EQ(b->pixelsPerUnit, 8.0f);
    EXPECT_EQ(b->pivot, glm::vec2(0.5f));
    // Texture coordinates: rows from the top of the image, quad bottom at the rect bottom,
    // half a texel inside the rect so neighbours in the atlas never bleed in.
    const float tx = 0.5f / 64.0f, ty = 0.5f / 32.0f;
    // B's rect starts at (32, 8) and is 32 x 24, so u runs from 32 / 64 = 0.5 to 1 and v from 8 /
    // 32 = 0.25 at the top to 32 / 32 = 1 at the bottom.
    EXPECT_NEAR(b->UvBottomLeft().x, 0.5f + tx, 1e-6);
    EXPECT_NEAR(b->UvBottomLeft().y, 1.0f - ty, 1e-6);
    EXPECT_NEAR(b->UvTopRight().x, 1.0f - tx, 1e-6);
    EXPECT_NEAR(b->UvTopRight().y, 0.25f + ty, 1e-6);
    // A scale of 0 falls back to 100, not to the 16 given for the whole sheet.
    EXPECT_EQ(sheet.Find("BadPpu")->pixelsPerUnit, 100.0f);

    LogCapture log2;
    EXPECT_TRUE(ParseSpriteSheet("{oops", "bad.sheet.json", tex).sprites.empty());
    EXPECT_TRUE(log2.Contains("bad.sheet.json"));
}

TEST(SpriteSheet, WrongTypesAndNumbersOutOfRangeWarnAndNeverAbort) {
    const auto tex = Texture::FromPixels("atlas.png", 64, 32, TextureFormat::RGBA8);
    LogCapture log;
    const SpriteSheet sheet = ParseSpriteSheet(R"({"pixelsPerUnit": "big", "sprites": [
        {"name": 5, "rect": [0, 0, 4, 4]},
        {"name": "Huge", "rect": [0, 0, 1e40, 4]},
        {"name": "P", "rect": [0, 0, 4, 4], "ppu": "x", "pivot": [1e40, 0]}]})",
                                               "types.sheet.json", tex);
    // Only P survives. The first entry's name is a number, and 1e40 in Huge is beyond the float
    // range of about 3.4e38. In P the bad scale and pivot are replaced by defaults, since neither
    // costs the entry its place.
    ASSERT_EQ(sheet.sprites.size(), 1u) << log.Dump();
    EXPECT_EQ(sheet.sprites[0]->pixelsPerUnit, 100.0f);
    EXPECT_EQ(sheet.sprites[0]->pivot, glm::vec2(0.5f));
    EXPECT_TRUE(log.Contains("\"pixelsPerUnit\" is not a number")) << log.Dump();
    EXPECT_TRUE(log.Contains("\"name\" is not text")) << log.Dump();
    EXPECT_TRUE(log.Contains("\"ppu\" is not a number")) << log.Dump();
}

TEST(Texture, AFifoIsRefusedWithoutBlocking) {
    const std::string fifo = testing::TempDir() + "/vl_render_fifo.png";
    // mkfifo fails if the name exists, so a leftover from an interrupted run is removed first.
    std::remove(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    LogCapture log;
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so a loader
    // that simply opened the path would hang the test.
    const auto t = Texture::Load(fifo);
    EXPECT_TRUE(t->IsPlaceholder());
    EXPECT_TRUE(log.Contains("not a regular file")) << log.Dump();
    std::remove(fifo.c_str());
}

TEST(AssetCache, SheetPathSitsBesideTheImage) {
    EXPECT_EQ(AssetCache::SheetPathFor("content/art/demo.png"), "content/art/demo.sheet.json");
    // The dot belongs to the folder, so it must not be taken for the start of an extension.
    EXPECT_EQ(AssetCache::SheetPathFor("a.b/atlas"), "a.b/atlas.sheet.json");
    AssetCache cache("/root/content/");
    // The root's trailing slash is not doubled, and an absolute path ignores the root.
    EXPECT_EQ(cache.Resolve("art/x.png"), "/root/content/art/x.png");
    EXPECT_EQ(cache.Resolve("/abs/x.png"), "/abs/x.png");
}

}  // namespace
}  // namespace vl
