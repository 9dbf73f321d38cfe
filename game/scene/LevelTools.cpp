/*
 * Computes and writes the sorting orders that decide which sprite draws in front, and finds the
 * sprites that overlap a given one. Absolute orders come from HeightOrder; relative orders start
 * from a list of neighbours and land one step beside an order found there. The overlap searches
 * share one scratch list, so a reference from OverlappingInto must be used up before another
 * search runs, while GetOverlappingSprites hands out a copy. A character is sorted as a unit: its
 * sorting group carries its order in the level, and its parts carry small fixed orders that count
 * inside the group.
 */
#include "game/scene/LevelTools.h"

#include <climits>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "game/scene/Character.h"

namespace game {

namespace {
constexpr int kMaxOrder = INT_MAX;             // 2147483647: start of the upward searches
constexpr int kMinOrder = -INT_MAX;            // -2147483647: start of the downward searches
// The positions must match the order in which Character::Parts() returns the parts, because
// SetCharacterSortOrder pairs the two by index.
constexpr int kInner[6] = {4, 2, 3, 3, 0, 1};  // head, body, arm L, arm R, leg L, leg R
}  // namespace

// Built on the first call. Clearing a vector keeps its capacity, so later searches with up to 30
// hits allocate nothing.
LevelTools::Renderers& LevelTools::touchingSprites() {
    static Renderers list = [] {
        Renderers l;
        l.reserve(30);
        return l;
    }();
    return list;
}

// For example, y = 1.5 gives -150 and y = -0.25 gives 25, so the lower sprite gets the higher
// order. Heights less than 0.01 apart can share an order.
int LevelTools::HeightOrder(float y) {
    if (!std::isfinite(y)) return 0;
    // In double: -100 × y of a float beyond about 2.1e7 no longer fits an int.
    const double v = std::trunc(static_cast<double>(y) * -100.0);
    // The clamp has to come before the cast, since converting a double outside the int range is
    // undefined behaviour.
    if (v > kMaxHeightOrder) return kMaxHeightOrder;
    if (v < -kMaxHeightOrder) return -kMaxHeightOrder;
    return static_cast<int>(v);
}

// Sorts by the bottom edge of the drawn sprite, so tall and short sprites on the same ground line
// get the same order. Without a sprite there is no such edge, and the object's position stands in
// for it.
void LevelTools::SortDepth(vl::SpriteRenderer* s) {
    if (!s) return;
    float y = 0;
    if (s->currentSprite())
        y = s->bounds().min.y;
    else
        y = s->transform()->position().y;
    s->sortingOrder = HeightOrder(y);
}

// The bottom edge of the left leg stands for the whole character; without that leg the order stays
// as it was.
void LevelTools::SortCharacterDepth(Character* c) {
    if (!c) return;
    vl::SpriteRenderer* leg = c->legL.get();
    if (!leg) return;
    SetCharacterSortOrder(c, HeightOrder(leg->bounds().min.y));
}

// The level order goes to the group, and the parts are reset to their inner orders: legs 0 and 1,
// body 2, arms 3, head 4. The parts are reset even when there is no group to take baseSortOrder.
void LevelTools::SetCharacterSortOrder(Character* character, int baseSortOrder) {
    if (!character) return;
    if (vl::SortingGroup* g = character->sortGroup.get()) g->sortingOrder = baseSortOrder;
    const auto parts = character->Parts();
    for (int i = 0; i < 6; ++i)
        if (parts[static_cast<size_t>(i)]) parts[static_cast<size_t>(i)]->sortingOrder = kInner[i];
}

void LevelTools::SetCharacterSortLayer(Character* character, const std::string& sortLayerName) {
    if (!character) return;
    if (vl::SortingGroup* g = character->sortGroup.get()) g->sortingLayerName = sortLayerName;
    // The parts sort inside the group; their own layer is the first one.
    const std::string first(vl::Graphics::Layers().NameOf(0));
    for (vl::SpriteRenderer* p : character->Parts())
        if (p) p->sortingLayerName = first;
}

// A character's part holds just its inner order, 0 to 4, which says nothing about its place in the
// level, so the group's order is used instead. s must not be null.
int LevelTools::RelativeOrderOf(vl::SpriteRenderer* s) {
    if (Character* c = s->GetComponentInParent<Character>(true))
        if (vl::SortingGroup* g = c->sortGroup.get()) return g->sortingOrder;
    return s->sortingOrder;
}

// With push false it looks at orders at or above base and answers one more than a match; with push
// true it looks at orders at or below base and answers one less. outmost picks the farthest match
// instead of the nearest. With base 10 and orders 12 and 15, raising gives 13, or 16 for outmost;
// with orders 3 and 8, pushing gives 7, or 2 for outmost.
int LevelTools::GetNextRelativeDepth(int base, const Renderers& srs, bool push, bool outmost) {
    // The start is the extreme that the first match in the wanted direction can replace: the top
    // when looking for the smallest order, the bottom when looking for the largest.
    const int start = (push != outmost) ? kMinOrder : kMaxOrder;
    int c = start;
    for (const auto& ref : srs) {
        vl::SpriteRenderer* s = ref.get();
        if (!s) continue;
        const int b = RelativeOrderOf(s);
        if (!push) {
            if (b < base) continue;
            if (!outmost) {
                if (c < b) continue;
            } else if (b < c) {
                continue;
            }
            // At the end of the int range the order stays put, because one more step would
            // overflow.
            c = b == INT_MAX ? b : b + 1;
        } else {
            if (b > base) continue;
            if (!outmost) {
                if (c > b) continue;
            } else if (c < b) {
                continue;
            }
            c = b == INT_MIN ? b : b - 1;
        }
    }
    // An untouched start value means that nothing qualified, so the base order is kept. A result
    // that lands exactly on one of the two extremes is treated the same way.
    if (c == kMaxOrder || c == kMinOrder) return base;
    return c;
}

// The renderer's own order is the base. An entry for the renderer itself would count as a
// neighbour with an equal order; lists from OverlappingInto already leave it out.
void LevelTools::SortDepthRelative(vl::SpriteRenderer* sr, const Renderers& srs, bool push,
                                   bool outmost) {
    if (!sr) return;
    sr->sortingOrder = GetNextRelativeDepth(sr->sortingOrder, srs, push, outmost);
}

// Needs a sorting group, whose order is the base; the result goes back through
// SetCharacterSortOrder, which also restores the inner orders.
void LevelTools::SortCharacterDepthRelative(Character* c, const Renderers& srs, bool push,
                                            bool outmost) {
    if (!c || !c->sortGroup) return;
    SetCharacterSortOrder(c, GetNextRelativeDepth(c->sortGroup->sortingOrder, srs, push, outmost));
}

// Shifts the whole list by one amount, so the gaps between its sprites survive. With push the
// highest order lands on outmost and the rest go below it; otherwise the lowest lands there and
// the rest go above. Orders 3, 5, 9 with outmost 20 become 14, 16, 20 with push and 20, 22, 26
// without. A renderer listed twice would be shifted twice.
void LevelTools::SortDepthRelativeToOutmost(const Renderers& srs, int outmost, bool push) {
    if (srs.empty()) return;
    if (srs.size() == 1) {
        if (vl::SpriteRenderer* s = srs[0].get()) s->sortingOrder = outmost;
        return;
    }
    vl::SpriteRenderer* ref = nullptr;
    for (const auto& r : srs) {
        vl::SpriteRenderer* s = r.get();
        if (!s) continue;
        if (!ref ||
            (push ? s->sortingOrder > ref->sortingOrder : s->sortingOrder < ref->sortingOrder))
            ref = s;
    }
    if (!ref) return;
    // Saved before the loop, which also rewrites the reference sprite; reading its order live
    // would change the shift for the sprites after it.
    const long long refOrder = ref->sortingOrder;
    for (const auto& r : srs)
        if (vl::SpriteRenderer* s = r.get()) {
            // Worked out in 64 bits, as the sum and difference of ints can leave the int range
            // before the clamp.
            const long long v = static_cast<long long>(outmost) + s->sortingOrder - refOrder;
            s->sortingOrder = static_cast<int>(v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : v));
        }
}

