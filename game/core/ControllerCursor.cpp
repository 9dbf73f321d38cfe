#include "game/core/ControllerCursor.h"

#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "game/core/InterfaceScreen.h"
#include "game/input/ControllerPointer.h"

namespace game {

void ControllerCursor::Reflect(vl::TypeBuilder<ControllerCursor>& b) {
    b.Field("rect", &ControllerCursor::rect)
        .Field("cursorRenderer", &ControllerCursor::cursorRenderer);
}

vl::Vec2 ControllerCursor::position() {
    return ControllerPointer::PositionOr({static_cast<float>(vl::Screen::Width()) * 0.5f,
                                          static_cast<float>(vl::Screen::Height()) * 0.5f});
}

void ControllerCursor::Awake() {
    if (vl::Platform::IsMobile()) {
        vl::World::Current()->Destroy(gameObject());
        return;
    }
    instance = this;
    registered_ = true;
    if (!rect) rect = GetComponent<vl::RectTransform>();
    if (!cursorRenderer) cursorRenderer = GetComponent<vl::Image>();
    Centre();
    // A new resolution or a turned screen moves the middle.
    InterfaceScreen::onResolutionOrOrientationChanged.Subscribe(*this, [this] { Centre(); });
}

void ControllerCursor::Start() {
    SetCursor(CustomCursor::GetDefaultState());
    // A pointer arriving with a later scene (the level's interface) is seen as the cursor
    // says: only with a pad, and not while a grab or a panel hides it.
    CustomCursor::Reapply();
}

void ControllerCursor::OnDestroy() {
    if (!registered_ || instance.get() != this) return;
    instance = {};
    ControllerPointer::position.reset();
}

void ControllerCursor::Centre() {
    ControllerPointer::position = vl::Vec2(static_cast<float>(vl::Screen::Width()) * 0.5f,
                                           static_cast<float>(vl::Screen::Height()) * 0.5f);
}

bool ControllerCursor::shown() const {
    const vl::Image* img = cursorRenderer.get();
    return img && img->enabled() && img->gameObject()->activeInHierarchy();
}

void ControllerCursor::SetCursor(const CustomCursor::CursorState& state) {
    ControllerCursor* self = instance.get();
    if (!self) return;
    if (vl::Image* img = self->cursorRenderer.get()) img->sprite = state.cursorHD;
    if (vl::RectTransform* rt = self->rect.get()) {
        // The hotspot of a 32-pixel image, y counted from the top.
        rt->SetPivot({state.hotspot.x * 0.03125f, 1.0f - state.hotspot.y * 0.03125f});
        rt->SetAnchoredPosition({0, 0});
    }
}

void ControllerCursor::SetCursorVisible(bool visible) {
    ControllerCursor* self = instance.get();
    if (!self) return;
    if (vl::Image* img = self->cursorRenderer.get()) img->SetEnabled(visible);
}

VL_REGISTER_TYPE(ControllerCursor)

}  // namespace game
