#pragma once
// Sprite drawing items and their draw order. The component layer creates one item per
// sprite renderer (and per text), writes its fields when they change, and reads back
// `visible`. Items and sorting groups are named by generational handles, so a handle kept
// by a destroyed owner is detectably stale instead of dangling.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/GlyphQuad.h"
#include "engine/core/Handle.h"
#include "engine/render/Camera2D.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/Texture.h"

namespace vl {

class Material;

using SpriteHandle = GenerationalHandle<struct SpriteSlotTag>;
using SortGroupHandle = GenerationalHandle<struct SortGroupSlotTag>;

// Axis-aligned box.
struct Bounds3 {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Extents() const { return (max - min) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
    // The box test on all three axes (touching counts).
    bool Intersects(const Bounds3& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
    void Encapsulate(glm::vec3 p);
    void Encapsulate(const Bounds3& b);
};

enum class DrawSpace : std::uint8_t {
    World,   // world units, seen through the camera
    Screen,  // pixels from the top-left of the screen, y down
};

// A laid-out text: quads on a single-channel (R8) glyph atlas.
struct GlyphRun {
    std::shared_ptr<Texture> atlas;
    std::vector<GlyphQuad> quads;  // in the item's local space
};

struct SpriteItem {
    std::shared_ptr<const Sprite> sprite;    // none: draws nothing
    std::shared_ptr<const GlyphRun> glyphs;  // set for text; drawn instead of the sprite
    std::shared_ptr<Material> material;      // none: the built-in sprite or text material
    glm::vec4 color{1.0f};
    bool flipX = false;
    bool flipY = false;
    bool enabled = true;
    DrawSpace space = DrawSpace::World;
    glm::mat4 world{1.0f};
    int sortingLayer = 0;  // layer id
    int sortingOrder = 0;
    SortGroupHandle group;  // sorts with this group as one unit
    // Clip rectangle of the world's clip table (ClipRects::Add); 0 draws unclipped.
    std::uint16_t clip = 0;

    // Written back by each rendered frame: inside the camera's view and drawn.
    bool visible = false;
};

// A hierarchy that sorts as one unit: every member takes the group's layer and order in
// the scene sort, and the members' own layer and order only order them inside the group.
struct SortGroup {
    int sortingLayer = 0;
    int sortingOrder = 0;
};

// Screen rectangles that items are clipped to (interface masks), in screen pixels from the
// top-left, y down. The interface fills the table anew every frame; ids start at 1.
class ClipRects {
  public:
    static constexpr std::uint16_t kMax = 0xffff;
    // The id of a new rectangle; 0 (unclipped) once the table is full.
    std::uint16_t Add(const Rect2& r) {
        if (rects_.size() >= kMax) return 0;
        rects_.push_back(r);
        return static_cast<std::uint16_t>(rects_.size());
    }
    // Null for 0 and unknown ids.
    const Rect2* Get(std::uint16_t id) const {
        return id == 0 || id > rects_.size() ? nullptr : &rects_[id - 1u];
    }
    std::size_t Count() const { return rects_.size(); }
    void Clear() { rects_.clear(); }  // keeps the storage: no allocation per frame

  private:
    std::vector<Rect2> rects_;
};

// Box in the item's local space (z extent 0), mirrored by the flips; empty at the origin
// for an item that shows nothing.
Bounds3 LocalBounds(const SpriteItem& item);
// The local box through the item's world matrix.
Bounds3 WorldBounds(const SpriteItem& item);

// What a write to an item may have changed, so that only the work it needs is redone: the
// cull box (matrix, sprite, text, flips, enabled, space) and the sort key (layer, order,
// group). Colour and material change neither.
enum class SpriteChange : std::uint8_t { None = 0, Bounds = 1, Key = 2, All = 3 };

// The compact per-item record the batcher culls with, so that a frame that shows a few
// items out of many does not walk every item's full record.
struct SpriteCull {
    Rect2 rect;             // world or screen box, per `screen`
    bool drawable = false;  // enabled, with a texture and something to show
    bool screen = false;
    bool shown = false;      // as last written back to the item's `visible`
    std::uint16_t clip = 0;  // the item's clip rectangle id
};

class SpriteWorld {
  public:
    explicit SpriteWorld(const SortingLayers* layers = nullptr);

    SpriteHandle Create(SpriteItem item = {});
    void Destroy(SpriteHandle h);  // stale or null handles are ignored
    bool Alive(SpriteHandle h) const;
    // Writable access: the item is re-keyed and its cull box redone at the next UpdateOrder
    // (a re-key that finds the same key does not re-order). Null when stale.
    SpriteItem* Get(SpriteHandle h) { return Edit(h, SpriteChange::All); }
    const SpriteItem* Get(SpriteHandle h) const;
    // Writable access for code that knows what its writes change (the per-frame sync).
    SpriteItem* Edit(SpriteHandle h, SpriteChange change);
    // Sets the sort key; marks the item only when a value differs.
    void SetSortKey(SpriteHandle h, int sortingLayer, int sortingOrder, SortGroupHandle group);
    std::size_t Count() const { return liveCount_; }
    // A hint for loops over many items: start loading this one's record.
    void Prefetch(SpriteHandle h) const {
        if (h.index < slots_.size()) __builtin_prefetch(&slots_[h.index]);
    }

