#pragma once
// A presentation effect for development: the drawn scene vanishes or builds itself up sprite
// by sprite, ordered by each sprite's distance from a point, as if the level were loaded
// piece by piece. Hiding may end by loading another scene. Interface sprites stay as they are.
// Shortcuts (with development shortcuts on, left Control held): H hides everything at once,
// J builds the scene up from the middle of the view.
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace vl {
class SpriteRenderer;
}

namespace game {

class FakeSpriteLoader : public vl::Behaviour {
    VL_TYPE(FakeSpriteLoader, vl::Behaviour)
  public:
    static inline vl::Ref<FakeSpriteLoader> instance;
    static constexpr int hidePerFrame = 20;
    static constexpr int showPerFrame = 10;
    // Objects on this layer, and sprites on this sorting layer or above, are interface.
    static constexpr int interfaceLayer = 5;
    static constexpr int firstInterfaceSortingLayer = 5;

    std::vector<vl::Ref<vl::SpriteRenderer>> allSprites;
    std::string levelToLoad;

    static void Reflect(vl::TypeBuilder<FakeSpriteLoader>& b);
    void Awake() override;
    void Update() override;

    void GetAllSprites();
    void HideSprites();
    void HideSprites(vl::Vec2 endPoint, const std::string& levelToLoad);
    void ShowSprites(vl::Vec2 startingPoint);
    // Whether a gradual hide or show is running.
    bool isRevealing() const { return revealing_; }

  private:
    void SortByDistance(vl::Vec2 point);
    void StopReveal();
    vl::Routine HideGradually();
    vl::Routine ShowGradually();
    bool revealing_ = false;
};

}  // namespace game
