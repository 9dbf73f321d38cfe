#pragma once
// A narrow door to the text shaper: the shaper is only ever included in TextShaping.cpp, and
// interface code sees the renderer's glyph quads, ready to draw.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/SpriteWorld.h"

namespace vl {

class FontLibrary;
class GlyphAtlas;

struct ShapeRequest {
    float size = 32;     // pixels per em
    float maxWidth = 0;  // 0: no wrapping
    int align = 0;       // 0 start, 1 centre, 2 end (in the paragraph's direction)
    bool rightToLeft = false;
    const char* font = nullptr;  // font name; none: the default font
};

class UiShaper {
  public:
    UiShaper(FontLibrary& fonts, GlyphAtlas& atlas);
    ~UiShaper();
    UiShaper(const UiShaper&) = delete;
    UiShaper& operator=(const UiShaper&) = delete;
    // Rasterises the glyphs it needs into the atlas.
    void Layout(std::string_view markup, const ShapeRequest& r, std::vector<GlyphQuad>& out,
                float& width, float& height);
    void Measure(std::string_view markup, const ShapeRequest& r, float& width, float& height);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vl