    SortGroupHandle CreateGroup(SortGroup group = {});
    void DestroyGroup(SortGroupHandle h);  // members sort on their own again
    // Writable access: every member is re-keyed at the next UpdateOrder.
    SortGroup* GetGroup(SortGroupHandle h);
    // Sets a group's layer and order; marks its members only when a value differs.
    void SetGroupKey(SortGroupHandle h, int sortingLayer, int sortingOrder);
    bool Alive(SortGroupHandle h) const;

    // Sets the sort key of a live item; marks it only when a value differs.
    void SetSortKey(SpriteItem& it, SpriteHandle h, int sortingLayer, int sortingOrder,
                    SortGroupHandle group) {
        if (it.sortingLayer == sortingLayer && it.sortingOrder == sortingOrder && it.group == group)
            return;
        it.sortingLayer = sortingLayer;
        it.sortingOrder = sortingOrder;
        it.group = group;
        Mark(h.index, SpriteChange::Key);
    }
    // Marks a live item for the work its writes need.
    void Mark(SpriteHandle h, SpriteChange change) { Mark(h.index, change); }

    // Layers used to rank layer ids; none ranks every layer the same.
    void SetLayers(const SortingLayers* layers);

    // Brings the draw order and the cull boxes up to date. Only items written since the
    // last call are re-keyed; those whose key changed are sorted among themselves and
    // merged into the previous order. Returns whether the order changed.
    bool UpdateOrder();
    // Item slots in draw order as of the last UpdateOrder.
    std::span<const std::uint32_t> DrawOrder() const { return order_; }
    // The renderer's access to an item by slot (it writes `visible`); no re-key.
    SpriteItem& ItemAtSlot(std::uint32_t slot) { return slots_[slot].item; }
    SpriteCull& CullAtSlot(std::uint32_t slot) { return cull_[slot]; }
    // Re-orderings done so far.
    std::uint64_t SortCount() const { return sortCount_; }

    // The rectangles that items' `clip` ids name.
    ClipRects& Clips() { return clips_; }
    const ClipRects& Clips() const { return clips_; }

  private:
    struct Key {
        std::uint64_t a = 0, b = 0, c = 0;
        bool operator==(const Key&) const = default;
        bool operator<(const Key& o) const {
            if (a != o.a) return a < o.a;
            if (b != o.b) return b < o.b;
            return c < o.c;
        }
    };
    // An item's place: not in the order yet, in it, or in it under a key that changed.
    static constexpr std::uint8_t kNew = 0, kInOrder = 1, kMoved = 2;
    // Marks on entries: the item was destroyed (slot), or its key changed (generation;
    // slot generations are never 0).
    static constexpr std::uint32_t kGone = 0xffffffffu, kMovedEntry = 0;
    struct Slot {
        SpriteItem item;
        std::uint32_t generation = 1;
        std::uint32_t seq = 0;
        bool alive = false;
        std::uint8_t place = kNew;  // where the item stands in the order
        std::uint8_t dirty = 0;     // SpriteChange bits; non-zero while queued
    };
    struct GroupSlot {
        SortGroup group;
        std::uint32_t generation = 1;
        std::uint32_t seq = 0;
        bool alive = false;
    };
    struct Entry {
        Key key;
        std::uint32_t slot;
        std::uint32_t generation;
        bool operator<(const Entry& o) const { return key < o.key; }
    };
    Key KeyOf(const Slot& s) const;
    void Mark(std::uint32_t slot, SpriteChange change) {
        if (change == SpriteChange::None) return;
        Slot& s = slots_[slot];
        if (s.dirty == 0) queue_.push_back(slot);
        s.dirty |= static_cast<std::uint8_t>(change);
    }
    void RefreshCull(std::uint32_t slot);
    void Publish();
    static void SortNearlySorted(std::vector<Entry>& v);

    const SortingLayers* layers_;
    std::vector<Slot> slots_;
    std::vector<SpriteCull> cull_;  // by slot
    std::vector<Key> keys_;         // by slot: the key of its entry
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> queue_;  // slots written since the last UpdateOrder
    std::vector<GroupSlot> groups_;
    std::vector<std::uint32_t> freeGroups_;
    std::vector<Entry> entries_;  // sorted by key
    std::vector<Entry> moved_;
    std::vector<Entry> merged_;
    std::vector<std::uint32_t> order_;
    std::vector<std::uint32_t> position_;  // by slot: index of its entry, while in the order
    std::size_t liveCount_ = 0;
    std::uint32_t nextSeq_ = 1;
    std::uint64_t sortCount_ = 0;
    bool structureDirty_ = true;
    bool groupsDirty_ = false;
    bool removed_ = false;
    ClipRects clips_;
};

inline bool SpriteWorld::Alive(SpriteHandle h) const {
    return h.generation != 0 && h.index < slots_.size() && slots_[h.index].alive &&
           slots_[h.index].generation == h.generation;
}

inline SpriteItem* SpriteWorld::Edit(SpriteHandle h, SpriteChange change) {
    if (!Alive(h)) return nullptr;
    Mark(h.index, change);
    return &slots_[h.index].item;
}

inline void SpriteWorld::SetSortKey(SpriteHandle h, int sortingLayer, int sortingOrder,
                                    SortGroupHandle group) {
    if (SpriteItem* it = Edit(h, SpriteChange::None))
        SetSortKey(*it, h, sortingLayer, sortingOrder, group);
}

}  // namespace vl
