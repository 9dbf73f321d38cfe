#pragma once
// Keeps the interface's input module and the buttons' hover highlight in step with the input
// type: with a pad the mouse and the fingers stop reaching the interface and the control
// under the mouse loses its highlight; with mouse or touch they reach it again and the
// control under the mouse is highlighted at once.
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"

namespace game {

class UIInputHelper : public vl::Behaviour {
    VL_TYPE(UIInputHelper, vl::Behaviour)
  public:
    vl::Ref<vl::EventSystem> inputModule;  // none: the scene's event system

    static void Reflect(vl::TypeBuilder<UIInputHelper>& b);
    void OnEnable() override;
    void OnDisable() override;
    // A scene loaded later brings its own event system; it starts in step too.
    void Update() override;

    // Applies the current input type now.
    void Apply();

  private:
    vl::Ref<vl::EventSystem> applied_;
    int listener_ = 0;
    bool listening_ = false;
};

}  // namespace game