// Appends to touching without clearing it, so callers that want a fresh result clear it first.
// Sprites that are inactive in the hierarchy or on another sorting layer are left out.
void LevelTools::GetOverlappingSpritesByBounds(const vl::Bounds3& bounds, Renderers& touching,
                                               const Renderers& srs, int sortingLayer) {
    for (const auto& ref : srs) {
        vl::SpriteRenderer* s = ref.get();
        if (!s || !s->gameObject()->activeInHierarchy()) continue;
        if (s->sortingLayerID() != sortingLayer) continue;
        if (s->bounds().Intersects(bounds)) touching.push_back(ref);
    }
}

// Returns a copy of the scratch list, so the result outlives the next search. srs must not be the
// scratch list itself, because it is cleared before srs is read; the same holds for
// OverlappingInto.
LevelTools::Renderers LevelTools::GetOverlappingSpritesByBounds(const vl::Bounds3& bounds,
                                                                const Renderers& srs,
                                                                int sortingLayer) {
    Renderers& t = touchingSprites();
    t.clear();
    GetOverlappingSpritesByBounds(bounds, t, srs, sortingLayer);
    return t;
}

const LevelTools::Renderers& LevelTools::OverlappingInto(vl::SpriteRenderer* sr,
                                                         const Renderers& srs) {
    Renderers& t = touchingSprites();
    t.clear();
    if (!sr) return t;
    GetOverlappingSpritesByBounds(sr->bounds(), t, srs, sr->sortingLayerID());
    // A sprite's box meets itself, so a sprite that is in srs would otherwise be reported as its
    // own neighbour.
    std::erase_if(t, [sr](const vl::Ref<vl::SpriteRenderer>& r) { return r.get() == sr; });
    return t;
}

