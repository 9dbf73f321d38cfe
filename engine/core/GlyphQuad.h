#pragma once
// One glyph of a laid-out text: the rectangle it covers and the rectangle of the glyph atlas
// it samples. The corner at `min` samples `uvMin`, the corner at `max` samples `uvMax`. The
// shaper lays quads out in pixels from the top-left of the text box, y down; a text item of
// the sprite world holds them in its own local space. Texture coordinates are normalised by
// the atlas size at layout time.
#include <glm/vec2.hpp>

namespace vl {

struct GlyphQuad {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
};

}  // namespace vl
