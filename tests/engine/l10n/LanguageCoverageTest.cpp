// Every text the game shows, in every shipped language, drawn with the game's own fonts:
// no character may fall through to a missing glyph.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/l10n/Localization.h"
#include "engine/l10n/RichText.h"
#include "tests/engine/l10n/TextFixture.h"

namespace vl {
namespace {

// Code points of UTF-8 text (malformed bytes count as U+FFFD, which the fonts lack, so a
// broken table fails too).
std::vector<uint32_t> CodePoints(std::string_view s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(n);
    }
    return out;
}

bool Invisible(uint32_t cp) {
    return cp == ' ' || cp == '\n' || cp == '\t' || cp == 0x200F || cp == 0x200E;
}

class LanguageCoverage : public testing::TextFixture {
  protected:
    void SetUp() override {
        TextFixture::SetUp();
        ASSERT_TRUE(loc.Load(std::string(VL_CONTENT_DIR) + "/l10n"));
        // Every term any language knows, from the English tables (the reference).
        const std::string dir = std::string(VL_CONTENT_DIR) + "/l10n";
        auto add = [&](const std::filesystem::path& p) {
            const nlohmann::json table = nlohmann::json::parse(std::ifstream(p));
            for (auto it = table.begin(); it != table.end(); ++it) terms.push_back(it.key());
        };
        add(dir + "/en.json");
        if (std::filesystem::is_directory(dir + "/en"))
            for (const auto& area : std::filesystem::directory_iterator(dir + "/en"))
                if (area.path().extension() == ".json") add(area.path());
    }
    Localization loc;
    std::vector<std::string> terms;
};

TEST_F(LanguageCoverage, EveryTermOfEveryLanguageHasEveryGlyphInRegularAndBold) {
    ASSERT_EQ(loc.Languages().size(), 11u);
    int checked = 0;
    for (const Language& lang : loc.Languages()) {
        const FontHandle font = fonts.Find(lang.font);
        // The language list shows every language's own name in the current language's font.
        std::vector<std::string> texts;
        for (const Language& other : loc.Languages()) texts.push_back(other.name);
        for (const std::string& term : terms) {
            std::string text;
            loc.TranslateIn(lang.code, term, text);
            texts.push_back(text);
        }
        for (bool bold : {false, true}) {
            const auto& chain = fonts.Chain(font, bold);
            ASSERT_FALSE(chain.empty()) << lang.code << ": no face of " << lang.font;
            for (const std::string& text : texts) {
                for (uint32_t cp : CodePoints(text)) {
                    if (Invisible(cp)) continue;
                    bool found = false;
                    for (const FaceRef& f : chain) found = found || fonts.HasGlyphFor(f.face, cp);
                    EXPECT_TRUE(found) << lang.code << (bold ? " bold" : "") << ": U+" << std::hex
                                       << cp << " in \"" << text << "\"";
                    ++checked;
                }
            }
        }
    }
    EXPECT_GT(checked, 10000);
}

// The shaper's own answer: a glyph index of 0 is the font's "missing" box.
TEST_F(LanguageCoverage, ShapingEveryTermGivesNoMissingGlyph) {
    for (const Language& lang : loc.Languages()) {
        TextStyle style;
        style.font = fonts.Find(lang.font);
        style.size = 24;
        LayoutOptions options;
        options.direction = lang.rightToLeft ? TextDirection::RightToLeft : TextDirection::Auto;
        int missing = 0;
        size_t quads = 0;
        for (const std::string& term : terms) {
            std::string text;
            loc.TranslateIn(lang.code, term, text);
            // Emphasis as the hints show it.
            std::string markup;
            for (char c : text) markup += c == '[' ? "<b>" : c == ']' ? "</b>" : std::string(1, c);
            TextLayout layout;
            shaper.Layout(markup, style, options, layout);
            quads += layout.quads.size();
            for (const ShapedGlyph& q : layout.quads)
                if (q.glyph == 0) {
                    ++missing;
                    ADD_FAILURE() << lang.code << ": missing glyph in \"" << text << "\"";
                    break;
                }
        }
        EXPECT_EQ(missing, 0) << lang.code;
        EXPECT_GT(quads, 100u) << lang.code;
    }
}

}  // namespace
}  // namespace vl
