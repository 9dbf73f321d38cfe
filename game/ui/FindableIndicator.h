#pragma once
// A development aid: Left Control + T puts a marker on every target of the level (each
// follows its target) and takes them away again.
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace game {

class FindableIndicator : public vl::Behaviour {
    VL_TYPE(FindableIndicator, vl::Behaviour)
  public:
    // Template of one marker; its root carries a PositionFollow.
    std::string indicator;
    std::vector<vl::Ref<vl::GameObject>> indicators;

    static void Reflect(vl::TypeBuilder<FindableIndicator>& b);
    void Update() override;
    void OnDestroy() override;

    // The shortcut's toggle.
    void Toggle();

  private:
    void MakeIndicators();
    void DestroyIndicators();
};

}  // namespace game
