#pragma once
// Re-orders a moving sprite or character every frame, after every mover, so that it passes in
// front of and behind the scenery as it goes. `SortingFlattener` is the debug switch that
// flattens every sorting order to 0 and back (left Control + S with debug shortcuts on).
#include <utility>
#include <vector>

#include "engine/render/RenderComponents.h"
#include "game/scene/LevelTools.h"

namespace game {

class Character;
class CharacterWalker;

class SortWhileMoving : public vl::Behaviour {
    VL_TYPE(SortWhileMoving, vl::Behaviour)
  public:
    LevelTools::Renderers relativeToRenderers;
    bool relativePush = false;
    vl::Ref<vl::SpriteRenderer> spriteRenderer;
    vl::Ref<Character> character;
    vl::Ref<CharacterWalker> walker;
    int tmpSortOrder = 2147483647;
    LevelTools::Renderers tmpOverlappingRenderers;

    static void Reflect(vl::TypeBuilder<SortWhileMoving>& b);
    void SetRenderers(const LevelTools::Renderers& renderers, bool push);
    void Start() override;
    void LateUpdate() override;
    // One sorting pass (what every frame does).
    void Sort();

  private:
    void SortGroupAndSprite();
};

class SortingFlattener : public vl::Behaviour {
    VL_TYPE(SortingFlattener, vl::Behaviour)
  public:
    // Saved orders, held weakly: a renderer freed while flattened is simply skipped.
    std::vector<std::pair<vl::Ref<vl::SpriteRenderer>, int>> sortedObjects;
    bool sortFlattened = false;

    static void Reflect(vl::TypeBuilder<SortingFlattener>& b);
    void Update() override;
    void ToggleEverythingSorted();
};

}  // namespace game
