#pragma once
// The frame animator of interface images: shows a list of sprites one after another on the
// image of its object. Publishes 1 while playing, 0 when stopped.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Widgets.h"
#include "game/scene/FrameAnimator.h"

namespace game {

class ImageSwapAnimator : public FrameAnimator {
    VL_TYPE(ImageSwapAnimator, FrameAnimator)
  public:
    // The image of this object, taken each time it is enabled.
    vl::Ref<vl::Image> image;

    static void Reflect(vl::TypeBuilder<ImageSwapAnimator>& b);

    void Play();
    void Stop() override;
    // Authoring reset: the image's current sprite as the one frame.
    void Reset();

    void OnEnable() override;
    void Update() override;

  protected:
    void ShowSprite(const std::shared_ptr<const vl::Sprite>& s) override;
};

}  // namespace game
