#include "game/ui/LevelSelectionLargeThemeHelper.h"

#include "engine/platform/Screen.h"

namespace game {

void LevelSelectionLargeThemeHelper::Reflect(vl::TypeBuilder<LevelSelectionLargeThemeHelper>& b) {
    b.Field("themeLayoutElement", &LevelSelectionLargeThemeHelper::themeLayoutElement)
        .Field("firstRowParent", &LevelSelectionLargeThemeHelper::firstRowParent)
        .Field("secondRowParent", &LevelSelectionLargeThemeHelper::secondRowParent)
        .Field("secondRowTransforms", &LevelSelectionLargeThemeHelper::secondRowTransforms);
}

void LevelSelectionLargeThemeHelper::OnEnable() {
    screenW_ = vl::Screen::Width();
    screenH_ = vl::Screen::Height();
    Apply(screenW_ >= screenH_);
}

void LevelSelectionLargeThemeHelper::Update() {
    if (vl::Screen::Width() != screenW_ || vl::Screen::Height() != screenH_) OnEnable();
}

void LevelSelectionLargeThemeHelper::Apply(bool landscape) {
    if (themeLayoutElement) {
        themeLayoutElement->minHeight = landscape ? 300.0f : 525.0f;
        if (auto* rt = themeLayoutElement->GetComponent<vl::RectTransform>()) rt->MarkLayoutDirty();
    }
    vl::RectTransform* row = landscape ? firstRowParent.get() : secondRowParent.get();
    if (!row) return;
    for (auto& t : secondRowTransforms)
        if (t && t->transform()->parent() != row->transform()) {
            t->SetParent(row, false);
            t->SetAsLastSibling();
        }
}

VL_REGISTER_TYPE(LevelSelectionLargeThemeHelper)

}  // namespace game
