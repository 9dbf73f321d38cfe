// The system cursor's record without SDL video (what a window would show).
#include <gtest/gtest.h>

#include "engine/platform/SystemCursor.h"

namespace vl {
namespace {

// The click point is passed through unchecked, so a caller can place it outside the image on
// purpose.
CursorImage Square(int size, int hotX, int hotY) {
    CursorImage img;
    img.width = img.height = size;
    img.rgba.assign(static_cast<std::size_t>(size) * size * 4, 255);
    img.hotX = hotX;
    img.hotY = hotY;
    return img;
}

TEST(SystemCursor, KeepsGoodImagesRefusesBadOnesAndClampsTheClickPoint) {
    SystemCursor::Reset();
    CursorImage shortPixels = Square(8, 0, 0);
    // An 8 x 8 image needs 8 * 8 * 4 = 256 bytes; with 255 the size no longer matches and Create
    // must refuse it.
    shortPixels.rgba.pop_back();
    EXPECT_EQ(SystemCursor::Create(shortPixels), SystemCursor::kSystemDefault);
    EXPECT_EQ(SystemCursor::Create(CursorImage{}), SystemCursor::kSystemDefault);

    // The click point is clamped to the pixels 0..15 of the image, so 40 becomes 15 and -3 becomes
    // 0.
    const SystemCursor::Handle h = SystemCursor::Create(Square(16, 40, -3));
    ASSERT_NE(h, SystemCursor::kSystemDefault);
    EXPECT_EQ(SystemCursor::ImageOf(h)->hotX, 15);
    EXPECT_EQ(SystemCursor::ImageOf(h)->hotY, 0);

    SystemCursor::Set(h);
    EXPECT_EQ(SystemCursor::Current(), h);
    SystemCursor::Set(h + 7);  // unknown: the platform's arrow
    EXPECT_EQ(SystemCursor::Current(), SystemCursor::kSystemDefault);
    SystemCursor::SetVisible(false);
    EXPECT_FALSE(SystemCursor::Visible());
    // Both Set calls and SetVisible count, even the Set with an unknown handle; Create does not.
    EXPECT_EQ(SystemCursor::Calls(), 3u);

    SystemCursor::Reset();
    EXPECT_TRUE(SystemCursor::Visible());
    EXPECT_EQ(SystemCursor::ImageOf(h), nullptr);
    EXPECT_EQ(SystemCursor::Calls(), 0u);
}

}  // namespace
}  // namespace vl
