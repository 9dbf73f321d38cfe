#pragma once
// Shows a list of sprites one after another on a sprite renderer: looping or once, in order
// or shuffled, with optional random pauses between loops. Publishes 1 while playing, 0 when
// stopped, so sounds and other components can follow it.
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderComponents.h"
#include "game/interaction/ValueBehaviour.h"

namespace game {

// Frame lists shared by the sprite and image animators: sprite references resolved in step
// with their sprites, and the shuffle whose first frame never repeats the former last one.
void ResolveFrameSprites(const std::vector<std::string>& frames,
                         std::vector<std::shared_ptr<const vl::Sprite>>& sprites,
                         std::vector<std::string>& resolvedFrom);
void ShuffleFramesAvoidingRepeat(std::vector<std::string>& frames,
                                 std::vector<std::shared_ptr<const vl::Sprite>>& sprites);

class SpriteSwapAnimator : public ValueBehaviour {
    VL_TYPE(SpriteSwapAnimator, ValueBehaviour)
  public:
    vl::Ref<vl::SpriteRenderer> spriteRenderer;
    bool playing = true;
    bool setFirstFrameOnEnable = true;
    bool setOriginalSpriteOnStop = false;
    std::shared_ptr<const vl::Sprite> originalSprite;
    bool emptySpriteOnStop = false;
    // Frames per second; 0 or a negative n means one frame every n seconds.
    int framesPerSecond = 2;
    bool loop = true;
    bool randomTimeBetweenLoop = false;
    float maxTimeBetweenLoop = 2;
    bool randomTimeOffset = true;
    bool randomFrameOrder = false;
    bool randomlyFlipX = false;
    // Sprite references ("art/effects.png#Puff_0"); an empty entry shows nothing.
    std::vector<std::string> frames;
    int currentFrame = 0;
    float timer = 0;
    float delay = 0.16f;

    static void Reflect(vl::TypeBuilder<SpriteSwapAnimator>& b);

    float fps() const {
        if (framesPerSecond >= 1) return static_cast<float>(framesPerSecond);
        if (framesPerSecond == 0) return std::numeric_limits<float>::infinity();
        return 1.0f / static_cast<float>(-framesPerSecond);
    }

    void Play();
    void Stop();
    void TogglePlay();
    void PlayWithDelay(float playDelay);
    void GoToFrame(int frame);
    void NextFrame();
    void ResetToFirstFrame();
    void Empty();
    void SetLoop(bool l) { loop = l; }
    void ShuffleSprites();
    bool AnimatorHasFrames() const;
    // Authoring reset: the renderer of this object and its one current sprite as the frames.
    void Reset();

    void OnEnable() override;
    void Update() override;

  private:
    void ResolveFrames();
    void Show(int frame);
    void ShowSprite(const std::shared_ptr<const vl::Sprite>& s);
    bool FailWithoutFrames();
    vl::SpriteRenderer* Renderer();
    // The frames as sprites, in step with `frames` (shuffles move both).
    std::vector<std::shared_ptr<const vl::Sprite>> sprites_;
    std::vector<std::string> resolvedFrom_;
};

}  // namespace game
