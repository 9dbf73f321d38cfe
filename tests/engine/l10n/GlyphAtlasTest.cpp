#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/l10n/GlyphAtlas.h"
#include "tests/engine/l10n/TextFixture.h"

namespace vl {
namespace {

std::vector<uint8_t> Square(int side, uint8_t value) {
    return std::vector<uint8_t>(static_cast<size_t>(side * side), value);
}

bool Overlap(const AtlasGlyph& a, const AtlasGlyph& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

TEST(GlyphAtlas, PacksWithoutOverlapAndTracksTheDirtyArea) {
    GlyphAtlas atlas(64, 64, 64);
    EXPECT_FALSE(atlas.IsDirty());
    std::vector<AtlasGlyph> placed;
    for (uint32_t i = 0; i < 12; ++i) {
        const int side = 6 + static_cast<int>(i % 4);
        auto px = Square(side, static_cast<uint8_t>(i + 1));
        const AtlasGlyph* g =
            atlas.Insert(GlyphAtlas::Key(0, 20, false, i), side, side, 1, side, px.data(), side);
        ASSERT_NE(g, nullptr);
        EXPECT_LE(g->x + g->width, atlas.Width());
        EXPECT_LE(g->y + g->height, atlas.Height());
        for (const auto& other : placed) EXPECT_FALSE(Overlap(*g, other));
        placed.push_back(*g);
        // The bitmap landed where the entry says.
        EXPECT_EQ(atlas.Pixels()[g->y * atlas.Width() + g->x], i + 1);
    }
    ASSERT_TRUE(atlas.IsDirty());
    const AtlasRect dirty = atlas.DirtyRect();
    for (const auto& g : placed) {
        EXPECT_GE(g.x, dirty.x);
        EXPECT_GE(g.y, dirty.y);
        EXPECT_LE(g.x + g.width, dirty.x + dirty.width);
        EXPECT_LE(g.y + g.height, dirty.y + dirty.height);
    }
    atlas.ClearDirty();
    EXPECT_FALSE(atlas.IsDirty());
    // A cached glyph is not copied again; an empty one takes no room.
    auto px = Square(6, 9);
    atlas.Insert(GlyphAtlas::Key(0, 20, false, 0), 6, 6, 0, 0, px.data(), 6);
    const AtlasGlyph* space =
        atlas.Insert(GlyphAtlas::Key(0, 20, false, 99), 0, 0, 0, 0, nullptr, 0);
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->width, 0);
    EXPECT_FALSE(atlas.IsDirty());
    // Keys tell sizes, faces and thickening apart.
    EXPECT_NE(GlyphAtlas::Key(0, 20, false, 5), GlyphAtlas::Key(0, 21, false, 5));
    EXPECT_NE(GlyphAtlas::Key(0, 20, false, 5), GlyphAtlas::Key(1, 20, false, 5));
    EXPECT_NE(GlyphAtlas::Key(0, 20, false, 5), GlyphAtlas::Key(0, 20, true, 5));
}

TEST(GlyphAtlas, GrowsThenStartsAgainWhenFull) {
    LogCapture log;
    // Glyphs of 10 take 11 texels with their padding: three to a shelf, one shelf of 16 rows.
    GlyphAtlas atlas(34, 16, 32);
    auto px = Square(10, 200);
    const AtlasGlyph* first = atlas.Insert(1, 10, 10, 0, 0, px.data(), 10);
    ASSERT_NE(first, nullptr);
    const AtlasGlyph firstCopy = *first;
    atlas.Insert(2, 10, 10, 0, 0, px.data(), 10);
    atlas.Insert(3, 10, 10, 0, 0, px.data(), 10);  // the first shelf is full now
    EXPECT_EQ(atlas.SizeVersion(), 0u);
    atlas.Insert(4, 10, 10, 0, 0, px.data(), 10);
    EXPECT_EQ(atlas.Height(), 32);
    EXPECT_EQ(atlas.SizeVersion(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Info, "grew to 34x32"), 1) << log.Dump();
    // Growing keeps what was there.
    EXPECT_EQ(atlas.Pixels()[firstCopy.y * atlas.Width() + firstCopy.x], 200);
    EXPECT_EQ(atlas.Generation(), 0u);

    atlas.Insert(5, 10, 10, 0, 0, px.data(), 10);
    atlas.Insert(6, 10, 10, 0, 0, px.data(), 10);  // two shelves, both full, at the limit
    EXPECT_EQ(atlas.Generation(), 0u);
    const AtlasGlyph* afterReset = atlas.Insert(7, 10, 10, 0, 0, px.data(), 10);
    ASSERT_NE(afterReset, nullptr);
    EXPECT_EQ(atlas.Generation(), 1u);
    EXPECT_EQ(atlas.GlyphCount(), 1u);
    EXPECT_EQ(atlas.Find(1), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "glyph atlas full"), 1) << log.Dump();

    EXPECT_EQ(atlas.Insert(9, 34, 10, 0, 0, Square(40, 1).data(), 40), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "never fit"), 1);
}

// A layout that fills a small atlas mid-way still ends with quads that all point at ink.
TEST(GlyphAtlas, LayoutAcrossAResetGivesConsistentQuads) {
    LogCapture log;
    FontLibrary fonts;
    ASSERT_TRUE(fonts.Load(testing::ContentFonts()));
    // Room for about forty glyphs of this size: one alphabet fits, two do not.
    GlyphAtlas atlas(256, 64, 64);
    TextShaper shaper(fonts, atlas);
    TextStyle style;
    style.size = 24.0f;
    TextLayout layout;
    shaper.Layout("abcdefghijklmnopqrstuvwxyz", style, {}, layout);
    shaper.Layout("ABCDEFGHIJKLMNOPQRSTUVWXYZ", style, {}, layout);
    ASSERT_GE(atlas.Generation(), 1u) << "the fixture should overflow the atlas";
    ASSERT_EQ(layout.quads.size(), 26u);
    for (const auto& q : layout.quads) {
        int ink = 0;
        for (int y = q.texY; y < q.texY + q.texHeight; ++y)
            for (int x = q.texX; x < q.texX + q.texWidth; ++x)
                ink += atlas.Pixels()[y * atlas.Width() + x];
        EXPECT_GT(ink, 0);
    }
}

}  // namespace
}  // namespace vl
