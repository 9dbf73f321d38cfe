#pragma once
// Animates a sprite by mirroring it at intervals (a flag waving, a fish turning).
#include "engine/render/RenderComponents.h"

namespace game {

class SpriteFlipAnimator : public vl::Behaviour {
    VL_TYPE(SpriteFlipAnimator, vl::Behaviour)
  public:
    bool playing = true;
    bool flipOverX = true;
    bool flipOverY = false;
    // Flips per second below 100; from 100 on, the interval in hundredths of a second.
    int framesPerSecond = 4;
    bool randomStartOffset = true;
    bool randomSpeedOffset = true;
    float timer = 0;
    float delay = 1;
    vl::Ref<vl::SpriteRenderer> spriteRenderer;

    static void Reflect(vl::TypeBuilder<SpriteFlipAnimator>& b);

    void Play();
    void Stop() { playing = false; }
    void TogglePlaying() { playing = !playing; }
    void Flip();

    void Awake() override;
    void OnEnable() override;
    void Update() override;

  private:
    void Restart();
};

}  // namespace game
