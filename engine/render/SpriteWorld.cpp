#include "engine/render/SpriteWorld.h"

#include <algorithm>
#include <utility>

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
        cull_.emplace_back();
        keys_.emplace_back();
        position_.push_back(0);
    }
    Slot& s = slots_[index];
    s.item = std::move(item);
    s.alive = true;
    s.place = kNew;
    s.seq = nextSeq_++;
    cull_[index] = SpriteCull{};
    ++liveCount_;
    Mark(index, SpriteChange::All);
    return {index, s.generation};
}

void SpriteWorld::Destroy(SpriteHandle h) {
    if (!Alive(h)) return;
    Slot& s = slots_[h.index];
    // Its entry stays until the next UpdateOrder drops it.
    if (s.place != kNew) entries_[position_[h.index]].slot = kGone;
    s.alive = false;
    s.place = kNew;
    s.item = SpriteItem{};  // release the sprite and material now
    ++s.generation;
    if (s.generation == 0) s.generation = 1;  // 0 stays the null handle
    cull_[h.index] = SpriteCull{};
    freeSlots_.push_back(h.index);
    --liveCount_;
    removed_ = true;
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
    groupsDirty_ = true;
}

bool SpriteWorld::Alive(SortGroupHandle h) const {
    return h.generation != 0 && h.index < groups_.size() && groups_[h.index].alive &&
           groups_[h.index].generation == h.generation;
}

SortGroup* SpriteWorld::GetGroup(SortGroupHandle h) {
    if (!Alive(h)) return nullptr;
    groupsDirty_ = true;
    return &groups_[h.index].group;
}

