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
    //
    // With `depth` (the destination has a depth buffer) opaque items (an opaque sprite,
    // untinted, fully opaque colour, the built-in material) go to OpaqueBatches() in
    // front-to-back order, and every quad's z carries its place in the draw order, so that
    // a depth test keeps the result of drawing everything back to front while opaque art
    // hides what is behind it before it is shaded. Blended art with an opaque core (see
    // `Sprite::opaqueCore`) stays in Batches() and adds its core to OpaqueBatches().
    void Build(SpriteWorld& world, const Camera2D& camera, glm::vec2 screenSize,
               bool depth = false);

    const std::vector<SpriteVertex>& Vertices() const { return vertices_; }
    // Blended batches, back to front.
    const std::vector<SpriteBatch>& Batches() const { return batches_; }
    // Opaque batches, front to back; empty unless built with depth.
    const std::vector<SpriteBatch>& OpaqueBatches() const { return opaqueBatches_; }
    // The z range the depth order uses (inside every projection's near and far planes).
    static constexpr float kDepthNear = -900.0f, kDepthFar = 900.0f;
    const FrameStats& Stats() const { return stats_; }
    std::uint32_t QuadCount() const { return quadCount_; }

  private:
    void Emit(const SpriteItem& item, std::uint16_t clipId, std::vector<SpriteBatch>& batches,
              float z, bool useZ);
    void EmitCore(const SpriteItem& item, std::uint16_t clipId, float z);
    void EmitQuad(const glm::vec3 pos[4], const glm::vec2 uv[4], const glm::vec4& color);
    std::vector<SpriteVertex> vertices_;
    std::vector<SpriteBatch> batches_;
    std::vector<SpriteBatch> opaqueBatches_;
    std::vector<std::uint32_t> opaqueSlots_;  // front to back once reversed
    std::vector<float> opaqueZ_;
    std::vector<std::uint8_t> opaqueCoreOnly_;  // 1: only the item's opaque core
    FrameStats stats_;
    std::uint32_t quadCount_ = 0;
};

}  // namespace vl
