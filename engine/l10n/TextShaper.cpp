/*
 * Turns marked-up text into lines and glyph quads, or just their size. Layout and Measure both go
 * through Run_, which parses the markup, decodes it to characters and hands one paragraph at a
 * time to LayoutParagraph; that picks faces, resolves directions, shapes runs and breaks lines,
 * and EmitLine then orders and places the glyphs of a line. The member vectors carry results from
 * step to step and are overwritten by the next call, so one shaper serves one call at a time.
 * Character indices count from the paragraph start, except in chars_, charByte_ and charSpan_,
 * which cover the whole text.
 */
#include "engine/l10n/TextShaper.h"

#include <algorithm>
#include <cmath>

#include <fribidi.h>
#include <hb.h>

#include "engine/core/Log.h"

namespace vl {

// The member vectors are handed to FriBidi through reinterpret_cast, so the element sizes have to
// agree.
static_assert(sizeof(FriBidiCharType) == sizeof(uint32_t));
static_assert(sizeof(FriBidiBracketType) == sizeof(uint32_t));
static_assert(sizeof(FriBidiLevel) == sizeof(int8_t));
static_assert(sizeof(FriBidiStrIndex) == sizeof(int32_t));

namespace {

// Places a line may break after; the spaces themselves are never drawn at a line end.
bool IsBreakingSpace(uint32_t c) {
    // U+00A0, U+2007 and U+202F are left out because they forbid a break; U+200B has no width but
    // allows one.
    return c == ' ' || c == '\t' || c == 0x1680 || (c >= 0x2000 && c <= 0x2006) ||
           (c >= 0x2008 && c <= 0x200B) || c == 0x205F || c == 0x3000;
}

// Characters that belong to the face of what precedes them, so a run is not split at them.
bool FollowsPrevious(uint32_t c) {
    if (IsBreakingSpace(c) || c == 0x00A0) return true;
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
            return true;
        default:
            return false;
    }
}

// Decodes one UTF-8 sequence; malformed bytes become U+FFFD one byte at a time.
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
    // i must be below s.size(), and it moves on by at least one byte, which ends the loop in
    // Decode. Example: E2 82 AC gives (2 << 12) | (2 << 6) | 0x2C = U+20AC.
    const auto b0 = static_cast<unsigned char>(s[i]);
    auto cont = [&](size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    auto at = [&](size_t k) {
        return static_cast<uint32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F);
    };
    if (b0 < 0x80) {
        i += 1;
        return b0;
    }
    if ((b0 & 0xE0) == 0xC0 && b0 >= 0xC2 && cont(1)) {
        uint32_t c = ((b0 & 0x1Fu) << 6) | at(1);
        i += 2;
        return c;
    }
    if ((b0 & 0xF0) == 0xE0 && cont(1) && cont(2)) {
        uint32_t c = ((b0 & 0x0Fu) << 12) | (at(1) << 6) | at(2);
        // Overlong forms and UTF-16 surrogates fall through to the replacement below, which
        // consumes just the lead byte.
        if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) {
            i += 3;
            return c;
        }
    }
    if ((b0 & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
        uint32_t c = ((b0 & 0x07u) << 18) | (at(1) << 12) | (at(2) << 6) | at(3);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            i += 4;
            return c;
        }
    }
    i += 1;
    return 0xFFFD;
}

}  // namespace

void TextShaper::BufferDeleter::operator()(hb_buffer_t* b) const {
    hb_buffer_destroy(b);
}

TextShaper::TextShaper(FontLibrary& fonts, GlyphAtlas& atlas)
    : fonts_(fonts), atlas_(atlas), buffer_(hb_buffer_create()) {}

TextShaper::~TextShaper() = default;