void SpriteWorld::SetGroupKey(SortGroupHandle h, int sortingLayer, int sortingOrder) {
    if (!Alive(h)) return;
    SortGroup& g = groups_[h.index].group;
    if (g.sortingLayer == sortingLayer && g.sortingOrder == sortingOrder) return;
    g.sortingLayer = sortingLayer;
    g.sortingOrder = sortingOrder;
    groupsDirty_ = true;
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

void SpriteWorld::RefreshCull(std::uint32_t slot) {
    const SpriteItem& it = slots_[slot].item;
    SpriteCull& c = cull_[slot];
    const Texture* tex =
        it.glyphs ? it.glyphs->atlas.get() : (it.sprite ? it.sprite->texture.get() : nullptr);
    c.drawable = it.enabled && tex && (!it.glyphs || !it.glyphs->quads.empty());
    c.screen = it.space == DrawSpace::Screen;
    c.clip = it.clip;
    if (!c.drawable) return;
    if (it.glyphs) {
        const Bounds3 b = WorldBounds(it);
        c.rect = {glm::vec2(b.min), glm::vec2(b.max)};
        return;
    }
    // The box of the sprite's quad through the matrix, from its columns: each axis adds
    // the smaller and the larger of its two ends.
    const Sprite& sp = *it.sprite;
    glm::vec2 lo = sp.LocalMin(), hi = sp.LocalMax();
    if (it.flipX) lo.x = -std::exchange(hi.x, -lo.x);
    if (it.flipY) lo.y = -std::exchange(hi.y, -lo.y);
    const glm::vec2 ax(it.world[0]), ay(it.world[1]), t(it.world[3]);
    const glm::vec2 x0 = ax * lo.x, x1 = ax * hi.x, y0 = ay * lo.y, y1 = ay * hi.y;
    c.rect.min = t + glm::min(x0, x1) + glm::min(y0, y1);
    c.rect.max = t + glm::max(x0, x1) + glm::max(y0, y1);
}

void SpriteWorld::Publish() {
    order_.resize(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        order_[i] = entries_[i].slot;
        position_[entries_[i].slot] = static_cast<std::uint32_t>(i);
    }
    ++sortCount_;
}

bool SpriteWorld::UpdateOrder() {
    if (structureDirty_) {
        // Every key is rebuilt (the layer ranks changed, or this is the first order).
        entries_.clear();
        for (std::uint32_t i = 0; i < slots_.size(); ++i) {
            Slot& s = slots_[i];
            s.dirty = 0;
            if (!s.alive) continue;
            keys_[i] = KeyOf(s);
            s.place = kInOrder;
            RefreshCull(i);
            entries_.push_back({keys_[i], i, s.generation});
        }
        queue_.clear();
        structureDirty_ = groupsDirty_ = removed_ = false;
        // Every key ends in the unique creation sequence, so this unstable sort (which,
        // unlike std::stable_sort, allocates nothing) still gives one deterministic order.
        std::sort(entries_.begin(), entries_.end());
        Publish();
        return true;
    }
    if (groupsDirty_) {
        // A group's key moves every member's; groups change rarely, so re-key all items.
        // Members of a destroyed group still name its stale handle and are re-keyed too.
        for (std::uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].alive && slots_[i].item.group) Mark(i, SpriteChange::Key);
        groupsDirty_ = false;
    }
    // Re-key what was written; items whose key changed leave the order and are merged in
    // again. Their new keys are gathered in their previous draw order, which after a small
    // move (a walker's depth following its y) is nearly sorted already.
    std::size_t movedCount = 0;
    std::size_t firstNew = 0;
    moved_.clear();
    for (std::size_t q = 0; q < queue_.size(); ++q) {
        const std::uint32_t i = queue_[q];
        // The queue's items are scattered over the order: fetch a few ahead.
        if (q + 8 < queue_.size()) {
            const std::uint32_t ahead = queue_[q + 8];
            __builtin_prefetch(&slots_[ahead]);
            __builtin_prefetch(&entries_.data()[position_[ahead]]);
        }
        Slot& s = slots_[i];
        const std::uint8_t dirty = s.dirty;
        s.dirty = 0;
        if (!s.alive) continue;
        if (dirty & static_cast<std::uint8_t>(SpriteChange::Bounds)) RefreshCull(i);
        if (!(dirty & static_cast<std::uint8_t>(SpriteChange::Key))) continue;
        const Key k = KeyOf(s);
        if (s.place == kInOrder && k == keys_[i]) continue;
        keys_[i] = k;
        if (s.place == kNew) {
            moved_.push_back({k, i, s.generation});
        } else if (s.place == kInOrder) {
            s.place = kMoved;
            entries_[position_[i]].generation = kMovedEntry;
            ++movedCount;
        }
    }
    queue_.clear();
    const bool removed = removed_;
    removed_ = false;
    if (movedCount == 0 && moved_.empty() && !removed) return false;
    if (movedCount > 0 || removed) {
        // New items go after the moved ones: those are gathered in their previous order.
        firstNew = moved_.size();
        moved_.resize(firstNew + movedCount);
        std::rotate(moved_.begin(), moved_.begin() + static_cast<std::ptrdiff_t>(firstNew),
                    moved_.end());
        std::size_t out = 0, m = 0;
        // Marks in the entries themselves keep this walk off the item records.
        for (const Entry& e : entries_) {
            if (e.slot == kGone) continue;
            if (e.generation == kMovedEntry) {
                moved_[m++] = {keys_[e.slot], e.slot, slots_[e.slot].generation};
            } else {
                entries_[out++] = e;
            }
        }
        entries_.resize(out);
    }
    SortNearlySorted(moved_);
    for (const Entry& e : moved_) slots_[e.slot].place = kInOrder;
    if (entries_.empty()) {
        entries_.swap(moved_);  // everything moved: the sorted moves are the order
    } else if (!moved_.empty()) {
        merged_.resize(entries_.size() + moved_.size());
        std::merge(entries_.begin(), entries_.end(), moved_.begin(), moved_.end(), merged_.begin());
        entries_.swap(merged_);
    }
    Publish();
    return true;
}

void SpriteWorld::SortNearlySorted(std::vector<Entry>& v) {
    // Insertion sort costs one step per item plus one per place an item moves; past a
    // budget of a few places per item the order was far off and a full sort is cheaper.
    const std::size_t budget = 8 * v.size() + 64;
    std::size_t steps = 0;
    for (std::size_t i = 1; i < v.size(); ++i) {
        if (!(v[i] < v[i - 1])) continue;
        const Entry e = v[i];
        std::size_t j = i;
        while (j > 0 && e < v[j - 1]) {
            v[j] = v[j - 1];
            --j;
            ++steps;
        }
        v[j] = e;
        if (steps > budget) {
            std::sort(v.begin(), v.end());
            return;
        }
    }
}

}  // namespace vl
