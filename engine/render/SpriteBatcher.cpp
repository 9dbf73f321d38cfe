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

namespace {
// Only art opaque over its whole rect: an outline's inside would need a mesh of its own.
bool DrawsOpaque(const SpriteItem& it) {
    return !it.glyphs && it.sprite && it.sprite->opaque && it.sprite->outline.empty() &&
           !it.material && it.color.a >= 1.0f;
}
// Art that is blended as a whole but has a solid middle: the middle also goes into the
// opaque pass, and hides what lies behind it from the blended pass's shading.
bool HasOpaqueCore(const SpriteItem& it) {
    return !it.glyphs && it.sprite && it.sprite->opaqueCore.w > 0.0f && !it.material &&
           it.color.a >= 1.0f;
}
}  // namespace

void SpriteBatcher::Build(SpriteWorld& world, const Camera2D& camera, glm::vec2 screenSize,
                          bool depth) {
    stats_ = FrameStats{};
    stats_.sorted = world.UpdateOrder();
    batches_.clear();
    opaqueBatches_.clear();
    opaqueSlots_.clear();
    opaqueZ_.clear();
    opaqueCoreOnly_.clear();
    quadCount_ = 0;
    const Rect2 view = camera.ViewRect();
    const Rect2 screen{{0.0f, 0.0f}, screenSize};
    const std::span<const std::uint32_t> order = world.DrawOrder();
    // Each item's z from its place in the draw order: later (in front) is nearer.
    const float zStep = (kDepthFar - kDepthNear) / static_cast<float>(order.size() + 1);

    // Culling reads only the compact boxes; an item's full record is touched when it is
    // drawn or its visibility flips.
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::uint32_t slot = order[i];
        // Slots are scattered over the draw order: fetch a few boxes ahead.
        if (i + 16 < order.size()) __builtin_prefetch(&world.CullAtSlot(order[i + 16]));
        SpriteCull& c = world.CullAtSlot(slot);
        bool show = false;
        if (c.drawable) show = c.rect.Overlaps(c.screen ? screen : view);
        if (show && c.clip) {
            // A masked item also needs to reach into its mask's rectangle.
            const Rect2* mask = world.Clips().Get(c.clip);
            if (mask && !c.rect.Overlaps(*mask)) show = false;
        }
        if (c.drawable && !show) ++stats_.itemsCulled;
        if (show != c.shown) {
            c.shown = show;
            world.ItemAtSlot(slot).visible = show;
        }
        if (!show) continue;
        const SpriteItem& it = world.ItemAtSlot(slot);
        const std::uint16_t clipId = world.Clips().Get(it.clip) ? it.clip : std::uint16_t{0};
        const float z = kDepthNear + zStep * static_cast<float>(i + 1);
        if (depth && DrawsOpaque(it)) {
            opaqueSlots_.push_back(slot);
            opaqueZ_.push_back(z);
            opaqueCoreOnly_.push_back(0);
        } else {
            Emit(it, clipId, batches_, z, depth);
            if (depth && HasOpaqueCore(it)) {
                opaqueSlots_.push_back(slot);
                opaqueZ_.push_back(z);
                opaqueCoreOnly_.push_back(1);
            }
        }
        ++stats_.itemsDrawn;
    }
    for (std::size_t k = opaqueSlots_.size(); k-- > 0;) {
        const SpriteItem& it = world.ItemAtSlot(opaqueSlots_[k]);
        const std::uint16_t clipId = world.Clips().Get(it.clip) ? it.clip : std::uint16_t{0};
        if (opaqueCoreOnly_[k]) {
            EmitCore(it, clipId, opaqueZ_[k]);
        } else {
            Emit(it, clipId, opaqueBatches_, opaqueZ_[k], true);
        }
    }
    stats_.batches = static_cast<int>(batches_.size() + opaqueBatches_.size());
    stats_.drawCalls = stats_.batches;
    stats_.quads = static_cast<int>(quadCount_);
}

