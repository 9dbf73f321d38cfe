#pragma once
// What the sprite and the interface-image frame animators share: the frame list and its
// timing fields, the frames resolved to sprites, stepping and jumping between frames, and
// the shuffle whose first frame never repeats the former last one. Each animator says how a
// frame is shown and how it plays and stops.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "game/scene/ValueBehaviour.h"

namespace game {

class FrameAnimator : public ValueBehaviour {
    VL_TYPE(FrameAnimator, ValueBehaviour)
  public:
    bool playing = true;
    bool setFirstFrameOnEnable = true;
    bool emptySpriteOnStop = false;
    // Frames per second; for the sprite animator 0 or a negative n means one frame every n
    // seconds.
    int framesPerSecond = 2;
    bool loop = true;
    bool randomTimeBetweenLoop = false;
    float maxTimeBetweenLoop = 2;
    bool randomTimeOffset = true;
    bool randomFrameOrder = false;
    // Sprite references ("art/effects.png#Puff_0"); an empty entry shows nothing.
    std::vector<std::string> frames;
    int currentFrame = 0;
    float timer = 0;
    float delay = 0.16f;

    static void Reflect(vl::TypeBuilder<FrameAnimator>& b);

    virtual void Stop() = 0;
    void GoToFrame(int frame);
    void NextFrame();
    void ResetToFirstFrame() { Show(0); }
    void Empty();
    void ShuffleSprites();

  protected:
    virtual void ShowSprite(const std::shared_ptr<const vl::Sprite>& s) = 0;
    void ResolveFrames();
    void Show(int frame);
    // The frames as sprites, in step with `frames` (shuffles move both).
    std::vector<std::shared_ptr<const vl::Sprite>> sprites_;

  private:
    std::vector<std::string> resolvedFrom_;
};

}  // namespace game