void TextShaper::Layout(std::string_view markup, const TextStyle& style,
                        const LayoutOptions& options, TextLayout& out) {
    const uint32_t generation = atlas_.Generation();
    const uint32_t sizeVersion = atlas_.SizeVersion();
    Run_(markup, style, options, out, true);
    // Quads made before the atlas was cleared or resized point at stale texels; the atlas
    // now has room, so one more pass gives consistent quads.
    if (atlas_.Generation() != generation || atlas_.SizeVersion() != sizeVersion) {
        const uint32_t again = atlas_.Generation();
        Run_(markup, style, options, out, true);
        // A change during the second pass means that a further pass could not be relied on either,
        // so the result is kept and logged.
        if (atlas_.Generation() != again)
            Log::Write(LogLevel::Error,
                       "one text needs more glyphs than the atlas holds; some are drawn wrong",
                       "text shaper");
    }
}

TextSize TextShaper::Measure(std::string_view markup, const TextStyle& style,
                             const LayoutOptions& options) {
    Run_(markup, style, options, scratchLayout_, false);
    return {scratchLayout_.width, scratchLayout_.height};
}

void TextShaper::Decode(const TextStyle& style, const RichText& rich) {
    chars_.clear();
    charByte_.clear();
    charSpan_.clear();
    spanSize_.clear();
    for (const auto& span : rich.spans)
        spanSize_.push_back(span.size > 0.0f ? span.size : style.size);
    const std::string_view plain = rich.plain;
    uint16_t span = 0;
    for (size_t i = 0; i < plain.size();) {
        while (span + 1u < rich.spans.size() && i >= rich.spans[span].end) ++span;
        // Stored before DecodeUtf8 moves i, so this is the offset of the character's first byte.
        // Spans are in order, so the span index only moves forward.
        charByte_.push_back(static_cast<uint32_t>(i));
        charSpan_.push_back(span);
        chars_.push_back(DecodeUtf8(plain, i));
    }
}

void TextShaper::Run_(std::string_view markup, const TextStyle& style, const LayoutOptions& options,
                      TextLayout& out, bool emitQuads) {
    out.Clear();
    ParseRichText(markup, out.rich);
    Decode(style, out.rich);

    const auto count = static_cast<uint32_t>(chars_.size());
    uint32_t begin = 0;
    // The step at i == count closes the last paragraph, so "a\n" gives two lines, the second
    // empty, while an empty text gives none.
    for (uint32_t i = 0; i <= count; ++i) {
        if (i == count || chars_[i] == '\n') {
            uint32_t end = i;
            if (end > begin && chars_[end - 1] == '\r') --end;  // "\r\n" line ends
            if (count > 0) LayoutParagraph(begin, end, style, options, out, emitQuads);
            begin = i + 1;
        }
    }

    // Alignment needs the box width, which without a wrap width is the widest line.
    const float box = options.maxWidth > 0.0f ? options.maxWidth : out.width;
    for (auto& line : out.lines) {
        TextAlign align = options.align;
        if (align == TextAlign::Start)
            align = line.rightToLeft ? TextAlign::Right : TextAlign::Left;
        if (align == TextAlign::End) align = line.rightToLeft ? TextAlign::Left : TextAlign::Right;
        float offset = 0.0f;
        // Negative when the line is wider than the box, which lets it stick out on the left. A
        // line of 100 in a box of 300 gets 200 here and 100 when centred.
        if (align == TextAlign::Right) offset = box - line.width;
        if (align == TextAlign::Center) offset = (box - line.width) * 0.5f;
        line.x = std::round(offset);
    }
    // Quads were placed from x = 0, as the widest line is known only once every paragraph is done.
    for (auto& q : out.quads) {
        const float dx = out.lines[q.line].x;
        q.min.x += dx;
        q.max.x += dx;
    }
}

