// The shipped languages as the hints see them: the scripts without a bold face (Japanese,
// Korean, Simplified Chinese) emphasise by size, every other language in bold.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/l10n/Localization.h"
#include "game/ui/TargetInfo.h"

namespace game {
namespace {

TEST(ShippedLanguages, EmphasisIsBySizeExactlyForTheScriptsWithoutBold) {
    vl::Localization loc;
    ASSERT_TRUE(loc.Load(std::string(VL_CONTENT_DIR) + "/l10n"));
    const std::set<std::string> bySize = {"ja", "ko", "zh-CN"};
    ASSERT_EQ(loc.Languages().size(), 11u);
    for (const vl::Language& l : loc.Languages()) {
        const std::string m =
            TargetInfo::EmphasisMarkup("a [b] c", l.name, l.code, l.rightToLeft, "test");
        if (bySize.count(l.code))
            EXPECT_EQ(m, "a <size=50>b</size> c") << l.code;
        else
            EXPECT_EQ(m, "a <b>b</b> c") << l.code;
    }
}

}  // namespace
}  // namespace game
