/*
 * Lays out short strings through a text shaper and checks where the resulting lines and glyph
 * quads end up. Each quad carries a cluster, the byte offset of its character in the plain text,
 * so the tests cut out a word by byte range and compare the horizontal extent and order of its
 * quads. Expected widths come from the shaper's own measuring calls instead of fixed numbers.
 * Tests on the fixture start with freshly loaded fonts and an empty atlas, which then fills up
 * over the calls of that one test. The last two tests build their own library because they load
 * special font settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/l10n/TextFixture.h"

namespace vl {
namespace {

using testing::MaxX;
using testing::MinX;
using testing::QuadsIn;
using TextShaperTest = testing::TextFixture;

// Clusters of a word's quads follow the x order the word's direction asks for.
void ExpectReadingOrder(const std::vector<ShapedGlyph>& quads, bool rightToLeft,
                        const std::string& what) {
    // With fewer than two quads the loop below would compare nothing and the check would pass
    // without meaning. A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_GE(quads.size(), 2u) << what;
    // Sorts a copy by left edge, so the check does not rely on the order in which the shaper emits
    // quads.
    std::vector<ShapedGlyph> sorted = quads;
    std::sort(sorted.begin(), sorted.end(),
              [](const ShapedGlyph& a, const ShapedGlyph& b) { return a.min.x < b.min.x; });
    for (size_t i = 1; i < sorted.size(); ++i) {
        // Equal neighbours are accepted in both directions, because several glyphs can belong to
        // one character and then share its cluster.
        if (rightToLeft)
            EXPECT_LE(sorted[i].cluster, sorted[i - 1].cluster) << what;
        else
            EXPECT_GE(sorted[i].cluster, sorted[i - 1].cluster) << what;
    }
}

TEST_F(TextShaperTest, LatinWordInsideArabicSentenceStaysReadable) {
    const std::string first = "مرحبا";
    const std::string latin = "Vorrelund";
    const std::string last = "عالم";
    const std::string text = first + " " + latin + " " + last;
    // Offsets count bytes, not letters. The five Arabic letters take two bytes each, so the first
    // word is 0 to 10, the Latin word starts at 11, and the last word at 11 + 9 + 1 = 21.
    const size_t latinBegin = first.size() + 1;
    const size_t lastBegin = latinBegin + latin.size() + 1;

    // Auto has to reach the same result as the explicit setting, since the text begins with an
    // Arabic letter.
    for (TextDirection dir : {TextDirection::Auto, TextDirection::RightToLeft}) {
        LayoutOptions options;
        options.direction = dir;
        TextLayout layout = Lay(text, options);
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_TRUE(layout.lines[0].rightToLeft);

        auto a = QuadsIn(layout, 0, first.size());
        auto l = QuadsIn(layout, latinBegin, latinBegin + latin.size());
        auto z = QuadsIn(layout, lastBegin, text.size());
        // One quad for each of the nine letters, so no Latin letter was dropped or merged with its
        // neighbour.
        ASSERT_EQ(l.size(), latin.size());
        // MinX of an empty list is 1e9 and MaxX is -1e9, so the order checks below would pass on
        // missing words. These two lines rule that out.
        ASSERT_FALSE(a.empty());
        ASSERT_FALSE(z.empty());
        // Right to left: the first word is rightmost, the last leftmost...
        EXPECT_GT(MinX(a), MaxX(l));
        EXPECT_GT(MinX(l), MaxX(z));
        // ...while the Latin word still reads left to right and Arabic right to left.
        ExpectReadingOrder(l, false, "latin");
        ExpectReadingOrder(a, true, "arabic");
    }
}

TEST_F(TextShaperTest, ArabicWordInsideLatinSentenceRunsRightToLeft) {
    const std::string word = "مرحبا";
    const std::string text = "say " + word + " now";
    TextLayout layout = Lay(text);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_FALSE(layout.lines[0].rightToLeft);
    auto say = QuadsIn(layout, 0, 3);
    auto arabic = QuadsIn(layout, 4, 4 + word.size());
    // The word starts at byte 4, after "say" and a space, and fills 10 bytes. The second space is
    // byte 14, so "now" begins at 5 + 10 = 15.
    auto now = QuadsIn(layout, 5 + word.size(), text.size());
    // The words themselves keep the left-to-right order of the sentence; only the letters inside
    // the Arabic word run the other way.
    EXPECT_LT(MaxX(say), MinX(arabic));
    EXPECT_LT(MaxX(arabic), MinX(now));
    ExpectReadingOrder(arabic, true, "arabic in latin");
    // Arabic letters come from the Arabic fallback face, not the missing-glyph box.
    for (const auto& q : arabic) EXPECT_NE(q.glyph, 0u);
}

TEST_F(TextShaperTest, ArabicLettersTakeJoiningForms) {
    // Collects the glyph ids drawn for a byte range. A multiset ignores the order of the quads but
    // still counts repeats, so two results are equal only if the same glyphs occur equally often.
    // QuadsIn returns copies, so the loop does not depend on the temporary layout.
    auto glyphsOf = [&](const std::string& text, size_t begin, size_t end) {
        std::multiset<uint32_t> ids;
        for (const auto& q : QuadsIn(Lay(text), begin, end)) ids.insert(q.glyph);
        return ids;
    };
    const std::string beh = "ب";  // two bytes
    const auto isolated = glyphsOf(beh, 0, 2);
    ASSERT_FALSE(isolated.empty());
    // The same letter three times, at bytes 0, 2 and 4. As the character is identical, a different
    // glyph id can only come from its position in the word.
    const std::string joined = beh + beh + beh;
    EXPECT_NE(glyphsOf(joined, 0, 2), isolated) << "initial form";
    EXPECT_NE(glyphsOf(joined, 2, 4), isolated) << "medial form";
    EXPECT_NE(glyphsOf(joined, 4, 6), isolated) << "final form";
    EXPECT_NE(glyphsOf(joined, 0, 2), glyphsOf(joined, 4, 6));
    // Separated by spaces each letter stands alone again.
    const std::string apart = beh + " " + beh;
    // The space is byte 2, so the second letter covers bytes 3 to 5.
    EXPECT_EQ(glyphsOf(apart, 0, 2), isolated);
    EXPECT_EQ(glyphsOf(apart, 3, 5), isolated);
}

// Turns each line's byte range back into text, which shows where the breaks fell and that the
// space or line end at a break belongs to neither line.
std::vector<std::string> LineTexts(const TextLayout& layout) {
    std::vector<std::string> out;
    for (const auto& l : layout.lines)
        out.push_back(layout.rich.plain.substr(l.begin, l.end - l.begin));
    return out;
}

TEST_F(TextShaperTest, WrapsAtWordBoundariesWithinTheWidth) {
    // The limit is taken from the text that should just fit. The extra unit keeps rounding from
    // pushing "three" to the next line.
    const float width = shaper.PreferredSize("one two three", {}).width + 1.0f;
    LayoutOptions options;
    options.maxWidth = width;
    TextLayout layout = Lay("one two three four five six", options);
    EXPECT_EQ(LineTexts(layout), (std::vector<std::string>{"one two three", "four five six"}));
    for (const auto& l : layout.lines) EXPECT_LE(l.width, width);
    // A glyph's drawn box may reach slightly past the width its line is measured by, so quads get
    // one more unit than lines.
    for (const auto& q : layout.quads) EXPECT_LE(q.max.x, width + 1.0f);
    // y grows downwards, so a later line has the larger top.
    EXPECT_GT(layout.lines[1].top, layout.lines[0].top);

    // Explicit line ends start new lines, empty ones included.
    EXPECT_EQ(LineTexts(Lay("a\n\nb")), (std::vector<std::string>{"a", "", "b"}));
    // A carriage return followed by a line feed counts as one line end, and neither byte shows up
    // in a line's text.
    EXPECT_EQ(LineTexts(Lay("a\r\nb")), (std::vector<std::string>{"a", "b"}));

    // A word longer than the width is cut rather than overflowing.
    options.maxWidth = shaper.PreferredSize("abcd", {}).width + 1.0f;
    // About four letters fit on a line, so twelve letters need three lines or more. The count is a
    // lower bound because letters differ in width.
    TextLayout cut = Lay("abcdefghijkl", options);
    EXPECT_GE(cut.lines.size(), 3u);
    // Twelve letters give twelve quads: cutting a word loses none, repeats none and adds no
    // hyphen.
    EXPECT_EQ(cut.quads.size(), 12u);
    for (const auto& l : cut.lines) EXPECT_LE(l.width, options.maxWidth);
}

TEST_F(TextShaperTest, RightToLeftParagraphWrapsInReadingOrder) {
    const std::string w1 = "مرحبا", w2 = "بكم", w3 = "في", w4 = "الغابة";
    const std::string text = w1 + " " + w2 + " " + w3 + " " + w4;
    LayoutOptions options;
    // Just wide enough for the first two words, so the break has to fall before the third. The
    // other two words must fit in the same width for the expected lines to hold.
    options.maxWidth = shaper.PreferredSize(w1 + " " + w2, {}).width + 2.0f;
    TextLayout layout = Lay(text, options);
    // Lines follow the order of the bytes: the first line holds the first words of the paragraph,
    // although it is drawn from the right.
    ASSERT_EQ(LineTexts(layout), (std::vector<std::string>{w1 + " " + w2, w3 + " " + w4}));
    for (const auto& l : layout.lines) {
        EXPECT_TRUE(l.rightToLeft);
        EXPECT_NEAR(l.x + l.width, options.maxWidth, 1.0f);  // starts at the right edge
    }
    auto first = QuadsIn(layout, 0, w1.size());
    auto second = QuadsIn(layout, w1.size() + 1, w1.size() + 1 + w2.size());
    // Within the line the second word stands to the left of the first.
    EXPECT_GT(MinX(first), MaxX(second));
}

TEST_F(TextShaperTest, AlignsLinesInTheBox) {
    const float box = 400.0f;
    const float w = shaper.PreferredSize("Hi", {}).width;
    struct Case {
        TextAlign align;
        TextDirection direction;
        float expectedX;
    };
    // "Hi" resolves to left to right under Auto, so Start means left and End means right; forcing
    // right to left swaps them, while Left and Right name fixed sides. If "Hi" were 30 wide,
    // Center would expect (400 - 30) / 2 = 185 and Right would expect 370.
    const Case cases[] = {
        {TextAlign::Left, TextDirection::Auto, 0.0f},
        {TextAlign::Center, TextDirection::Auto, std::round((box - w) / 2)},
        {TextAlign::Right, TextDirection::Auto, box - w},
        {TextAlign::Start, TextDirection::Auto, 0.0f},
        {TextAlign::End, TextDirection::Auto, box - w},
        {TextAlign::Start, TextDirection::RightToLeft, box - w},
        {TextAlign::End, TextDirection::RightToLeft, 0.0f},
    };
    for (const auto& c : cases) {
        LayoutOptions options;
        options.maxWidth = box;
        options.align = c.align;
        options.direction = c.direction;
        TextLayout layout = Lay("Hi", options);
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_NEAR(layout.lines[0].x, c.expectedX, 1.0f) << static_cast<int>(c.align);
        // The glyphs move with their line.
        EXPECT_NEAR(MinX(layout.quads), layout.lines[0].x, 4.0f) << static_cast<int>(c.align);
    }
    // Without a box, lines align within the widest one.
    LayoutOptions centred;
    // With no maxWidth set, the layout's width is that of its widest line. "Hello there" therefore
    // sits exactly at 0 and only "Hi" is moved in.
    centred.align = TextAlign::Center;
    TextLayout two = Lay("Hi\nHello there", centred);
    EXPECT_NEAR(two.lines[0].x, std::round((two.width - two.lines[0].width) / 2), 1.0f);
    EXPECT_EQ(two.lines[1].x, 0.0f);
}

TEST_F(TextShaperTest, MeasuresLikeItLaysOut) {
    LayoutOptions options;
    options.maxWidth = 150.0f;
    const std::string text = "Find three more targets to unlock the next level";
    TextLayout layout = Lay(text, options);
    // Measure gets the same text and options as the full layout, so a difference would mean that
    // the two wrap or round differently.
    TextSize size = shaper.Measure(text, {}, options);
    EXPECT_FLOAT_EQ(size.width, layout.width);
    EXPECT_FLOAT_EQ(size.height, layout.height);
    EXPECT_GT(layout.lines.size(), 1u);

    TextSize preferred = shaper.PreferredSize(text, {});
    // PreferredSize takes no width limit and puts the text on one line. It is wider than the
    // wrapped layout, and its height is that of a single line, which times the number of lines
    // gives the full height.
    EXPECT_GT(preferred.width, size.width);
    EXPECT_NEAR(preferred.height * static_cast<float>(layout.lines.size()), size.height, 0.01f);

    options.lineSpacing = 2.0f;
    // Spacing scales the first line as well as the gaps. Three lines of 20 would go from 60 to
    // 120, not to the 100 that stretching only the two gaps would give.
    EXPECT_NEAR(shaper.Measure(text, {}, options).height, 2.0f * size.height, 0.01f);

    // Empty text has no line at all, unlike the blank line between two line ends, which is kept as
    // a line.
    TextLayout empty = Lay("");
    EXPECT_TRUE(empty.quads.empty());
    EXPECT_TRUE(empty.lines.empty());
    EXPECT_EQ(empty.width, 0.0f);
}

TEST_F(TextShaperTest, RichTextChangesWeightAndSize) {
    const float regular = shaper.PreferredSize("Play", {}).width;
    const float bold = shaper.PreferredSize("<b>Play</b>", {}).width;
    EXPECT_GT(bold, regular);

    TextSize small = shaper.PreferredSize("Play", {});
    TextSize big = shaper.PreferredSize("<size=64>Play</size>", {});
    // The factor of two ties this check to a default size of 32, as 64 / 32 = 2. Changing the
    // default style means changing the markup here.
    EXPECT_NEAR(big.height, 2.0f * small.height, 1.0f);
    EXPECT_NEAR(big.width, 2.0f * small.width, 2.0f);

    // Unknown tags are drawn as text.
    TextLayout literal = Lay("<i>x</i>");
    EXPECT_EQ(literal.rich.plain, "<i>x</i>");
    // Three characters for the opening tag, one for the letter and four for the closing tag make
    // eight quads.
    EXPECT_EQ(literal.quads.size(), 8u);

    // Quads carry the style's colour; bold glyphs are rasterised separately.
    TextStyle red;
    red.color = {1.0f, 0.0f, 0.0f, 1.0f};
    TextLayout mixed = Lay("P<b>P</b>", {}, red);
    ASSERT_EQ(mixed.quads.size(), 2u);
    EXPECT_EQ(mixed.quads[0].color.g, 0.0f);
    // Both quads show the same letter. If the glyph cache ignored the weight, the second would
    // reuse the first one's place in the atlas.
    EXPECT_NE(mixed.quads[0].texX, mixed.quads[1].texX);
}

TEST_F(TextShaperTest, QuadsPointAtTheirGlyphsInTheAtlas) {
    TextLayout layout = Lay("Targets found");
    ASSERT_EQ(layout.quads.size(), 12u);  // the space has no quad
    // Drawing new glyphs marks the atlas as changed, and the mark stays until ClearDirty.
    EXPECT_TRUE(atlas.IsDirty());
    for (const auto& q : layout.quads) {
        EXPECT_GT(q.max.x, q.min.x);
        EXPECT_GT(q.max.y, q.min.y);
        // Texture coordinates are texel positions divided by the atlas size, so texel 64 in a
        // width of 512 gives 0.125. The size is read after the layout, so the coordinates have to
        // fit the atlas as it stands now.
        EXPECT_FLOAT_EQ(q.uvMin.x, static_cast<float>(q.texX) / static_cast<float>(atlas.Width()));
        EXPECT_FLOAT_EQ(q.uvMax.y, static_cast<float>(q.texY + q.texHeight) /
                                       static_cast<float>(atlas.Height()));
        // Pixels are stored row by row, one value per texel. A sum of zero would mean that the
        // quad points at an empty part of the atlas.
        int ink = 0;
        for (int y = q.texY; y < q.texY + q.texHeight; ++y)
            for (int x = q.texX; x < q.texX + q.texWidth; ++x)
                ink += atlas.Pixels()[y * atlas.Width() + x];
        EXPECT_GT(ink, 0) << "glyph " << q.glyph;
        // Glyphs stand on the baseline: letters reach above it.
        EXPECT_LT(q.min.y, layout.lines[0].baseline);
    }
    // The same text again uses the cached glyphs.
    const size_t cached = atlas.GlyphCount();
    // Cleared before the second layout, so a set flag afterwards could come only from that layout.
    atlas.ClearDirty();
    Lay("Targets found");
    EXPECT_EQ(atlas.GlyphCount(), cached);
    EXPECT_FALSE(atlas.IsDirty());
}

TEST(TextShaperFonts, MissingFontsFallBackAndAreReportedOnce) {
    // Created before the fonts are loaded, so that messages logged during loading are counted too.
    LogCapture log;
    FontLibrary fonts;
    ASSERT_TRUE(
        fonts.Load(std::string(VL_SOURCE_DIR) + "/tests/engine/l10n/fixtures/fonts-missing.json"));
    GlyphAtlas atlas;
    TextShaper shaper(fonts, atlas);

    TextStyle gone;
    gone.font = fonts.Find("Gone");
    TextLayout layout;
    shaper.Layout("Play", gone, {}, layout);
    // The second, identical call is there to show that the missing font is not reported again.
    shaper.Layout("Play", gone, {}, layout);
    ASSERT_EQ(layout.quads.size(), 4u);
    for (const auto& q : layout.quads) EXPECT_NE(q.glyph, 0u);
    EXPECT_EQ(log.Count(LogLevel::Error, "\"Gone\""), 1) << log.Dump();
    // The default font stands in.
    EXPECT_NE(fonts.FacePath(fonts.Chain(gone.font, false).front().face).find("NotoSans-Regular"),
              std::string::npos);

    // An unknown name yields the default font instead of an invalid one. It is looked up twice so
    // that the count below proves a single report.
    EXPECT_EQ(fonts.Find("Nope"), fonts.Default());
    EXPECT_EQ(fonts.Find("Nope"), fonts.Default());
    EXPECT_EQ(log.Count(LogLevel::Error, "Nope"), 1) << log.Dump();

    // A font without its bold file draws bold by thickening the regular face.
    TextStyle noBold;
    noBold.font = fonts.Find("NoBold");
    const float regular = shaper.PreferredSize("Play", noBold).width;
    noBold.bold = true;
    // Thickening has to widen the measured text as well as the drawn strokes, otherwise bold
    // letters would crowd each other.
    EXPECT_GT(shaper.PreferredSize("Play", noBold).width, regular);
    EXPECT_TRUE(fonts.Chain(noBold.font, true).front().emboldened);
    // A missing bold file is logged as a warning, while the missing font above is logged as an
    // error.
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"NoBold\""), 1) << log.Dump();
}

TEST(TextShaperFonts, SearchDirectoriesAddedAtRunTimeAreUsed) {
    LogCapture log;
    FontLibrary fonts;
    ASSERT_TRUE(fonts.Load(std::string(VL_SOURCE_DIR) +
                           "/tests/engine/l10n/fixtures/fonts-elsewhere.json"));
    // The directory is added after Load but before the first chain is asked for. The test needs
    // DejaVuSans.ttf to be present here on the machine that runs it.
    fonts.AddSearchDirectory("/usr/share/fonts/truetype/dejavu");
    const auto& chain = fonts.Chain(fonts.Default(), false);
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(fonts.FacePath(chain.front().face),
              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    // A font that is not found until the directory is added must not have been logged as an error
    // earlier.
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

}  // namespace
}  // namespace vl
