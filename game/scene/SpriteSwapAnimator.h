#pragma once
// Shows a list of sprites one after another on a sprite renderer: looping or once, in order
// or shuffled, with optional random pauses between loops. Publishes 1 while playing, 0 when
// stopped, so sounds and other components can follow it.
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderComponents.h"
#include "game/scene/FrameAnimator.h"

namespace game {

class SpriteSwapAnimator : public FrameAnimator {
    VL_TYPE(SpriteSwapAnimator, FrameAnimator)
  public:
    vl::Ref<vl::SpriteRenderer> spriteRenderer;
    bool setOriginalSpriteOnStop = false;
    std::shared_ptr<const vl::Sprite> originalSprite;
    bool randomlyFlipX = false;

    static void Reflect(vl::TypeBuilder<SpriteSwapAnimator>& b);

    float fps() const {
        if (framesPerSecond >= 1) return static_cast<float>(framesPerSecond);
        if (framesPerSecond == 0) return std::numeric_limits<float>::infinity();
        return 1.0f / static_cast<float>(-framesPerSecond);
    }

    void Play();
    void Stop() override;
    void TogglePlay();
    void PlayWithDelay(float playDelay);
    void SetLoop(bool l) { loop = l; }
    bool AnimatorHasFrames() const;
    // Authoring reset: the renderer of this object and its one current sprite as the frames.
    void Reset();

    void OnEnable() override;
    void Update() override;

  protected:
    void ShowSprite(const std::shared_ptr<const vl::Sprite>& s) override;

  private:
    bool FailWithoutFrames();
    vl::SpriteRenderer* Renderer();
};

}  // namespace game
