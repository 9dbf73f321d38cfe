#pragma once
// A theme card with many levels: one row of buttons in landscape, two in portrait.
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Ui.h"

namespace game {

class LevelSelectionLargeThemeHelper : public vl::Behaviour {
    VL_TYPE(LevelSelectionLargeThemeHelper, vl::Behaviour)
  public:
    vl::Ref<vl::LayoutElement> themeLayoutElement;
    vl::Ref<vl::RectTransform> firstRowParent;
    vl::Ref<vl::RectTransform> secondRowParent;
    std::vector<vl::Ref<vl::RectTransform>> secondRowTransforms;

    static void Reflect(vl::TypeBuilder<LevelSelectionLargeThemeHelper>& b);
    void Awake() override;
    void OnEnable() override;
    void Apply(bool landscape);
};

}  // namespace game
