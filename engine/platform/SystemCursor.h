#pragma once
// The system mouse cursor: images of our own (RGBA pixels with a click point), which one is
// shown, and whether the cursor is visible. Images are kept here and turned into SDL cursors
// when one is first shown with SDL video up; without video (headless runs, tests) the state is
// kept all the same, so readers see what a window would show.
#include <cstdint>
#include <vector>

namespace vl {

struct CursorImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width × height × 4 bytes, rows from the top, straight alpha
    int hotX = 0;                    // click point, pixels from the top-left corner
    int hotY = 0;
};

class SystemCursor {
  public:
    using Handle = int;
    // The platform's own arrow.
    static constexpr Handle kSystemDefault = 0;

    // Keeps the image and answers its handle; an image whose pixels do not match its size
    // (or is empty) answers kSystemDefault. The click point is clamped into the image.
    static Handle Create(CursorImage image);
    // Shows this cursor; an unknown handle shows the platform's arrow.
    static void Set(Handle handle);
    static Handle Current();
    static const CursorImage* ImageOf(Handle handle);
    static void SetVisible(bool visible);
    static bool Visible();
    // Calls that reached the cursor (Set and SetVisible), so callers can prove they do not
    // repeat them every frame.
    static std::uint64_t Calls();
    // Frees every image and SDL cursor; back to the platform's arrow, visible (tests, quit).
    static void Reset();
};

}  // namespace vl