void TextShaper::LayoutParagraph(uint32_t begin, uint32_t end, const TextStyle& style,
                                 const LayoutOptions& options, TextLayout& out, bool emitQuads) {
    const uint32_t n = end - begin;
    const RichText& rich = out.rich;
    auto spanBold = [&](uint16_t span) {
        return style.bold || (span < rich.spans.size() && rich.spans[span].bold);
    };

    // Which face of the fallback chain draws each character.
    charFace_.assign(n, 0);
    for (uint32_t k = 0; k < n; ++k) {
        const uint32_t c = chars_[begin + k];
        const uint16_t span = charSpan_[begin + k];
        // Spaces and marks inherit the face to keep the run whole, but only within a span: another
        // span may be bold and use another chain, where the index would mean another face.
        if (k > 0 && charSpan_[begin + k - 1] == span && FollowsPrevious(c)) {
            charFace_[k] = charFace_[k - 1];
            continue;
        }
        const auto& chain = fonts_.Chain(style.font, spanBold(span));
        // The index has to fit the uint8_t of charFace_. If no face has the character, the 0 from
        // the assign above remains.
        for (size_t f = 0; f < chain.size() && f < 255; ++f) {
            if (fonts_.HasGlyphFor(chain[f].face, c)) {
                charFace_[k] = static_cast<uint8_t>(f);
                break;
            }
        }
    }

    // Directions. Text without right-to-left characters skips the bidi algorithm.
    bidiTypes_.resize(n);
    levels_.assign(n, 0);
    bool rtlParagraph = options.direction == TextDirection::RightToLeft;
    bool bidi = rtlParagraph;
    auto* types = reinterpret_cast<FriBidiCharType*>(bidiTypes_.data());
    if (n > 0) {
        fribidi_get_bidi_types(chars_.data() + begin, static_cast<FriBidiStrIndex>(n), types);
        for (uint32_t k = 0; k < n && !bidi; ++k) {
            const FriBidiCharType t = types[k];
            bidi = FRIBIDI_IS_RTL(t) || FRIBIDI_IS_EXPLICIT(t) || FRIBIDI_IS_ISOLATE(t) ||
                   t == FRIBIDI_TYPE_AN;
        }
    }
    FriBidiParType parType = FRIBIDI_PAR_LTR;
    if (bidi && n > 0) {
        bracketTypes_.resize(n);
        auto* brackets = reinterpret_cast<FriBidiBracketType*>(bracketTypes_.data());
        fribidi_get_bracket_types(chars_.data() + begin, static_cast<FriBidiStrIndex>(n), types,
                                  brackets);
        // parType goes in as the wish and comes back as the resolved direction; with
        // FRIBIDI_PAR_ON the first strong character decides.
        parType = options.direction == TextDirection::RightToLeft   ? FRIBIDI_PAR_RTL
                  : options.direction == TextDirection::LeftToRight ? FRIBIDI_PAR_LTR
                                                                    : FRIBIDI_PAR_ON;
        if (fribidi_get_par_embedding_levels_ex(
                types, brackets, static_cast<FriBidiStrIndex>(n), &parType,
                reinterpret_cast<FriBidiLevel*>(levels_.data())) == 0) {
            Log::Write(LogLevel::Error, "the bidi algorithm failed; text left in reading order",
                       "text shaper");
            levels_.assign(n, 0);
            parType = FRIBIDI_PAR_LTR;
            bidi = false;
        }
        rtlParagraph = FRIBIDI_IS_RTL(parType) != 0;
    } else if (options.direction == TextDirection::RightToLeft) {
        rtlParagraph = true;
    }

    // Runs of one level, face and style, shaped one by one with the whole paragraph as
    // context so that letters join across run borders.
    runs_.clear();
    glyphs_.clear();
    charAdvance_.assign(n, 0.0f);
    for (uint32_t k = 0; k < n;) {
        uint32_t e = k + 1;
        while (e < n && levels_[e] == levels_[k] && charFace_[e] == charFace_[k] &&
               charSpan_[begin + e] == charSpan_[begin + k])
            ++e;
        // charFace_ indexes the same chain the face was chosen from, because a run stays within
        // one span.
        const uint16_t span = charSpan_[begin + k];
        const auto& chain = fonts_.Chain(style.font, spanBold(span));
        Run run{k,
                e,
                static_cast<uint32_t>(glyphs_.size()),
                0,
                static_cast<uint8_t>(levels_[k]),
                chain.empty() ? FaceRef{} : chain[charFace_[k]],
                span,
                spanSize_[span]};
        if (run.face.face >= 0) {
            hb_buffer_t* buf = buffer_.get();
            hb_buffer_clear_contents(buf);
            // The whole paragraph is passed with the run as the item, so clusters come back as
            // indices into the paragraph and not into the run.
            hb_buffer_add_utf32(buf, chars_.data() + begin, static_cast<int>(n),
                                static_cast<unsigned>(k), static_cast<int>(e - k));
            // Clearing the buffer dropped the direction, so it is set for each run; the guess that
            // follows only fills in what is unset, here script and language.
            hb_buffer_set_direction(buf, (run.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
            hb_buffer_guess_segment_properties(buf);
            hb_shape(fonts_.ShapingFont(run.face.face), buf, nullptr, 0);
            unsigned len = 0;
            const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &len);
            const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &len);
            // Advances come in face units: 1024 at 2048 units per em and size 32 gives 16 pixels.
            const float scale = run.size / fonts_.Metrics(run.face.face).unitsPerEm;
            // A thickened face is a little wider, as FreeType widens it by an em / 24.
            const float extra = run.face.emboldened ? run.size / 24.0f : 0.0f;
            for (unsigned g = 0; g < len; ++g) {
                // Glyphs without an advance, such as marks placed over a letter, are not widened,
                // or they would push the next letter away.
                Glyph glyph{info[g].codepoint, info[g].cluster,
                            static_cast<float>(pos[g].x_advance) * scale +
                                (pos[g].x_advance != 0 ? extra : 0.0f),
                            static_cast<float>(pos[g].x_offset) * scale,
                            static_cast<float>(pos[g].y_offset) * scale};
                glyphs_.push_back(glyph);
                // A ligature's whole advance lands on the first character of its cluster and the
                // others keep 0; the line breaking below counts on that.
                if (glyph.cluster < n) charAdvance_[glyph.cluster] += glyph.advance;
            }
        }
        run.glyphEnd = static_cast<uint32_t>(glyphs_.size());
        runs_.push_back(run);
        k = e;
    }

    // Greedy breaking in reading order at spaces; a word longer than the width is cut.
    lineRanges_.clear();
    // The trimmed spaces belong to neither line. An empty paragraph yields the range 0 to 0 and so
    // still makes a line.
    auto pushLine = [&](uint32_t from, uint32_t to) {
        uint32_t visibleEnd = to;
        while (visibleEnd > from && IsBreakingSpace(chars_[begin + visibleEnd - 1])) --visibleEnd;
        lineRanges_.push_back({from, visibleEnd});
    };
    const bool wrap = options.maxWidth > 0.0f;
    uint32_t lineStart = 0, wordStart = 0;
    float x = 0.0f, wordWidth = 0.0f;
    bool inSpace = false;
    for (uint32_t k = 0; k < n; ++k) {
        const float adv = charAdvance_[k];
        // Spaces add to x but cannot cause a break themselves; they hang over the edge and are
        // trimmed if the next word moves down.
        if (IsBreakingSpace(chars_[begin + k])) {
            x += adv;
            inSpace = true;
            continue;
        }
        if (inSpace) {
            wordStart = k;
            wordWidth = 0.0f;
            inSpace = false;
        }
        // A character with no advance belongs to the cluster before it, so no break goes there. k
        // > lineStart gives a line at least one character even when that is wider than maxWidth.
        if (wrap && adv > 0.0f && x + adv > options.maxWidth && k > lineStart) {
            // With maxWidth 100, letters of 20 and a space of 10, "aaa bbb" reaches 90 at the
            // first b; the second would make 110, so the line ends at 4, is trimmed to 3, and x
            // restarts at 20, the width of the b moved down.
            if (wordStart > lineStart) {
                pushLine(lineStart, wordStart);
                lineStart = wordStart;
                x = wordWidth;
            } else {
                pushLine(lineStart, k);
                lineStart = wordStart = k;
                x = wordWidth = 0.0f;
            }
        }
        x += adv;
        wordWidth += adv;
    }
    pushLine(lineStart, n);

    // Lines are emitted with paragraph-relative ranges; EmitLine needs the paragraph start.
    paragraphBegin_ = begin;
    paragraphDir_ = static_cast<uint32_t>(parType);
    for (const auto& line : lineRanges_)
        EmitLine(line, rtlParagraph, bidi, style, options, out, emitQuads);
}

