#pragma once
// The frame animator of interface images: shows a list of sprites one after another on the
// image of its object. Publishes 1 while playing, 0 when stopped.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Ui.h"
#include "game/interaction/ValueBehaviour.h"

namespace game {

class ImageSwapAnimator : public ValueBehaviour {
    VL_TYPE(ImageSwapAnimator, ValueBehaviour)
  public:
    bool playing = true;
    bool setFirstFrameOnEnable = true;
    bool emptySpriteOnStop = false;
    int framesPerSecond = 2;
    bool loop = true;
    bool randomTimeBetweenLoop = false;
    float maxTimeBetweenLoop = 2;
    bool randomTimeOffset = true;
    bool randomFrameOrder = false;
    std::vector<std::string> frames;  // sprite references; an empty entry shows nothing
    int currentFrame = 0;
    float timer = 0;
    float delay = 0.16f;
    // The image of this object, taken each time it is enabled.
    vl::Ref<vl::Image> image;

    static void Reflect(vl::TypeBuilder<ImageSwapAnimator>& b);

    void Play();
    void Stop();
    void GoToFrame(int frame);
    void NextFrame();
    void ResetToFirstFrame();
    void Empty();
    void ShuffleSprites();
    // Authoring reset: the image's current sprite as the one frame.
    void Reset();

    void OnEnable() override;
    void Update() override;

  private:
    void Show(int frame);
    void ShowSprite(const std::shared_ptr<const vl::Sprite>& s);
    std::vector<std::shared_ptr<const vl::Sprite>> sprites_;
    std::vector<std::string> resolvedFrom_;
};

}  // namespace game
