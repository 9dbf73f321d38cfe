/*
 * Turns marked-up text into plain text plus a list of styled byte ranges in one pass.
 * ParseRichText scans for '<' and asks ReadTag whether a tag starts there; a recognised tag first
 * flushes the text before it, then changes the bold depth or the size stack, so a span takes the
 * style in force ahead of the tag. Whatever ReadTag rejects stays in the pending text.
 */
#include "engine/l10n/RichText.h"

#include <charconv>

namespace vl {

namespace {

enum class TagKind { None, BoldOpen, BoldClose, SizeOpen, SizeClose };

// The longest tag looked for: "<size=" and a number. A '<' with no '>' this close is text,
// so that the search never runs to the end of the text at every '<' (quadratic in a long
// text full of them).
constexpr size_t kMaxTagLength = 64;

// Recognises a tag starting at text[0] == '<'; sets length and, for <size=N>, the size.
TagKind ReadTag(std::string_view text, size_t& length, float& size) {
    size_t close = text.substr(0, kMaxTagLength).find('>');
    if (close == std::string_view::npos) return TagKind::None;
    std::string_view inner = text.substr(1, close - 1);
    length = close + 1;
    if (inner == "b") return TagKind::BoldOpen;
    if (inner == "/b") return TagKind::BoldClose;
    if (inner == "/size") return TagKind::SizeClose;
    constexpr std::string_view kSize = "size=";
    if (inner.substr(0, kSize.size()) == kSize) {
        std::string_view number = inner.substr(kSize.size());
        float value = 0.0f;
        // The number has to be consumed whole: "<size=12px>" stops at 'p' and the tag is left as
        // text. Zero and negative sizes are rejected too, since 0 in a span means the base size.
        auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
        if (ec == std::errc() && ptr == number.data() + number.size() && value > 0.0f) {
            size = value;
            return TagKind::SizeOpen;
        }
    }
    return TagKind::None;
}

}  // namespace

// markup must not view out.plain, which is cleared before markup is read.
void ParseRichText(std::string_view markup, RichText& out) {
    out.Clear();
    auto& sizes = out.sizeStack;
    sizes.clear();
    // A depth rather than a flag, so in "<b>x<b>y</b>z</b>" the z is still bold.
    int boldDepth = 0;

    auto currentSize = [&] { return sizes.empty() ? 0.0f : sizes.back(); };
    auto append = [&](std::string_view piece) {
        if (piece.empty()) return;
        const bool bold = boldDepth > 0;
        const float size = currentSize();
        const auto begin = static_cast<uint32_t>(out.plain.size());
        out.plain.append(piece);
        const auto end = static_cast<uint32_t>(out.plain.size());
        // Neighbouring pieces of equal style share one span: "a<b></b>b" gives the single range 0
        // to 2, as the empty bold piece was dropped above.
        if (!out.spans.empty() && out.spans.back().end == begin && out.spans.back().bold == bold &&
            out.spans.back().size == size) {
            out.spans.back().end = end;
        } else {
            out.spans.push_back({begin, end, bold, size});
        }
    };

    size_t i = 0;
    size_t literalStart = 0;
    while (i < markup.size()) {
        if (markup[i] != '<') {
            ++i;
            continue;
        }
        size_t length = 0;
        float size = 0.0f;
        TagKind kind = ReadTag(markup.substr(i), length, size);
        if (kind == TagKind::None) {
            ++i;  // shown literally
            continue;
        }
        append(markup.substr(literalStart, i - literalStart));
        switch (kind) {
            case TagKind::BoldOpen:
                ++boldDepth;
                break;
            case TagKind::BoldClose:
                if (boldDepth > 0) --boldDepth;
                break;
            case TagKind::SizeOpen:
                sizes.push_back(size);
                break;
            case TagKind::SizeClose:
                if (!sizes.empty()) sizes.pop_back();
                break;
            case TagKind::None:
                break;
        }
        i += length;
        literalStart = i;
    }
    append(markup.substr(literalStart));
}

}  // namespace vl
