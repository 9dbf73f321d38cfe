#pragma once
// Lays rich text out into positioned glyph quads: markup is parsed (RichText.h), FriBiDi
// resolves the direction of each character, HarfBuzz shapes each run of one direction, face
// and style (Arabic letters take their joined forms there), lines are broken at word
// boundaries in reading order, then each line is put in visual order and aligned. Glyphs are
// rasterised into a GlyphAtlas on first use.
//
// The output is one flat list of quads a renderer draws in one batch with the atlas as a
// one-channel texture. Every buffer is kept between calls: laying out into the same
// TextLayout again allocates nothing once its glyphs are in the atlas.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/GlyphQuad.h"
#include "engine/l10n/FontLibrary.h"
#include "engine/l10n/GlyphAtlas.h"
#include "engine/l10n/RichText.h"

struct hb_buffer_t;

namespace vl {

enum class TextAlign {
    Start,  // left in a left-to-right paragraph, right in a right-to-left one
    Left,
    Center,
    Right,
    End,
};

enum class TextDirection {
    Auto,  // from the paragraph's first strong character
    LeftToRight,
    RightToLeft,
};

struct TextColor {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

struct TextStyle {
    FontHandle font;     // default: the default font
    float size = 32.0f;  // pixels per em, in the same units as the output quads
    TextColor color;
    bool bold = false;
};

struct LayoutOptions {
    float maxWidth = 0.0f;  // wrap and align within this width; 0: one line per paragraph
    TextAlign align = TextAlign::Start;
    float lineSpacing = 1.0f;  // multiple of the font's line height
    TextDirection direction = TextDirection::Auto;
};

// A glyph placed by the shaper: its quad (screen space: x right, y down, origin at the
// top-left of the text box) and where it came from.
struct ShapedGlyph : GlyphQuad {
    uint16_t texX, texY, texWidth, texHeight;  // the atlas rectangle in texels
    TextColor color;
    uint32_t glyph;    // glyph index in its face
    uint32_t cluster;  // byte offset in the plain text (markup removed) of its character
    uint32_t line;
};

struct TextLine {
    float x = 0.0f;  // left edge of the line's ink advance, after alignment
    float top = 0.0f;
    float baseline = 0.0f;
    float width = 0.0f;           // advance width without trailing spaces
    float height = 0.0f;          // distance to the next line's top
    uint32_t begin = 0, end = 0;  // byte range in the plain text
    bool rightToLeft = false;     // the paragraph's direction
};

struct TextLayout {
    std::vector<ShapedGlyph> quads;
    std::vector<TextLine> lines;
    float width = 0.0f;   // widest line
    float height = 0.0f;  // all lines
    RichText rich;        // the parsed markup, kept for reuse

    void Clear() {
        quads.clear();
        lines.clear();
        width = height = 0.0f;
    }
};

struct TextSize {
    float width = 0.0f;
    float height = 0.0f;
};

class TextShaper {
  public:
    TextShaper(FontLibrary& fonts, GlyphAtlas& atlas);
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    void Layout(std::string_view markup, const TextStyle& style, const LayoutOptions& options,
                TextLayout& out);
    // Lines and size only; no glyph is rasterised.
    TextSize Measure(std::string_view markup, const TextStyle& style, const LayoutOptions& options);
    // The size the text asks for on its own: unwrapped width and its height.
    TextSize PreferredSize(std::string_view markup, const TextStyle& style) {
        return Measure(markup, style, LayoutOptions{});
    }

  private:
    struct Glyph {
        uint32_t id;
        uint32_t cluster;                 // character index in the paragraph buffer
        float advance, xOffset, yOffset;  // pixels
    };
    struct Run {
        uint32_t begin, end;            // character range
        uint32_t glyphBegin, glyphEnd;  // range in glyphs_
        uint8_t level;                  // bidi level; odd is right-to-left
        FaceRef face;
        uint16_t span;  // style span in the rich text
        float size;
    };
    struct LineRange {
        uint32_t begin, visibleEnd;
    };
    struct Piece {
        uint32_t run;
        uint32_t visual;  // sort key: first visual position of its characters
    };

    void Run_(std::string_view markup, const TextStyle& style, const LayoutOptions& options,
              TextLayout& out, bool emitQuads);
    void Decode(const TextStyle& style, const RichText& rich);
    void LayoutParagraph(uint32_t begin, uint32_t end, const TextStyle& style,
                         const LayoutOptions& options, TextLayout& out, bool emitQuads);
    void EmitLine(const LineRange& line, bool rtlParagraph, bool bidi, const TextStyle& style,
                  const LayoutOptions& options, TextLayout& out, bool emitQuads);

    FontLibrary& fonts_;
    GlyphAtlas& atlas_;
    struct BufferDeleter {
        void operator()(hb_buffer_t* b) const;
    };
    std::unique_ptr<hb_buffer_t, BufferDeleter> buffer_;
    TextLayout scratchLayout_;

    // Per character of the whole text.
    std::vector<uint32_t> chars_;
    std::vector<uint32_t> charByte_;  // byte offset in the plain text
    std::vector<uint16_t> charSpan_;
    // Per character of the current paragraph.
    std::vector<uint32_t> bidiTypes_;
    std::vector<uint32_t> bracketTypes_;
    std::vector<int8_t> levels_;
    std::vector<int8_t> lineLevels_;
    std::vector<int32_t> visualMap_;
    std::vector<uint32_t> visualOf_;
    std::vector<uint8_t> charFace_;
    std::vector<float> charAdvance_;
    std::vector<Glyph> glyphs_;
    std::vector<Run> runs_;
    std::vector<LineRange> lineRanges_;
    std::vector<Piece> pieces_;
    std::vector<float> spanSize_;
    uint32_t paragraphBegin_ = 0;
    uint32_t paragraphDir_ = 0;
};

}  // namespace vl
