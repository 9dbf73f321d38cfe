#pragma once
// The shared sorting rules of a level: order by height in the picture, order relative to the
// sprites a sprite overlaps, the fixed inner order of a character's parts, and the overlap
// search itself. Further back means higher up the picture: one world unit of height is 100
// sorting steps, and a lower bottom edge draws in front.
#include <string>
#include <vector>

#include "engine/render/RenderComponents.h"

namespace vl {
class Animator;
class AnimationClip;
}  // namespace vl

namespace game {

class Character;

class LevelTools {
  public:
    using Renderers = std::vector<vl::Ref<vl::SpriteRenderer>>;

    // Height orders are kept inside this range so that the relative steps taken around them
    // (+1, -1, -5 and the inner order of a character) can never overflow an int.
    static constexpr int kMaxHeightOrder = 2'000'000'000;

    // The scratch list of every overlap search (room for 30 made once): each search clears
    // and refills it, so its content is valid only until the next search.
    static Renderers& touchingSprites();

    // -100 × y truncated towards zero, clamped into +-kMaxHeightOrder; a non-finite y gives 0.
    static int HeightOrder(float y);

    static void SortDepth(vl::SpriteRenderer* s);
    static void SortCharacterDepth(Character* c);
    static void SetCharacterSortOrder(Character* character, int baseSortOrder);
    static void SetCharacterSortLayer(Character* character, const std::string& sortLayerName);
    static void SortDepthRelative(vl::SpriteRenderer* sr, const Renderers& srs, bool push,
                                  bool outmost);
    static void SortCharacterDepthRelative(Character* c, const Renderers& srs, bool push,
                                           bool outmost);
    static int GetNextRelativeDepth(int baseSortingOrder, const Renderers& srs, bool push,
                                    bool outmost);
    static void SortDepthRelativeToOutmost(const Renderers& spriteRenderers, int outmost,
                                           bool push);

    static Renderers GetOverlappingSprites(vl::SpriteRenderer* sr, const Renderers& srs);
    // The same search written over the front of `srs`; returns the count found.
    static int GetOverlappingSpritesNonAlloc(vl::SpriteRenderer* sr, Renderers& srs);
    static Renderers GetOverlappingSprites(Character* c, const Renderers& srs);
    // The search into `touchingSprites` without a copy (what the per-frame sorter uses).
    static const Renderers& OverlappingInto(vl::SpriteRenderer* sr, const Renderers& srs);
    static const Renderers& OverlappingInto(Character* c, const Renderers& srs);
    static void GetOverlappingSpritesByBounds(const vl::Bounds3& bounds, Renderers& touching,
                                              const Renderers& srs, int sortingLayer);
    static Renderers GetOverlappingSpritesByBounds(const vl::Bounds3& bounds, const Renderers& srs,
                                                   int sortingLayer);

    static vl::SpriteRenderer* GetSpriteRenderer(vl::GameObject* obj);
    static vl::Bounds3 GetBounds(const Renderers& srs);
    static void SetSortLayer(const Renderers& spriteRenderers, const std::string& layer);
    static void SetGameObjectLayer(vl::GameObject* parent, int layer);
    static void EnableSpriteRenderers(vl::Transform* objParent, bool setEnabled);
    // Replaces the clip named `animationName` by `clip`, then plays "Idle" from a random
    // normalised time from 0 to 10.
    static void OverrideAnimation(vl::Animator* animator, const std::string& animationName,
                                  std::shared_ptr<const vl::AnimationClip> clip);

    // The order a renderer counts with among the overlapped: its character's sorting group
    // order, or its own.
    static int RelativeOrderOf(vl::SpriteRenderer* s);
    static vl::Bounds3 CharacterBounds(Character* c);
};

}  // namespace game
