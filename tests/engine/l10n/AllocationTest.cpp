// Counts heap allocations to show that laying out a cached text again allocates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/engine/l10n/TextFixture.h"

namespace {
std::atomic<long> gAllocations{0};
std::atomic<bool> gCounting{false};
}  // namespace

void* operator new(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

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
        gAllocations = 0;
        gCounting = true;
        shaper.Layout(text, {}, options, layout);
        shaper.Measure(text, {}, options);
        gCounting = false;
        EXPECT_EQ(gAllocations.load(), 0) << text;
        EXPECT_FALSE(layout.quads.empty());
    }
}

}  // namespace
}  // namespace vl
