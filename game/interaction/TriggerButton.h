#pragma once
// A push button: a pressed sprite, children that sink while it is held, click sounds and an
// optional cooldown between press and release effect. It fires its script event on press or
// on release.
#include <string>

#include "engine/core/ScriptEvent.h"
#include "game/audio/Sound.h"
#include "game/interaction/TriggerBehaviour.h"

namespace vl {
class SpriteRenderer;
}

namespace game {

class TriggerButton : public TriggerBehaviour {
    VL_TYPE(TriggerButton, TriggerBehaviour)
  public:
    vl::ScriptEvent OnButtonPress;
    bool invokeOnDown = false;
    bool triggerWhileHolding = false;
    bool hasCooldown = false;
    float cooldown = 1;
    float pressDownTime = 0;
    bool waitForCooldown = false;
    // Sprite references ("art/demo.png#Barrel"); empty keeps the sprite as it is.
    std::string pressedSprite;
    vl::Vec2 pressDeltaForChildren{0, 0};
    vl::Ref<vl::SpriteRenderer> spriteRenderer;
    std::string unpressedSprite;
    bool isHeld = false;
    Sound soundOnDown{"Click01", false};
    Sound soundOnUp{"Click02", false};

    static void Reflect(vl::TypeBuilder<TriggerButton>& b);
    void Awake() override;
    void Update() override;

    bool TriggerDown() override;
    bool TriggerUp() override;

    void CompleteCooldown() { pressDownTime = -cooldown; }
    void SetVisuals(bool pressed);
    // Whether the pressed visuals are showing (the children stand moved).
    bool visualsPressed() const { return visualsPressed_; }

  private:
    void ReleaseEffect();
    float SinceDown() const;
    bool visualsPressed_ = false;
};

}  // namespace game