// Starts from the first existing part's box rather than from the default box, which would
// otherwise be merged into the result. c must not be null; without parts the default box is
// returned.
vl::Bounds3 LevelTools::CharacterBounds(Character* c) {
    vl::Bounds3 b;
    bool any = false;
    for (vl::SpriteRenderer* p : c->Parts()) {
        if (!p) continue;
        if (!any)
            b = p->bounds();
        else
            b.Encapsulate(p->bounds());
        any = true;
    }
    return b;
}

// Tests one box around all the parts, so a sprite in a gap between them also counts as
// overlapping. The layer to match is taken from the body, and without a body the result is empty.
const LevelTools::Renderers& LevelTools::OverlappingInto(Character* c, const Renderers& srs) {
    Renderers& t = touchingSprites();
    t.clear();
    if (!c || !c->body) return t;
    GetOverlappingSpritesByBounds(CharacterBounds(c), t, srs, c->body->sortingLayerID());
    const auto parts = c->Parts();
    std::erase_if(t, [&parts](const vl::Ref<vl::SpriteRenderer>& r) {
        vl::SpriteRenderer* s = r.get();
        for (vl::SpriteRenderer* p : parts)
            if (p == s) return true;
        return false;
    });
    return t;
}

LevelTools::Renderers LevelTools::GetOverlappingSprites(vl::SpriteRenderer* sr,
                                                        const Renderers& srs) {
    return OverlappingInto(sr, srs);
}

LevelTools::Renderers LevelTools::GetOverlappingSprites(Character* c, const Renderers& srs) {
    return OverlappingInto(c, srs);
}

// The hits are a subset of srs, so they fit without resizing it. Entries from the returned count
// onwards keep their old content and must be ignored.
int LevelTools::GetOverlappingSpritesNonAlloc(vl::SpriteRenderer* sr, Renderers& srs) {
    const Renderers& found = OverlappingInto(sr, srs);
    const size_t n = found.size();
    for (size_t i = 0; i < n; ++i) srs[i] = found[i];
    return static_cast<int>(n);
}

// A renderer on the object itself wins over one on its children; null comes back for a null
// object, or with a logged error when none is found.
vl::SpriteRenderer* LevelTools::GetSpriteRenderer(vl::GameObject* obj) {
    if (!obj) return nullptr;
    if (auto* s = obj->GetComponent<vl::SpriteRenderer>()) return s;
    if (auto* s = obj->GetComponentInChildren<vl::SpriteRenderer>(true)) return s;
    vl::Log::Error("An object doesn't have a SpriteRenderer attached to it!", obj);
    return nullptr;
}

vl::Bounds3 LevelTools::GetBounds(const Renderers& srs) {
    vl::Bounds3 b;
    bool any = false;
    for (const auto& r : srs)
        if (vl::SpriteRenderer* s = r.get()) {
            if (!any)
                b = s->bounds();
            else
                b.Encapsulate(s->bounds());
            any = true;
        }
    return b;
}

void LevelTools::SetSortLayer(const Renderers& srs, const std::string& layer) {
    for (const auto& r : srs)
        if (vl::SpriteRenderer* s = r.get()) s->sortingLayerName = layer;
}

void LevelTools::SetGameObjectLayer(vl::GameObject* parent, int layer) {
    if (!parent) return;
    parent->SetLayer(layer);
    for (vl::Transform* c : parent->transform()->children())
        SetGameObjectLayer(c->gameObject(), layer);
}

void LevelTools::EnableSpriteRenderers(vl::Transform* objParent, bool setEnabled) {
    if (!objParent) return;
    std::vector<vl::SpriteRenderer*> all;
    objParent->gameObject()->GetComponentsInChildren(all, true);
    for (vl::SpriteRenderer* s : all) s->SetEnabled(setEnabled);
}

// The clip is replaced before Play, so the new clip is in place when playback begins. The random
// start keeps objects with the same animation from moving in step; without a current world it
// starts at 0.
void LevelTools::OverrideAnimation(vl::Animator* animator, const std::string& animationName,
                                   std::shared_ptr<const vl::AnimationClip> clip) {
    if (!animator) return;
    animator->OverrideClip(animationName, std::move(clip));
    vl::World* w = vl::World::Current();
    animator->Play("Idle", 0, w ? w->random.Range(0.0f, 10.0f) : 0.0f);
}

}  // namespace game
