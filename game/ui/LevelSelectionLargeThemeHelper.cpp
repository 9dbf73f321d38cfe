/*
 * Switches one theme card between a landscape and a portrait layout by changing its minimum height
 * and moving a fixed set of transforms between two row parents. OnEnable picks the layout from the
 * screen size, and each resolution or orientation event runs it again.
 */
#include "game/ui/LevelSelectionLargeThemeHelper.h"

#include "engine/platform/Screen.h"
#include "game/ui/CanvasHelper.h"

namespace game {

void LevelSelectionLargeThemeHelper::Reflect(vl::TypeBuilder<LevelSelectionLargeThemeHelper>& b) {
    b.Field("themeLayoutElement", &LevelSelectionLargeThemeHelper::themeLayoutElement)
        .Field("firstRowParent", &LevelSelectionLargeThemeHelper::firstRowParent)
        .Field("secondRowParent", &LevelSelectionLargeThemeHelper::secondRowParent)
        .Field("secondRowTransforms", &LevelSelectionLargeThemeHelper::secondRowTransforms);
}

void LevelSelectionLargeThemeHelper::Awake() {
    // A disabled card ignores the event; its next OnEnable reads the screen size afresh, so
    // nothing is lost.
    CanvasHelper::OnResolutionOrOrientationChanged.Subscribe(*this, [this] {
        if (isActiveAndEnabled()) OnEnable();
    });
}

void LevelSelectionLargeThemeHelper::OnEnable() {
    // A square screen counts as landscape.
    Apply(vl::Screen::Width() >= vl::Screen::Height());
}

void LevelSelectionLargeThemeHelper::Apply(bool landscape) {
    if (themeLayoutElement) {
        themeLayoutElement->minHeight = landscape ? 300.0f : 525.0f;
        if (auto* rt = themeLayoutElement->GetComponent<vl::RectTransform>()) rt->MarkLayoutDirty();
    }
    vl::RectTransform* row = landscape ? firstRowParent.get() : secondRowParent.get();
    if (!row) return;
    // Only transforms outside the wanted row move, each to the end in list order, so repeating a
    // layout changes nothing.
    for (auto& t : secondRowTransforms)
        if (t && t->transform()->parent() != row->transform()) {
            t->SetParent(row, false);
            t->SetAsLastSibling();
        }
}

VL_REGISTER_TYPE(LevelSelectionLargeThemeHelper)

}  // namespace game
