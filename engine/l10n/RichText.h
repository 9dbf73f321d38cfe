#pragma once
// The small markup that interface texts use: <b>...</b> for bold and <size=N>...</size> for
// a font size in pixels. Markup is forgiving because translators write it by hand: an
// unclosed tag runs to the end, a stray closing tag is dropped, and anything else between
// angle brackets (an unknown tag, "<size=abc>", a lone "<") stays in the text as written.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vl {

struct RichSpan {
    uint32_t begin = 0;  // byte range in RichText::plain
    uint32_t end = 0;
    bool bold = false;
    float size = 0.0f;  // 0: the text's base size
};

struct RichText {
    std::string plain;             // the text without its tags
    std::vector<RichSpan> spans;   // cover plain from start to end, in order, never empty ranges
    std::vector<float> sizeStack;  // parsing scratch, kept so that reparsing does not allocate

    void Clear() {
        plain.clear();
        spans.clear();
    }
};

// Parses into out, reusing its storage.
void ParseRichText(std::string_view markup, RichText& out);

}  // namespace vl