void TextShaper::EmitLine(const LineRange& line, bool rtlParagraph, bool bidi,
                          const TextStyle& style, const LayoutOptions& options, TextLayout& out,
                          bool emitQuads) {
    const uint32_t begin = paragraphBegin_;
    const uint32_t lineIndex = static_cast<uint32_t>(out.lines.size());

    // Pieces of runs on this line, in visual order.
    pieces_.clear();
    for (uint32_t r = 0; r < runs_.size(); ++r) {
        if (runs_[r].end > line.begin && runs_[r].begin < line.visibleEnd)
            pieces_.push_back({r, 0});
    }
    if (bidi && line.visibleEnd > line.begin) {
        const uint32_t len = line.visibleEnd - line.begin;
        const size_t n = levels_.size();
        // Sized for the paragraph, as FriBidi is given the line as an offset into full arrays. The
        // levels are copied because the call may change them.
        lineLevels_.resize(n);
        visualMap_.resize(n);
        visualOf_.resize(n);
        for (uint32_t k = line.begin; k < line.visibleEnd; ++k) {
            lineLevels_[k] = levels_[k];
            visualMap_[k] = static_cast<int32_t>(k);
        }
        if (fribidi_reorder_line(
                FRIBIDI_FLAGS_DEFAULT, reinterpret_cast<const FriBidiCharType*>(bidiTypes_.data()),
                static_cast<FriBidiStrIndex>(len), static_cast<FriBidiStrIndex>(line.begin),
                static_cast<FriBidiParType>(paragraphDir_),
                reinterpret_cast<FriBidiLevel*>(lineLevels_.data()), nullptr,
                reinterpret_cast<FriBidiStrIndex*>(visualMap_.data())) != 0) {
            // visualMap_ gives the character at each visual position; this inverts it. Levels 1 1
            // 2 2 give visualMap_ 2 3 1 0 and visualOf_ 3 2 0 1.
            for (uint32_t v = line.begin; v < line.visibleEnd; ++v)
                visualOf_[static_cast<uint32_t>(visualMap_[v])] = v;
            for (auto& p : pieces_) {
                const Run& run = runs_[p.run];
                const uint32_t a = std::max(run.begin, line.begin);
                const uint32_t b = std::min(run.end, line.visibleEnd) - 1;
                // A run has one level, so its leftmost character is its first or last one here. In
                // the example above the runs get 2 and 0, so the second is drawn first.
                p.visual = std::min(visualOf_[a], visualOf_[b]);
            }
            // Few pieces per line: insertion sort, stable and free of allocation.
            for (size_t i = 1; i < pieces_.size(); ++i) {
                Piece p = pieces_[i];
                size_t j = i;
                for (; j > 0 && pieces_[j - 1].visual > p.visual; --j) pieces_[j] = pieces_[j - 1];
                pieces_[j] = p;
            }
        }
    }

    // Vertical metrics: the tallest face and size on the line.
    float ascent = 0.0f, descent = 0.0f, gap = 0.0f;
    bool measured = false;
    auto addMetrics = [&](int16_t face, float size) {
        if (face < 0) return;
        const FaceMetrics& m = fonts_.Metrics(face);
        const float s = size / m.unitsPerEm;
        ascent = std::max(ascent, m.ascender * s);
        // Descenders are negative below the baseline, while descent is kept positive.
        descent = std::max(descent, -m.descender * s);
        gap = std::max(gap, m.lineGap * s);
        measured = true;
    };
    for (const auto& p : pieces_) addMetrics(runs_[p.run].face.face, runs_[p.run].size);
    if (!measured) {
        // A line without runs, such as a blank one, takes its height from the first face of the
        // base style.
        const auto& chain = fonts_.Chain(style.font, style.bold);
        if (!chain.empty()) addMetrics(chain.front().face, style.size);
    }
    if (!measured) {
        // Without a face the line is still one size high.
        ascent = style.size * 0.8f;
        descent = style.size * 0.2f;
    }

    TextLine textLine;
    textLine.top = out.height;
    // Line spacing stretches only what lies below: with ascent 26, descent 6, no gap and spacing
    // 1.5 the first baseline is at 26 and the next top at 48.
    textLine.baseline = std::round(out.height + ascent);
    textLine.height = (ascent + descent + gap) * options.lineSpacing;
    textLine.rightToLeft = rtlParagraph;
    const uint32_t plainSize = static_cast<uint32_t>(out.rich.plain.size());
    textLine.begin =
        begin + line.begin < charByte_.size() ? charByte_[begin + line.begin] : plainSize;
    textLine.end =
        begin + line.visibleEnd < charByte_.size() ? charByte_[begin + line.visibleEnd] : plainSize;

    float pen = 0.0f;
    // If an insertion below resizes the atlas, these and the uvs made from them are stale; Layout
    // notices through SizeVersion and runs again.
    const float atlasW = static_cast<float>(atlas_.Width());
    const float atlasH = static_cast<float>(atlas_.Height());
    for (const auto& p : pieces_) {
        const Run& run = runs_[p.run];
        // Bitmaps are made in whole pixel sizes and the quad makes up the difference: size 18.4
        // uses the 18 bitmap stretched by about 1.022.
        const int pixelSize = std::clamp(static_cast<int>(std::lround(run.size)), 1, 4096);
        const float bitmapScale = run.size / static_cast<float>(pixelSize);
        const TextColor color = style.color;
        for (uint32_t g = run.glyphBegin; g < run.glyphEnd; ++g) {
            const Glyph& glyph = glyphs_[g];
            // Glyphs of a run's other lines and of trimmed spaces are passed over without moving
            // the pen.
            if (glyph.cluster < line.begin || glyph.cluster >= line.visibleEnd) continue;
            if (emitQuads) {
                const uint64_t key =
                    GlyphAtlas::Key(run.face.face, pixelSize, run.face.emboldened, glyph.id);
                const AtlasGlyph* entry = atlas_.Find(key);
                if (!entry) {
                    GlyphBitmap bitmap;
                    if (fonts_.Rasterize(run.face, pixelSize, glyph.id, bitmap)) {
                        entry = atlas_.Insert(key, bitmap.width, bitmap.height, bitmap.left,
                                              bitmap.top, bitmap.pixels, bitmap.pitch);
                    } else {
                        // A glyph that cannot be rasterised goes in with no size; it draws nothing
                        // but still advances the pen.
                        entry = atlas_.Insert(key, 0, 0, 0, 0, nullptr, 0);
                    }
                }
                if (entry && entry->width > 0 && entry->height > 0) {
                    ShapedGlyph q;
                    // Only the quad's origin is rounded while pen keeps its fraction, so rounding
                    // errors do not add up along the line. Offsets and top point up while y runs
                    // down, hence the minus signs.
                    const float ox = std::round(pen + glyph.xOffset);
                    const float oy = std::round(textLine.baseline - glyph.yOffset);
                    q.min.x = ox + static_cast<float>(entry->left) * bitmapScale;
                    q.min.y = oy - static_cast<float>(entry->top) * bitmapScale;
                    q.max.x = q.min.x + static_cast<float>(entry->width) * bitmapScale;
                    q.max.y = q.min.y + static_cast<float>(entry->height) * bitmapScale;
                    q.texX = entry->x;
                    q.texY = entry->y;
                    q.texWidth = entry->width;
                    q.texHeight = entry->height;
                    q.uvMin.x = static_cast<float>(entry->x) / atlasW;
                    q.uvMin.y = static_cast<float>(entry->y) / atlasH;
                    q.uvMax.x = static_cast<float>(entry->x + entry->width) / atlasW;
                    q.uvMax.y = static_cast<float>(entry->y + entry->height) / atlasH;
                    q.color = color;
                    q.glyph = glyph.id;
                    q.cluster = charByte_[begin + glyph.cluster];
                    q.line = lineIndex;
                    out.quads.push_back(q);
                }
            }
            // Outside the emitQuads test, so that Measure and Layout get the same width.
            pen += glyph.advance;
        }
    }
    textLine.width = pen;
    out.width = std::max(out.width, pen);
    out.height += textLine.height;
    out.lines.push_back(textLine);
}

}  // namespace vl
