#pragma once
// Shared set-up for the layout tests: the shipped font settings, an atlas and a shaper.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/l10n/FontLibrary.h"
#include "engine/l10n/GlyphAtlas.h"
#include "engine/l10n/TextShaper.h"

namespace vl::testing {

inline std::string ContentFonts() {
    return std::string(VL_CONTENT_DIR) + "/l10n/fonts.json";
}

class TextFixture : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(fonts.Load(ContentFonts())); }

    TextLayout Lay(std::string_view text, LayoutOptions options = {}, TextStyle style = {}) {
        TextLayout layout;
        shaper.Layout(text, style, options, layout);
        return layout;
    }

    FontLibrary fonts;
    GlyphAtlas atlas;
    TextShaper shaper{fonts, atlas};
};

// Quads whose character lies in the byte range [begin, end) of the plain text.
inline std::vector<ShapedGlyph> QuadsIn(const TextLayout& layout, size_t begin, size_t end) {
    std::vector<ShapedGlyph> out;
    for (const auto& q : layout.quads)
        if (q.cluster >= begin && q.cluster < end) out.push_back(q);
    return out;
}

inline float MinX(const std::vector<ShapedGlyph>& quads) {
    float v = 1e9f;
    for (const auto& q : quads) v = std::min(v, q.min.x);
    return v;
}
inline float MaxX(const std::vector<ShapedGlyph>& quads) {
    float v = -1e9f;
    for (const auto& q : quads) v = std::max(v, q.max.x);
    return v;
}

}  // namespace vl::testing
