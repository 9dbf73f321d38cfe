/*
 * Plays a list of sprites on an interface image at a fixed rate. Play resets the timer, shows the
 * first frame and sets the current value to 1; Update then advances by at most one frame per call,
 * and Stop sets the value to 0.
 */
#include "game/scene/ImageSwapAnimator.h"

#include "engine/core/Log.h"
#include "game/tools/FrameTools.h"

namespace game {
namespace {}  // namespace

void ImageSwapAnimator::Reflect(vl::TypeBuilder<ImageSwapAnimator>& b) {
    b.Method("Play", &ImageSwapAnimator::Play).Method("Reset", &ImageSwapAnimator::Reset);
}

void ImageSwapAnimator::ShowSprite(const std::shared_ptr<const vl::Sprite>& s) {
    if (vl::Image* img = image.get()) img->SetSprite(s);
}

void ImageSwapAnimator::OnEnable() {
    image = GetComponent<vl::Image>();
    // Shuffled before Play, so the first frame shown already belongs to the new order.
    if (randomFrameOrder) ShuffleSprites();
    if (playing) Play();
    if (playing) {
        // Must follow Play, which zeroes the timer. At 4 frames per second a draw of 0.5 starts it
        // at 0.125 of the 0.25 second delay.
        if (randomTimeOffset && framesPerSecond > 0)
            timer = FrameTools::Random01() * (1.0f / static_cast<float>(framesPerSecond));
    } else if (setFirstFrameOnEnable) {
        Show(currentFrame);
    }
}

void ImageSwapAnimator::Play() {
    if (frames.empty()) {
        vl::Log::Info("Empty spritesheet animator here!", gameObject());
        SetEnabled(false);
        return;
    }
    // 1 / fps as is; a rate of 0 or below gives a delay of 0 rather than an infinity.
    delay = framesPerSecond > 0 ? 1.0f / static_cast<float>(framesPerSecond) : 0.0f;
    timer = 0;
    currentFrame = 0;
    playing = true;
    SetCurrentValue(1);
    Show(currentFrame);
}

void ImageSwapAnimator::Update() {
    if (!playing) return;
    // With a delay of 0, a timer at 0 steps on every Update.
    if (timer < delay) {
        if (vl::World* w = vl::World::Current()) timer += static_cast<float>(w->time.deltaTime);
        return;
    }
    const int count = static_cast<int>(frames.size());
    // Subtracting keeps the overshoot, so uneven frame times do not slow the average rate.
    timer -= delay;
    currentFrame += 1;
    if (currentFrame >= count) {
        if (!loop) {
            // The value stays 1 and the last frame stays shown.
            playing = false;
            currentFrame = count > 0 ? count - 1 : 0;
        } else {
            currentFrame = 0;
            // A negative timer lengthens the first frame of the next round: a draw of 0.5 with a
            // maximum of 2 adds one second.
            if (randomTimeBetweenLoop) timer -= FrameTools::Random01() * maxTimeBetweenLoop;
        }
        if (randomFrameOrder) ShuffleSprites();
    }
    Show(currentFrame);
}

void ImageSwapAnimator::Stop() {
    playing = false;
    SetCurrentValue(0);
    if (emptySpriteOnStop) ShowSprite(nullptr);
}

void ImageSwapAnimator::Reset() {
    frames.clear();
    if (vl::Image* img = GetComponent<vl::Image>()) frames.push_back(img->sprite);
}

VL_REGISTER_TYPE(ImageSwapAnimator)

}  // namespace game
