// Emphasis of a target's hint: bracketed words become bold, a larger size where the font has
// no bold, and right-to-left hints get a closed span on each line a span touches.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/ui/TargetInfo.h"

namespace game {
namespace {

struct MarkupCase {
    const char* name;
    const char* code;
    bool rtl;
    const char* hint;
    const char* shown;
};

TEST(TargetHintMarkup, BracketsBecomeTheLanguagesEmphasis) {
    const MarkupCase cases[] = {
        {"English", "en", false, "A [red bird] in the [palm]",
         "A <b>red bird</b> in the <b>palm</b>"},
        {"Japanese", "ja", false, "[赤い鳥]です", "<size=50>赤い鳥</size>です"},
        {"Korean", "ko", false, "[빨간 새]", "<size=50>빨간 새</size>"},
        {"Deutsch", "de", false, "Kein Klammerpaar", "Kein Klammerpaar"},
        // Right to left, one line: the same tags.
        {"العربية", "ar", true, "طائر [أحمر] هنا", "طائر <b>أحمر</b> هنا"},
        // A span wrapped onto the next line is closed at the end of the first line and opened
        // again at the start of the second.
        {"العربية", "ar", true, "طائر [أحمر\nكبير] هنا", "طائر <b>أحمر</b>\n<b>كبير</b> هنا"},
        // Known by its name alone.
        {"Arabic", "xx", false, "[a]", "<b>a</b>"},
        {"العربية", "ar", true, "بلا أقواس", "بلا أقواس"},
    };
    for (const MarkupCase& c : cases)
        EXPECT_EQ(TargetInfo::EmphasisMarkup(c.hint, c.name, c.code, c.rtl, "Parrot"), c.shown)
            << c.name << ": " << c.hint;
}

TEST(TargetHintMarkup, UnbalancedRightToLeftHintIsShownPlainAndLogged) {
    vl::LogCapture log;
    EXPECT_EQ(TargetInfo::EmphasisMarkup("طائر [أحمر\nكبير هنا", "العربية", "ar", true, "Parrot"),
              "طائر أحمر\nكبير هنا");
    EXPECT_TRUE(
        log.Contains("Hint with unparsable tag found, and not making anything bold. Findable: "
                     "Parrot. Raw hint:"));
    EXPECT_EQ(TargetInfo::EmphasisMarkup("]x", "العربية", "ar", true, "Owl"), "x");
}

}  // namespace
}  // namespace game
