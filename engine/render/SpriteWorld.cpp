#include "engine/render/SpriteWorld.h"

#include <algorithm>

namespace vl {

void Bounds3::Encapsulate(glm::vec3 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
}

void Bounds3::Encapsulate(const Bounds3& b) {
    Encapsulate(b.min);
    Encapsulate(b.max);
}

Bounds3 LocalBounds(const SpriteItem& item) {
    glm::vec2 lo(0.0f), hi(0.0f);
    if (item.glyphs) {
        bool first = true;
        for (const auto& q : item.glyphs->quads) {
            const glm::vec2 a = glm::min(q.min, q.max), b = glm::max(q.min, q.max);
            lo = first ? a : glm::min(lo, a);
            hi = first ? b : glm::max(hi, b);
            first = false;
        }
    } else if (item.sprite) {
        lo = item.sprite->LocalMin();
        hi = item.sprite->LocalMax();
    }
    // A flip mirrors the quad through the pivot.
    if (item.flipX) {
        const float l = lo.x;
        lo.x = -hi.x;
        hi.x = -l;
    }
    if (item.flipY) {
        const float l = lo.y;
        lo.y = -hi.y;
        hi.y = -l;
    }
    return {glm::vec3(lo, 0.0f), glm::vec3(hi, 0.0f)};
}

Bounds3 WorldBounds(const SpriteItem& item) {
    const Bounds3 l = LocalBounds(item);
    const glm::mat4& m = item.world;
    const glm::vec3 corners[4] = {{l.min.x, l.min.y, 0.0f},
                                  {l.max.x, l.min.y, 0.0f},
                                  {l.max.x, l.max.y, 0.0f},
                                  {l.min.x, l.max.y, 0.0f}};
    Bounds3 out;
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 p(m * glm::vec4(corners[i], 1.0f));
        if (i == 0) {
            out.min = out.max = p;
        } else {
            out.Encapsulate(p);
        }
    }
    return out;
}

SpriteWorld::SpriteWorld(const SortingLayers* layers) : layers_(layers) {}

void SpriteWorld::SetLayers(const SortingLayers* layers) {
    layers_ = layers;
    structureDirty_ = true;
}

SpriteHandle SpriteWorld::Create(SpriteItem item) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.item = std::move(item);
    s.alive = true;
    s.seq = nextSeq_++;
    ++liveCount_;
    structureDirty_ = true;
    return {index, s.generation};
}

void SpriteWorld::Destroy(SpriteHandle h) {
    if (!Alive(h)) return;
    Slot& s = slots_[h.index];
    s.alive = false;
    s.item = SpriteItem{};  // release the sprite and material now
    ++s.generation;
    if (s.generation == 0) s.generation = 1;  // 0 stays the null handle
    freeSlots_.push_back(h.index);
    --liveCount_;
    structureDirty_ = true;
}

bool SpriteWorld::Alive(SpriteHandle h) const {
    return h.generation != 0 && h.index < slots_.size() && slots_[h.index].alive &&
           slots_[h.index].generation == h.generation;
}

SpriteItem* SpriteWorld::Get(SpriteHandle h) {
    return Alive(h) ? &slots_[h.index].item : nullptr;
}

const SpriteItem* SpriteWorld::Get(SpriteHandle h) const {
    return Alive(h) ? &slots_[h.index].item : nullptr;
}

SortGroupHandle SpriteWorld::CreateGroup(SortGroup group) {
    std::uint32_t index;
    if (!freeGroups_.empty()) {
        index = freeGroups_.back();
        freeGroups_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(groups_.size());
        groups_.emplace_back();
    }
    GroupSlot& g = groups_[index];
    g.group = group;
    g.alive = true;
    g.seq = nextSeq_++;  // groups and items share one creation sequence for ties
    return {index, g.generation};
}

void SpriteWorld::DestroyGroup(SortGroupHandle h) {
    if (!Alive(h)) return;
    GroupSlot& g = groups_[h.index];
    g.alive = false;
    ++g.generation;
    if (g.generation == 0) g.generation = 1;
    freeGroups_.push_back(h.index);
    structureDirty_ = true;
}

bool SpriteWorld::Alive(SortGroupHandle h) const {
    return h.generation != 0 && h.index < groups_.size() && groups_[h.index].alive &&
           groups_[h.index].generation == h.generation;
}

SortGroup* SpriteWorld::GetGroup(SortGroupHandle h) {
    return Alive(h) ? &groups_[h.index].group : nullptr;
}

SpriteWorld::Key SpriteWorld::KeyOf(const Slot& s) const {
    auto rank = [this](int id) -> std::uint64_t {
        return layers_ ? static_cast<std::uint64_t>(layers_->RankOf(id)) : 0u;
    };
    // Signed orders map to unsigned so that plain integer comparison keeps their order.
    auto biased = [](int v) -> std::uint64_t {
        return static_cast<std::uint32_t>(v) ^ 0x80000000u;
    };
    const SpriteItem& it = s.item;
    Key k;
    if (Alive(it.group)) {
        const GroupSlot& g = groups_[it.group.index];
        k.a = (rank(g.group.sortingLayer) << 32) | biased(g.group.sortingOrder);
        k.b = (static_cast<std::uint64_t>(g.seq) << 32) | rank(it.sortingLayer);
        k.c = (biased(it.sortingOrder) << 32) | s.seq;
    } else {
        k.a = (rank(it.sortingLayer) << 32) | biased(it.sortingOrder);
        k.b = static_cast<std::uint64_t>(s.seq) << 32;
        k.c = s.seq;
    }
    return k;
}

bool SpriteWorld::UpdateOrder() {
    bool changed = structureDirty_;
    if (structureDirty_) {
        entries_.clear();
        for (std::uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].alive) entries_.push_back({KeyOf(slots_[i]), i});
        structureDirty_ = false;
    } else {
        for (Entry& e : entries_) {
            const Key k = KeyOf(slots_[e.slot]);
            if (!(k == e.key)) {
                e.key = k;
                changed = true;
            }
        }
    }
    if (!changed) return false;
    // Every key ends in the unique creation sequence, so this unstable sort (which, unlike
    // std::stable_sort, allocates nothing) still gives one deterministic order.
    std::sort(entries_.begin(), entries_.end());
    order_.resize(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) order_[i] = entries_[i].slot;
    ++sortCount_;
    return true;
}

}  // namespace vl
