/*
 * Turns presses and releases into button events, sprite changes and sounds. TriggerDown begins a
 * press, and TriggerUp ends it either at once through ReleaseEffect or, when released within the
 * cooldown, by leaving that call to Update. The flags isHeld and waitForCooldown carry this state
 * between the calls.
 */
#include "game/interaction/TriggerButton.h"

#include "engine/render/RenderComponents.h"
#include "game/tools/FrameTools.h"

namespace game {

namespace {}  // namespace

void TriggerButton::Reflect(vl::TypeBuilder<TriggerButton>& b) {
    b.Field("OnButtonPress", &TriggerButton::OnButtonPress)
        .Field("invokeOnDown", &TriggerButton::invokeOnDown)
        .Field("triggerWhileHolding", &TriggerButton::triggerWhileHolding)
        .Field("hasCooldown", &TriggerButton::hasCooldown)
        .Field("cooldown", &TriggerButton::cooldown)
        .Field("pressedSprite", &TriggerButton::pressedSprite)
        .Field("pressDeltaForChildren", &TriggerButton::pressDeltaForChildren)
        .Field("soundOnDown", &TriggerButton::soundOnDown)
        .Field("soundOnUp", &TriggerButton::soundOnUp);
    b.Method("CompleteCooldown", &TriggerButton::CompleteCooldown);
}

void TriggerButton::Awake() {
    spriteRenderer = GetComponent<vl::SpriteRenderer>();
    // The look at creation is what every release restores, so a sprite set by other code later is
    // replaced then.
    if (vl::SpriteRenderer* sr = spriteRenderer.get()) unpressedSprite = sr->sprite;
}

float TriggerButton::SinceDown() const {
    return static_cast<float>(FrameTools::Now()) - pressDownTime;
}

bool TriggerButton::TriggerDown() {
    // Refusing presses here also keeps pressDownTime fixed while Update measures the cooldown from
    // it.
    if (waitForCooldown) return false;
    // The same press can reach the button more than once (one object, several colliders
    // under the finger); it is one press, so it clicks, fires and sinks once.
    if (isHeld) return true;
    isHeld = true;
    pressDownTime = static_cast<float>(FrameTools::Now());
    SetVisuals(true);
    if (invokeOnDown) OnButtonPress.Invoke();
    soundOnDown.PlayInWorld(transform()->position());
    return true;
}

bool TriggerButton::TriggerUp() {
    if (!isHeld) return false;
    isHeld = false;
    // With cooldown 1, a press at 10.0 released at 10.4 stays sunk until the first update after
    // 11.0. CompleteCooldown ends the wait early by moving pressDownTime back.
    if (hasCooldown && SinceDown() < cooldown) {
        waitForCooldown = true;
        return false;
    }
    ReleaseEffect();
    return true;
}

void TriggerButton::ReleaseEffect() {
    if (!invokeOnDown) OnButtonPress.Invoke();
    SetVisuals(false);
    soundOnUp.PlayInWorld(transform()->position());
}

void TriggerButton::Update() {
    // Fires in every update of the hold, on top of the event for the press or release.
    if (isHeld && triggerWhileHolding) OnButtonPress.Invoke();
    if (waitForCooldown && SinceDown() > cooldown) {
        waitForCooldown = false;
        ReleaseEffect();
    }
}

void TriggerButton::SetVisuals(bool pressed) {
    if (vl::SpriteRenderer* sr = spriteRenderer.get(); sr && !pressedSprite.empty())
        sr->sprite = pressed ? pressedSprite : unpressedSprite;
    // The children move only when the state changes, so repeated calls never add up.
    if (pressed == visualsPressed_) return;
    visualsPressed_ = pressed;
    if (pressDeltaForChildren == vl::Vec2{0, 0}) return;
    const vl::Vec3 d{pressDeltaForChildren.x, pressDeltaForChildren.y, 0};
    // Release takes back the same delta, so neither it nor the set of children should change while
    // the button is down.
    for (vl::Transform* child : transform()->children())
        child->SetPosition(child->position() + (pressed ? d : -d));
}

VL_REGISTER_TYPE(TriggerButton)

}  // namespace game
