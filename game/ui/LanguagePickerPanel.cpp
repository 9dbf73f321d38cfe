/*
 * Passes the chosen language to the settings and fits the grid's side padding to the safe area.
 * Size changes arrive through CanvasHelper's event, or through Update's own comparison when no
 * helper announces them. Both ways end in ApplyPadding, which also records the size it worked
 * from.
 */
#include "game/ui/LanguagePickerPanel.h"

#include <SDL2/SDL_keycode.h>

#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "game/core/KeyInput.h"
#include "game/ui/CanvasHelper.h"
#include "game/ui/InterfaceCalls.h"
#include "game/ui/SettingsPanel.h"

namespace game {

void LanguagePickerPanel::Reflect(vl::TypeBuilder<LanguagePickerPanel>& b) {
    b.Field("settings", &LanguagePickerPanel::settings).Field("grid", &LanguagePickerPanel::grid);
    b.Method("SetLanguage", &LanguagePickerPanel::SetLanguage);
}

void LanguagePickerPanel::Awake() {
    CanvasHelper::OnResolutionOrOrientationChanged.Subscribe(*this, [this] {
        // A hidden list skips the change, because OnEnable works the padding out afresh.
        if (isActiveAndEnabled()) ApplyPadding();
    });
}

void LanguagePickerPanel::OnEnable() {
    ApplyPadding();
}

float LanguagePickerPanel::SafeAreaWidth() const {
    if (InterfaceCalls::ScreenChangesAnnounced()) return CanvasHelper::SafeAreaSize().x;
    const float pixels = static_cast<float>(vl::Screen::SafeArea().width);
    vl::Canvas* canvas = nullptr;
    if (vl::GridLayoutGroup* g = grid.get())
        if (auto* rt = g->GetComponent<vl::RectTransform>()) canvas = rt->canvas();
    // Pixels become canvas units: 2000 pixels at a scale factor of 2 are 1000 units. A missing
    // canvas or a factor of zero counts as 1.
    const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
    return pixels / scale;
}

void LanguagePickerPanel::ApplyPadding() {
    lastWidth_ = vl::Screen::Width();
    lastHeight_ = vl::Screen::Height();
    vl::GridLayoutGroup* g = grid.get();
    if (!g) return;
    // With cells 300 wide the limit is 900: a width of 899 gets no padding, 900 gets the full
    // padding.
    const float side = SafeAreaWidth() < 3 * g->cellSize.x ? 0.0f : kSidePadding;
    // An unchanged value leaves the layout alone and saves a rebuild.
    if (g->padding.x == side && g->padding.y == side) return;
    g->padding.x = side;
    g->padding.y = side;
    if (auto* rt = g->GetComponent<vl::RectTransform>()) rt->MarkLayoutDirty();
}

void LanguagePickerPanel::Update() {
    if (!InterfaceCalls::ScreenChangesAnnounced() &&
        (vl::Screen::Width() != lastWidth_ || vl::Screen::Height() != lastHeight_))
        ApplyPadding();
    if (!vl::Platform::IsDesktop() && vl::Platform::Family() != vl::PlatformFamily::Android) return;
    // The claim is asked for last, so this list claims the key only when it has settings to act
    // on.
    if (KeyInput::GetKeyUp(SDLK_ESCAPE) && settings.get() && SettingsPanel::ClaimBackKey())
        settings->CloseLanguagePanel();
}

void LanguagePickerPanel::SetLanguage(std::string language) {
    if (SettingsPanel* s = settings.get()) s->SetLanguage(std::move(language));
}

VL_REGISTER_TYPE(LanguagePickerPanel)

}  // namespace game
