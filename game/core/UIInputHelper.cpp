/*
 * Turns the application's current input type into the mouse and touch switches of one event
 * system. That happens on enable, on a published type change, and from Update when the event
 * system in use is not the one last set, which applied_ remembers.
 */
#include "game/core/UIInputHelper.h"

#include "game/core/ApplicationManager.h"

namespace game {

void UIInputHelper::Reflect(vl::TypeBuilder<UIInputHelper>& b) {
    b.Field("inputModule", &UIInputHelper::inputModule);
    // Before the event system reads this frame's pointers.
    b.Band(vl::UpdateBand::Input, -1);
}

void UIInputHelper::OnEnable() {
    // The flag keeps a second enable from overwriting listener_, which OnDisable needs to take the
    // callback off again.
    if (!listening_) {
        listener_ = ApplicationManager::onInputTypeChange.AddListener([this] { Apply(); });
        listening_ = true;
    }
    Apply();
}

void UIInputHelper::OnDisable() {
    if (listening_) ApplicationManager::onInputTypeChange.RemoveListener(listener_);
    listening_ = false;
}

void UIInputHelper::Update() {
    vl::EventSystem* es = inputModule ? inputModule.get() : vl::EventSystem::current.get();
    if (es && applied_.get() != es) Apply();
}

void UIInputHelper::Apply() {
    vl::EventSystem* es = inputModule ? inputModule.get() : vl::EventSystem::current.get();
    if (!es) return;
    applied_ = es;
    const bool pointers = ApplicationManager::currentInputType != InputType::Controller;
    es->SetAcceptMouseInput(pointers);
    es->SetAcceptTouchInput(pointers);
}

VL_REGISTER_TYPE(UIInputHelper)

}  // namespace game
