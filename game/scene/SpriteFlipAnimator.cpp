/*
 * Flips a sprite each time a timer reaches an interval. Restart turns the rate into that interval,
 * on enabling and on Play; Update then counts frame time and calls Flip. Stop and TogglePlaying
 * change only the playing flag, so toggling back on resumes the interval where it stood, while
 * Play begins a new one.
 */
#include "game/scene/SpriteFlipAnimator.h"

#include <cmath>
#include <limits>

namespace game {

void SpriteFlipAnimator::Reflect(vl::TypeBuilder<SpriteFlipAnimator>& b) {
    b.Field("playing", &SpriteFlipAnimator::playing)
        .Field("flipOverX", &SpriteFlipAnimator::flipOverX)
        .Field("flipOverY", &SpriteFlipAnimator::flipOverY)
        .Field("framesPerSecond", &SpriteFlipAnimator::framesPerSecond)
        .Field("randomStartOffset", &SpriteFlipAnimator::randomStartOffset)
        .Field("randomSpeedOffset", &SpriteFlipAnimator::randomSpeedOffset);
    b.Method("Play", &SpriteFlipAnimator::Play)
        .Method("Stop", &SpriteFlipAnimator::Stop)
        .Method("TogglePlaying", &SpriteFlipAnimator::TogglePlaying)
        .Method("Flip", &SpriteFlipAnimator::Flip);
}

void SpriteFlipAnimator::Awake() {
    spriteRenderer = GetComponent<vl::SpriteRenderer>();
}

void SpriteFlipAnimator::OnEnable() {
    Restart();
}

void SpriteFlipAnimator::Play() {
    playing = true;
    Restart();
}

void SpriteFlipAnimator::Restart() {
    vl::World* w = vl::World::Current();
    auto r = [w] { return w ? w->random.Value() : 0.0f; };
    timer = 0;
    // A rate of 0 or below has no interval; it stands still (a delay of 0 would flip every
    // frame and 1 / 0 is no number of seconds).
    float a = 0;
    // A rate of 4 gives 0.25 s, 100 gives 1 s and 250 gives 2.5 s.
    if (framesPerSecond >= 100)
        a = static_cast<float>(framesPerSecond) / 100.0f;
    else if (framesPerSecond > 0)
        a = 1.0f / static_cast<float>(framesPerSecond);
    else
        a = std::numeric_limits<float>::infinity();
    delay = a;
    // Draws of 0 to 1 scale the interval by 0.8 to 1.2, so 0.25 s becomes 0.2 to 0.3 s. The finite
    // checks matter: 0 times infinity is NaN, which fails the comparison in Update and would flip
    // every frame.
    if (randomSpeedOffset && std::isfinite(a)) delay = r() * 0.4f * a + 0.8f * a;
    if (randomStartOffset && std::isfinite(delay)) timer += r() * delay;
}

void SpriteFlipAnimator::Update() {
    if (!playing) return;
    if (timer < delay) {
        if (vl::World* w = vl::World::Current()) timer += static_cast<float>(w->time.deltaTime);
        return;
    }
    // Subtracts rather than zeroes, so the overshoot counts towards the next flip: 0.26 against
    // 0.25 leaves 0.01.
    timer -= delay;
    Flip();
}

void SpriteFlipAnimator::Flip() {
    vl::SpriteRenderer* s = spriteRenderer.get();
    if (!s) return;
    if (flipOverX) s->flipX = !s->flipX;
    if (flipOverY) s->flipY = !s->flipY;
}

VL_REGISTER_TYPE(SpriteFlipAnimator)

}  // namespace game
