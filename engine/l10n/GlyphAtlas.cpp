/*
 * Packs glyph bitmaps into one coverage bitmap and remembers where each was put. Insert looks the
 * key up, asks Place for room on a shelf and copies the rows in; when there is no room it doubles
 * the height up to the limit, and at the limit calls Reset and starts over. The pointers Insert
 * returns lead into the glyph map, so they hold only until the next Reset, which a later Insert
 * may trigger. MarkDirty gathers the touched area until the caller clears it.
 */
#include "engine/l10n/GlyphAtlas.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "engine/core/Log.h"

namespace vl {

namespace {
constexpr int kPadding = 1;  // empty texels between glyphs so filtering never bleeds
}

// Relies on the order in which the members are declared: maxHeight_ is built from height_, and
// pixels_ from both sizes. A limit below the height is raised to it, and such an atlas never
// grows.
GlyphAtlas::GlyphAtlas(int width, int height, int maxHeight)
    : width_(std::max(width, 16)),
      height_(std::max(height, 16)),
      maxHeight_(std::max(maxHeight, height_)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0) {
    glyphs_.reserve(512);
}

// Keeps one bounding box, not a list: {0,0,10,10} joined with {20,5,4,4} gives {0,0,24,10},
// untouched texels included.
void GlyphAtlas::MarkDirty(int x, int y, int w, int h) {
    if (dirty_.Empty()) {
        dirty_ = {x, y, w, h};
        return;
    }
    const int x0 = std::min(dirty_.x, x), y0 = std::min(dirty_.y, y);
    const int x1 = std::max(dirty_.x + dirty_.width, x + w);
    const int y1 = std::max(dirty_.y + dirty_.height, y + h);
    dirty_ = {x0, y0, x1 - x0, y1 - y0};
}

bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
    const int pw = w + kPadding, ph = h + kPadding;
    // The lowest shelf that is tall enough without wasting more than a third of its height.
    Shelf* best = nullptr;
    for (auto& s : shelves_) {
        // For ph = 20 this accepts shelves 20 to 30 high; 31 fails because 62 > 60.
        if (s.height >= ph && s.height * 2 <= ph * 3 && s.x + pw <= width_) {
            if (!best || s.height < best->height) best = &s;
        }
    }
    if (!best) {
        // Failing here changes nothing, so Insert can make room and ask again.
        if (nextShelfY_ + ph > height_ || pw > width_) return false;
        shelves_.push_back({nextShelfY_, ph, 0});
        nextShelfY_ += ph;
        best = &shelves_.back();
    }
    x = best->x;
    y = best->y;
    best->x += pw;
    return true;
}

const AtlasGlyph* GlyphAtlas::Insert(uint64_t key, int w, int h, int left, int top,
                                     const uint8_t* src, int pitch) {
    if (auto* existing = Find(key)) return existing;
    AtlasGlyph g;
    g.left = static_cast<int16_t>(left);
    g.top = static_cast<int16_t>(top);
    if (w <= 0 || h <= 0 || !src) {
        return &glyphs_.emplace(key, g).first->second;
    }
    // This test lets the loop below end: a glyph that passes it fits an empty atlas of full
    // height.
    if (w + kPadding > width_ || h + kPadding > maxHeight_) {
        Log::Write(LogLevel::Error,
                   "glyph of " + std::to_string(w) + "x" + std::to_string(h) +
                       " pixels can never fit the glyph atlas; not drawn",
                   "glyph atlas");
        return nullptr;
    }
    int x = 0, y = 0;
    while (!Place(w, h, x, y)) {
        if (height_ < maxHeight_) {
            // The width stays the same, so existing rows keep their offsets and stored glyph
            // positions remain valid.
            height_ = std::min(height_ * 2, maxHeight_);
            pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
            ++sizeVersion_;
            MarkDirty(0, 0, width_, height_);
            Log::Write(
                LogLevel::Info,
                "glyph atlas grew to " + std::to_string(width_) + "x" + std::to_string(height_),
                "glyph atlas");
        } else {
            Log::Write(LogLevel::Warning,
                       "glyph atlas full at " + std::to_string(width_) + "x" +
                           std::to_string(height_) + " with " + std::to_string(glyphs_.size()) +
                           " glyphs; cleared to start again",
                       "glyph atlas");
            Reset();
        }
    }
    // Rows of a FreeType bitmap may run bottom-up (negative pitch).
    for (int row = 0; row < h; ++row) {
        // With pitch -8 and h = 3, row 0 is read from src + 16 and row 2 from src.
        const uint8_t* from = pitch >= 0
                                  ? src + row * pitch
                                  : src + (h - 1 - row) * static_cast<std::ptrdiff_t>(-pitch);
        std::memcpy(&pixels_[static_cast<size_t>(y + row) * static_cast<size_t>(width_) +
                             static_cast<size_t>(x)],
                    from, static_cast<size_t>(w));
    }
    MarkDirty(x, y, w, h);
    g.x = static_cast<uint16_t>(x);
    g.y = static_cast<uint16_t>(y);
    g.width = static_cast<uint16_t>(w);
    g.height = static_cast<uint16_t>(h);
    return &glyphs_.emplace(key, g).first->second;
}

// Keeps the grown height, so sizeVersion_ does not change.
void GlyphAtlas::Reset() {
    glyphs_.clear();
    shelves_.clear();
    nextShelfY_ = 0;
    std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
    MarkDirty(0, 0, width_, height_);
    ++generation_;
}

}  // namespace vl
