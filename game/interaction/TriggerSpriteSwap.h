#pragma once
// Quick-tap triggers that flip through drawings on a sprite renderer, or start and stop frame
// animators. Each publishes where it stands as its value.
#include <string>
#include <vector>

#include "engine/core/ScriptEvent.h"
#include "game/interaction/TriggerBehaviour.h"

namespace vl {
class SpriteRenderer;
}

namespace game {

class SpriteSwapAnimator;

class TriggerSpriteSwap : public TriggerBehaviour {
    VL_TYPE(TriggerSpriteSwap, TriggerBehaviour)
  public:
    vl::Ref<vl::SpriteRenderer> spriteRenderer;
    // Sprite references ("art/demo.png#Barrel"), in order.
    std::vector<std::string> sprites;
    bool loop = true;
    bool randomSpriteOrder = false;
    int currentSpriteId = 0;
    vl::ScriptEvent onEnd;
    bool onEndActivated = false;

    static void Reflect(vl::TypeBuilder<TriggerSpriteSwap>& b);
    void Awake() override;

    // True when the drawing changed; false past the end without loop or with no drawings.
    bool TriggerQuickTap() override;
    void Trigger() { TriggerQuickTap(); }
    void ResetToFirstFrame();
    void ShuffleSprites();

  private:
    void Show(int index);
    vl::Routine FireOnEndAtEndOfFrame();
};

class TriggerSpriteSwapAnimator : public TriggerBehaviour {
    VL_TYPE(TriggerSpriteSwapAnimator, TriggerBehaviour)
  public:
    std::vector<vl::Ref<SpriteSwapAnimator>> animators;
    bool triggerMultipleTimes = true;
    bool onlyTriggerWhenStopped = false;
    bool triggered = false;
    vl::ScriptEvent onAnimatorStart;
    vl::ScriptEvent onAnimatorStopped;

    static void Reflect(vl::TypeBuilder<TriggerSpriteSwapAnimator>& b);
    bool TriggerQuickTap() override;
};

}  // namespace game
