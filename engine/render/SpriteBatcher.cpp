#include "engine/render/SpriteBatcher.h"

#include <algorithm>

namespace vl {

namespace {
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Four corners (bottom-left, bottom-right, top-right, top-left) through the world matrix,
// with the matrix's columns used directly to skip a full multiply per corner.
void Transform(const glm::mat4& m, glm::vec2 lo, glm::vec2 hi, glm::vec3 out[4]) {
    const glm::vec3 ax(m[0]), ay(m[1]), t(m[3]);
    out[0] = t + ax * lo.x + ay * lo.y;
    out[1] = t + ax * hi.x + ay * lo.y;
    out[2] = t + ax * hi.x + ay * hi.y;
    out[3] = t + ax * lo.x + ay * hi.y;
}

// A masked item is drawn only where it reaches into its mask's rectangle (an unknown id
// draws unclipped).
[[gnu::noinline]] bool OutsideMask(const SpriteWorld& world, std::uint16_t id, const Rect2& box) {
    const Rect2* mask = world.Clips().Get(id);
    return mask && !box.Overlaps(*mask);
}

Rect2 RectOf(const glm::vec3 p[4]) {
    Rect2 r{glm::vec2(p[0]), glm::vec2(p[0])};
    for (int i = 1; i < 4; ++i) {
        r.min = glm::min(r.min, glm::vec2(p[i]));
        r.max = glm::max(r.max, glm::vec2(p[i]));
    }
    return r;
}
}  // namespace

void SpriteBatcher::EmitQuad(const glm::vec3 pos[4], const glm::vec2 uv[4],
                             const glm::vec4& color) {
    const std::size_t base = static_cast<std::size_t>(quadCount_) * 4;
    // The array only grows; after the first frames of a scene it no longer allocates.
    if (vertices_.size() < base + 4) vertices_.resize(std::max(base + 4, vertices_.size() * 2));
    const std::uint8_t r = ToByte(color.r), g = ToByte(color.g), b = ToByte(color.b),
                       a = ToByte(color.a);
    for (int i = 0; i < 4; ++i)
        vertices_[base + i] = {pos[i].x, pos[i].y, pos[i].z, uv[i].x, uv[i].y, r, g, b, a};
    ++quadCount_;
}

void SpriteBatcher::Build(SpriteWorld& world, const Camera2D& camera, glm::vec2 screenSize) {
    stats_ = FrameStats{};
    stats_.sorted = world.UpdateOrder();
    batches_.clear();
    quadCount_ = 0;
    const Rect2 view = camera.ViewRect();
    const Rect2 screen{{0.0f, 0.0f}, screenSize};

    for (const std::uint32_t slot : world.DrawOrder()) {
        SpriteItem& it = world.ItemAtSlot(slot);
        it.visible = false;
        Texture* tex = nullptr;
        if (it.glyphs) {
            tex = it.glyphs->atlas.get();
        } else if (it.sprite) {
            tex = it.sprite->texture.get();
        }
        if (!it.enabled || !tex) continue;
        const Rect2& clip = it.space == DrawSpace::World ? view : screen;
        const std::uint16_t clipId = it.clip;
        const float sx = it.flipX ? -1.0f : 1.0f;
        const float sy = it.flipY ? -1.0f : 1.0f;

        if (!it.glyphs) {
            const Sprite& sp = *it.sprite;
            glm::vec3 pos[4];
            Transform(it.world, sp.LocalMin() * glm::vec2(sx, sy),
                      sp.LocalMax() * glm::vec2(sx, sy), pos);
            const Rect2 box = RectOf(pos);
            if (!box.Overlaps(clip) || (clipId && OutsideMask(world, clipId, box))) {
                ++stats_.itemsCulled;
                continue;
            }
            const glm::vec2 bl = sp.UvBottomLeft(), tr = sp.UvTopRight();
            const glm::vec2 uv[4] = {bl, {tr.x, bl.y}, tr, {bl.x, tr.y}};
            // Open a new batch only when the state differs from the running one.
            if (batches_.empty() || batches_.back().texture != tex ||
                batches_.back().material != it.material.get() ||
                batches_.back().space != it.space || batches_.back().clip != clipId) {
                batches_.push_back({tex, it.material.get(), it.space, clipId, quadCount_, 0});
            }
            EmitQuad(pos, uv, it.color);
            ++batches_.back().quadCount;
        } else {
            const Bounds3 wb = WorldBounds(it);
            const Rect2 box{glm::vec2(wb.min), glm::vec2(wb.max)};
            if (!box.Overlaps(clip) || (clipId && OutsideMask(world, clipId, box)) ||
                it.glyphs->quads.empty()) {
                if (!it.glyphs->quads.empty()) ++stats_.itemsCulled;
                continue;
            }
            if (batches_.empty() || batches_.back().texture != tex ||
                batches_.back().material != it.material.get() ||
                batches_.back().space != it.space || batches_.back().clip != clipId) {
                batches_.push_back({tex, it.material.get(), it.space, clipId, quadCount_, 0});
            }
            for (const TextQuad& q : it.glyphs->quads) {
                glm::vec3 pos[4];
                Transform(it.world, q.min * glm::vec2(sx, sy), q.max * glm::vec2(sx, sy), pos);
                const glm::vec2 uv[4] = {
                    q.uvMin, {q.uvMax.x, q.uvMin.y}, q.uvMax, {q.uvMin.x, q.uvMax.y}};
                EmitQuad(pos, uv, it.color);
                ++batches_.back().quadCount;
            }
        }
        it.visible = true;
        ++stats_.itemsDrawn;
    }
    stats_.batches = static_cast<int>(batches_.size());
    stats_.drawCalls = stats_.batches;
    stats_.quads = static_cast<int>(quadCount_);
}

}  // namespace vl
