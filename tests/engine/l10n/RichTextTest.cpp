#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/l10n/RichText.h"

namespace vl {
namespace {

// Spans written as "text|b|size" for compact expectations.
std::vector<std::string> Describe(const RichText& rich) {
    std::vector<std::string> out;
    for (const auto& s : rich.spans) {
        std::string d = rich.plain.substr(s.begin, s.end - s.begin);
        if (s.bold) d.append("|b");
        if (s.size > 0) d.append("|").append(std::to_string(static_cast<int>(s.size)));
        out.push_back(d);
    }
    return out;
}

TEST(RichText, ParsesTagsTolerantly) {
    struct Case {
        const char* markup;
        const char* plain;
        std::vector<std::string> spans;
    };
    const Case cases[] = {
        {"plain", "plain", {"plain"}},
        {"", "", {}},
        {"a <b>bold</b> word", "a bold word", {"a ", "bold|b", " word"}},
        {"<size=50>big</size> small", "big small", {"big|50", " small"}},
        {"<b>x<size=20>y</size>z</b>", "xyz", {"x|b", "y|b|20", "z|b"}},
        {"<size=10>a<size=20>b</size>c</size>d", "abcd", {"a|10", "b|20", "c|10", "d"}},
        // an unclosed tag runs to the end
        {"open <b>to the end", "open to the end", {"open ", "to the end|b"}},
        {"<size=40>never closed", "never closed", {"never closed|40"}},
        // stray closing tags are dropped
        {"stray</b> close</size>", "stray close", {"stray close"}},
        {"<b>one</b></b>two", "onetwo", {"one|b", "two"}},
        // anything else stays literally
        {"<i>it</i>", "<i>it</i>", {"<i>it</i>"}},
        {"<size=abc>x", "<size=abc>x", {"<size=abc>x"}},
        {"<size=-5>x", "<size=-5>x", {"<size=-5>x"}},
        {"a < b and c > d", "a < b and c > d", {"a < b and c > d"}},
        {"tail <", "tail <", {"tail <"}},
        {"<B>upper</B>", "<B>upper</B>", {"<B>upper</B>"}},
        // neighbouring spans of one style merge
        {"<b>a</b><b>b</b>", "ab", {"ab|b"}},
    };
    RichText rich;  // reused across cases, as a label would
    for (const auto& c : cases) {
        ParseRichText(c.markup, rich);
        EXPECT_EQ(rich.plain, c.plain) << c.markup;
        EXPECT_EQ(Describe(rich), c.spans) << c.markup;
    }
}

TEST(RichText, AnOpeningBracketLooksForItsTagOnlyNearby) {
    RichText rich;
    // The '>' lies beyond any tag's length: the '<' is text, and so is everything after.
    const std::string far = "a<" + std::string(100, 'x') + ">b";
    ParseRichText(far, rich);
    EXPECT_EQ(rich.plain, far);
    ParseRichText("<b>" + std::string(100000, '<') + "</b>", rich);
    EXPECT_EQ(rich.plain, std::string(100000, '<'));
    ASSERT_EQ(rich.spans.size(), 1u);
    EXPECT_TRUE(rich.spans[0].bold);
}

TEST(RichText, DeepNestingStaysBalanced) {
    std::string markup;
    for (int i = 1; i <= 20; ++i) markup += "<size=" + std::to_string(i) + ">";
    markup += "x";
    for (int i = 0; i < 19; ++i) markup += "</size>";
    markup += "y";
    RichText rich;
    ParseRichText(markup, rich);
    // The innermost size applies; nineteen closes leave the first one in force.
    EXPECT_EQ(Describe(rich), (std::vector<std::string>{"x|20", "y|1"}));
}

}  // namespace
}  // namespace vl
