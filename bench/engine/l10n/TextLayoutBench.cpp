/*
 * Times text layout, measuring, translation lookup and markup parsing. The layout and measuring
 * cases each build a Setup, whose shaper works on the fonts and the glyph atlas beside it. The
 * cached cases lay the text out once before timing so that the glyphs are already in the atlas,
 * while the cold case empties the atlas in each iteration. The translation and markup cases need
 * no fonts and keep their output object between iterations.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/l10n/FontLibrary.h"
#include "engine/l10n/GlyphAtlas.h"
#include "engine/l10n/Localization.h"
#include "engine/l10n/RichText.h"
#include "engine/l10n/TextShaper.h"

namespace {

// Forty words with a little markup, as a long hint or credits paragraph would have.
const char* kParagraph =
    "Somewhere in the jungle a <b>red parrot</b> is talking back to the monkeys. Look "
    "between the tall trees, tap the leaves and listen closely: every creature makes its own "
    "sound, and the <size=40>parrot</size> never stops chattering until you find it there.";

// Right-to-left text with a bracketed phrase and one Latin word, so the direction changes inside
// the paragraph.
const char* kArabicParagraph =
    "في مكان ما في الغابة يوجد [ببغاء أحمر] يرد على القرود. ابحث بين الأشجار العالية وانقر "
    "على الأوراق واستمع جيدا فلكل مخلوق صوته الخاص ولا يتوقف Vorrelund عن الكلام حتى تجده "
    "هناك بين الأغصان الكثيفة في وسط الغابة الكبيرة";

struct Setup {
    vl::FontLibrary fonts;
    vl::GlyphAtlas atlas;
    // Built from fonts and atlas, so it must stay declared after them: members are constructed in
    // declaration order.
    vl::TextShaper shaper{fonts, atlas};
    Setup() { fonts.Load(std::string(VL_CONTENT_DIR) + "/l10n/fonts.json"); }
};

void LayoutCached(benchmark::State& state, const char* text, const char* font) {
    Setup s;
    vl::TextStyle style;
    style.font = s.fonts.Find(font);
    style.size = 28.0f;
    vl::LayoutOptions options;
    options.maxWidth = 480.0f;
    options.align = vl::TextAlign::Center;
    vl::TextLayout layout;
    s.shaper.Layout(text, style, options, layout);  // glyphs into the atlas, buffers sized
    for (auto _ : state) {
        s.shaper.Layout(text, style, options, layout);
        benchmark::DoNotOptimize(layout.quads.data());
    }
    // Both counters describe the last layout; text and options are the same in each iteration.
    state.counters["quads"] = static_cast<double>(layout.quads.size());
    state.counters["lines"] = static_cast<double>(layout.lines.size());
}

void BM_LayoutParagraphCached(benchmark::State& state) {
    LayoutCached(state, kParagraph, "Latin");
}
BENCHMARK(BM_LayoutParagraphCached)->Unit(benchmark::kMicrosecond);

void BM_LayoutArabicParagraphCached(benchmark::State& state) {
    LayoutCached(state, kArabicParagraph, "Arabic");
}
BENCHMARK(BM_LayoutArabicParagraphCached)->Unit(benchmark::kMicrosecond);

void BM_MeasureParagraph(benchmark::State& state) {
    Setup s;
    vl::LayoutOptions options;
    options.maxWidth = 480.0f;
    for (auto _ : state) benchmark::DoNotOptimize(s.shaper.Measure(kParagraph, {}, options));
}
BENCHMARK(BM_MeasureParagraph)->Unit(benchmark::kMicrosecond);

// First sight of a text: every glyph rasterised into an empty atlas.
void BM_LayoutParagraphCold(benchmark::State& state) {
    Setup s;
    vl::LayoutOptions options;
    options.maxWidth = 480.0f;
    vl::TextLayout layout;
    for (auto _ : state) {
        // The reset lies inside the timed loop, so its cost is part of the figure.
        s.atlas.Reset();
        s.shaper.Layout(kParagraph, {}, options, layout);
        benchmark::DoNotOptimize(layout.quads.data());
    }
}
BENCHMARK(BM_LayoutParagraphCold)->Unit(benchmark::kMicrosecond);

void BM_Translate(benchmark::State& state) {
    vl::Localization loc;
    loc.Load(std::string(VL_CONTENT_DIR) + "/l10n");
    loc.SetLanguage("de");
    // Declared outside the loop so that the lookups share one output string.
    std::string out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(loc.Translate("Interface/TargetsFound", out));
    }
}
BENCHMARK(BM_Translate);

// Markup made of nothing but '<': the parse stays linear in the text (1 MB, 4 MB).
static void BM_RichTextAllOpeningBrackets(benchmark::State& state) {
    const std::string text(static_cast<size_t>(state.range(0)), '<');
    vl::RichText rich;
    for (auto _ : state) {
        vl::ParseRichText(text, rich);
        benchmark::DoNotOptimize(rich.plain.data());
    }
    // Bytes per second make the two sizes comparable: a linear parse gives about the same rate for
    // 1 MB and 4 MB, while a quadratic one would drop to about a quarter.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_RichTextAllOpeningBrackets)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
