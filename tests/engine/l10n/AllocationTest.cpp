// Counts heap allocations to show that laying out a cached text again allocates nothing.
#include <gtest/gtest.h>

#include "tests/engine/l10n/TextFixture.h"
#include "tests/testkit/AllocationCounter.h"

namespace vl {
namespace {

using AllocationTest = testing::TextFixture;

TEST_F(AllocationTest, LayingOutACachedParagraphAgainDoesNotAllocate) {
    const char* texts[] = {
        "Find <b>three</b> more targets to unlock the next level, then look for the "
        "<size=40>parrot</size> hiding in the tall trees.",
        "مرحبا Vorrelund عالم",  // the bidi pass may allocate inside FriBiDi, not here
    };
    LayoutOptions options;
    options.maxWidth = 300.0f;
    options.align = TextAlign::Center;
    for (const char* text : texts) {
        TextLayout layout;
        shaper.Layout(text, {}, options, layout);  // fills the atlas and the buffers
        shaper.Measure(text, {}, options);
        long allocations;
        {
            test::CountAllocations count;
            shaper.Layout(text, {}, options, layout);
            shaper.Measure(text, {}, options);
            allocations = count.Count();
        }
        EXPECT_EQ(allocations, 0) << text;
        EXPECT_FALSE(layout.quads.empty());
    }
}

}  // namespace
}  // namespace vl
