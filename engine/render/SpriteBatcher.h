#pragma once
// Turns the sorted sprite world into one vertex array and a list of batches: consecutive
// visible items that share texture, material and space become one draw call. CPU only, so
// that the batching is measured and tested without GL; the renderer submits the result.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/Camera2D.h"
#include "engine/render/SpriteWorld.h"

namespace vl {

struct SpriteVertex {
    float x, y, z;
    float u, v;
    std::uint8_t r, g, b, a;
};
static_assert(sizeof(SpriteVertex) == 24);

struct SpriteBatch {
    Texture* texture = nullptr;
    Material* material = nullptr;  // null: built-in for the texture's format
    DrawSpace space = DrawSpace::World;
    std::uint16_t clip = 0;  // the world's clip rectangle id; 0 unclipped
    std::uint32_t firstQuad = 0;
    std::uint32_t quadCount = 0;
};

struct FrameStats {
    int drawCalls = 0;  // set by the renderer for GL frames; = batches for CPU builds
    int batches = 0;
    int quads = 0;
    int itemsDrawn = 0;
    int itemsCulled = 0;  // enabled items with something to show, outside the view
    bool sorted = false;  // this frame needed a sort
};

class SpriteBatcher {
  public:
    // Updates the draw order, culls every item against the camera's view (world items) or
    // the screen rectangle (screen items), writes `visible` back, and builds vertices and
    // batches. `screenSize` is the screen-space extent in pixels.
    void Build(SpriteWorld& world, const Camera2D& camera, glm::vec2 screenSize);

    const std::vector<SpriteVertex>& Vertices() const { return vertices_; }
    const std::vector<SpriteBatch>& Batches() const { return batches_; }
    const FrameStats& Stats() const { return stats_; }
    std::uint32_t QuadCount() const { return quadCount_; }

  private:
    void EmitQuad(const glm::vec3 pos[4], const glm::vec2 uv[4], const glm::vec4& color);
    std::vector<SpriteVertex> vertices_;
    std::vector<SpriteBatch> batches_;
    FrameStats stats_;
    std::uint32_t quadCount_ = 0;
};

}  // namespace vl