void SpriteBatcher::EmitCore(const SpriteItem& it, std::uint16_t clipId, float z) {
    const Sprite& sp = *it.sprite;
    Texture* tex = sp.texture.get();
    if (opaqueBatches_.empty() || opaqueBatches_.back().texture != tex ||
        opaqueBatches_.back().material != nullptr || opaqueBatches_.back().space != it.space ||
        opaqueBatches_.back().clip != clipId ||
        opaqueBatches_.back().firstQuad + opaqueBatches_.back().quadCount != quadCount_) {
        opaqueBatches_.push_back({tex, nullptr, it.space, clipId, quadCount_, 0});
    }
    // The core's corners in the sprite's local units (rows run down in texel space, y up in
    // local space), and its texels without the half-texel inset: it lies inside the art.
    const PixelRect& r = sp.rect;
    const PixelRect& c = sp.opaqueCore;
    const float ppu = sp.pixelsPerUnit > 0.0f ? sp.pixelsPerUnit : 100.0f;
    const float left = r.x + sp.pivot.x * r.w, bottom = r.y + r.h - sp.pivot.y * r.h;
    const glm::vec2 lo{(c.x - left) / ppu, (bottom - (c.y + c.h)) / ppu};
    const glm::vec2 hi{(c.x + c.w - left) / ppu, (bottom - c.y) / ppu};
    const glm::vec2 flip{it.flipX ? -1.0f : 1.0f, it.flipY ? -1.0f : 1.0f};
    glm::vec3 pos[4];
    Transform(it.world, lo * flip, hi * flip, pos);
    for (auto& p : pos) p.z = z;
    const float tw = static_cast<float>(std::max(tex->Width(), 1));
    const float th = static_cast<float>(std::max(tex->Height(), 1));
    const glm::vec2 bl{c.x / tw, (c.y + c.h) / th}, tr{(c.x + c.w) / tw, c.y / th};
    const glm::vec2 uv[4] = {bl, {tr.x, bl.y}, tr, {bl.x, tr.y}};
    EmitQuad(pos, uv, it.color);
    ++opaqueBatches_.back().quadCount;
}

void SpriteBatcher::Emit(const SpriteItem& it, std::uint16_t clipId,
                         std::vector<SpriteBatch>& batches, float z, bool useZ) {
    Texture* tex = it.glyphs ? it.glyphs->atlas.get() : it.sprite->texture.get();
    // Open a new batch only when the state differs from the running one.
    if (batches.empty() || batches.back().texture != tex ||
        batches.back().material != it.material.get() || batches.back().space != it.space ||
        batches.back().clip != clipId ||
        batches.back().firstQuad + batches.back().quadCount != quadCount_) {
        batches.push_back({tex, it.material.get(), it.space, clipId, quadCount_, 0});
    }
    const float sx = it.flipX ? -1.0f : 1.0f;
    const float sy = it.flipY ? -1.0f : 1.0f;
    if (!it.glyphs) {
        const Sprite& sp = *it.sprite;
        glm::vec3 pos[4];
        Transform(it.world, sp.LocalMin() * glm::vec2(sx, sy), sp.LocalMax() * glm::vec2(sx, sy),
                  pos);
        if (useZ)
            for (auto& p : pos) p.z = z;
        const glm::vec2 bl = sp.UvBottomLeft(), tr = sp.UvTopRight();
        const glm::vec2 uv[4] = {bl, {tr.x, bl.y}, tr, {bl.x, tr.y}};
        EmitQuad(pos, uv, it.color);
        ++batches.back().quadCount;
        return;
    }
    for (const GlyphQuad& q : it.glyphs->quads) {
        glm::vec3 pos[4];
        Transform(it.world, q.min * glm::vec2(sx, sy), q.max * glm::vec2(sx, sy), pos);
        if (useZ)
            for (auto& p : pos) p.z = z;
        const glm::vec2 uv[4] = {q.uvMin, {q.uvMax.x, q.uvMin.y}, q.uvMax, {q.uvMin.x, q.uvMax.y}};
        EmitQuad(pos, uv, it.color);
        ++batches.back().quadCount;
    }
}

}  // namespace vl
