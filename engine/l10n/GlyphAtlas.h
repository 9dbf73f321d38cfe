#pragma once
// A CPU-side single-channel (coverage) bitmap holding rasterised glyphs, packed in shelves.
// The renderer uploads it as a one-channel texture: after each layout it checks IsDirty(),
// uploads DirtyRect() (or the whole bitmap when SizeVersion() changed) and calls ClearDirty().
// When the bitmap is full it grows taller up to a limit; past that it is cleared and glyphs
// are rasterised again as texts ask for them (Generation() changes, so cached quads must be
// laid out anew).
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace vl {

struct AtlasGlyph {
    uint16_t x = 0, y = 0;  // top-left texel in the bitmap
    uint16_t width = 0, height = 0;
    int16_t left = 0;  // bitmap offset from the pen, pixels
    int16_t top = 0;   // bitmap top above the baseline, pixels
};

struct AtlasRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
};

class GlyphAtlas {
  public:
    explicit GlyphAtlas(int width = 1024, int height = 256, int maxHeight = 2048);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Row-major, Width() bytes per row, 0 = empty, 255 = fully covered.
    const uint8_t* Pixels() const { return pixels_.data(); }

    // Cache key of a glyph: face, pixel size, thickened or not, glyph index.
    static uint64_t Key(int face, int pixelSize, bool emboldened, uint32_t glyph) {
        return (static_cast<uint64_t>(static_cast<uint16_t>(face) & 0x0fffu) << 52) |
               (static_cast<uint64_t>(emboldened ? 1u : 0u) << 51) |
               (static_cast<uint64_t>(static_cast<uint32_t>(pixelSize) & 0x7ffffu) << 32) | glyph;
    }

    const AtlasGlyph* Find(uint64_t key) const {
        auto it = glyphs_.find(key);
        return it == glyphs_.end() ? nullptr : &it->second;
    }
    // Copies a coverage bitmap in (pitch bytes per source row; an empty bitmap is cached
    // without taking space). Answers the stored glyph, or none when it can never fit.
    const AtlasGlyph* Insert(uint64_t key, int width, int height, int left, int top,
                             const uint8_t* pixels, int pitch);
    // Drops every glyph and clears the bitmap.
    void Reset();

    size_t GlyphCount() const { return glyphs_.size(); }
    bool IsDirty() const { return !dirty_.Empty(); }
    AtlasRect DirtyRect() const { return dirty_; }
    void ClearDirty() { dirty_ = {}; }
    uint32_t Generation() const { return generation_; }
    uint32_t SizeVersion() const { return sizeVersion_; }

  private:
    bool Place(int width, int height, int& x, int& y);
    void MarkDirty(int x, int y, int width, int height);

    int width_;
    int height_;
    int maxHeight_;
    std::vector<uint8_t> pixels_;
    std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
    // Shelves: rows of glyphs of similar height, filled left to right.
    struct Shelf {
        int y, height, x;
    };
    std::vector<Shelf> shelves_;
    int nextShelfY_ = 0;
    AtlasRect dirty_;
    uint32_t generation_ = 0;
    uint32_t sizeVersion_ = 0;
};

}  // namespace vl
