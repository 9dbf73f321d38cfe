#pragma once
// The on-screen pointer used with game controllers: an interface image fixed in the middle of
// the screen, where pad taps and zooms act while the camera moves the drawing under it. It
// shows the hand of the cursor state and is seen only with controller input (the cursor
// component decides). Its screen point is `ControllerPointer::position`, which the camera and
// the interaction manager read. Absent on phones and tablets.
#include "engine/core/World.h"
#include "engine/ui/Widgets.h"
#include "game/core/CustomCursor.h"

namespace game {

class ControllerCursor : public vl::Behaviour {
    VL_TYPE(ControllerCursor, vl::Behaviour)
  public:
    static inline vl::Ref<ControllerCursor> instance;
    vl::Ref<vl::RectTransform> rect;    // none: the object's own
    vl::Ref<vl::Image> cursorRenderer;  // none: the object's own

    // The screen point of the pointer (pixels, y down): the middle of the screen.
    static vl::Vec2 position();
    static void SetCursor(const CustomCursor::CursorState& state);
    static void SetCursorVisible(bool visible);
    bool shown() const;

    static void Reflect(vl::TypeBuilder<ControllerCursor>& b);
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void Centre();
    bool registered_ = false;
};

}  // namespace game
