#include "game/scene/ImageSwapAnimator.h"

#include "engine/core/Log.h"
#include "game/scene/SpriteSwapAnimator.h"

namespace game {
namespace {
float Random01() {
    vl::World* w = vl::World::Current();
    return w ? w->random.Value() : 0.0f;
}
}  // namespace

void ImageSwapAnimator::Reflect(vl::TypeBuilder<ImageSwapAnimator>& b) {
    b.Field("playing", &ImageSwapAnimator::playing)
        .Field("setFirstFrameOnEnable", &ImageSwapAnimator::setFirstFrameOnEnable)
        .Field("emptySpriteOnStop", &ImageSwapAnimator::emptySpriteOnStop)
        .Field("framesPerSecond", &ImageSwapAnimator::framesPerSecond)
        .Field("loop", &ImageSwapAnimator::loop)
        .Field("randomTimeBetweenLoop", &ImageSwapAnimator::randomTimeBetweenLoop)
        .Field("maxTimeBetweenLoop", &ImageSwapAnimator::maxTimeBetweenLoop)
        .Field("randomTimeOffset", &ImageSwapAnimator::randomTimeOffset)
        .Field("randomFrameOrder", &ImageSwapAnimator::randomFrameOrder)
        .Field("frames", &ImageSwapAnimator::frames);
    b.Method("Play", &ImageSwapAnimator::Play)
        .Method("Stop", &ImageSwapAnimator::Stop)
        .Method("GoToFrame", &ImageSwapAnimator::GoToFrame)
        .Method("NextFrame", &ImageSwapAnimator::NextFrame)
        .Method("ResetToFirstFrame", &ImageSwapAnimator::ResetToFirstFrame)
        .Method("Empty", &ImageSwapAnimator::Empty)
        .Method("ShuffleSprites", &ImageSwapAnimator::ShuffleSprites)
        .Method("Reset", &ImageSwapAnimator::Reset);
}

void ImageSwapAnimator::ShowSprite(const std::shared_ptr<const vl::Sprite>& s) {
    if (vl::Image* img = image.get()) img->SetSprite(s);
}

void ImageSwapAnimator::Show(int frame) {
    ResolveFrameSprites(frames, sprites_, resolvedFrom_);
    if (frame < 0 || frame >= static_cast<int>(sprites_.size())) return;
    ShowSprite(sprites_[static_cast<size_t>(frame)]);
}

void ImageSwapAnimator::OnEnable() {
    image = GetComponent<vl::Image>();
    if (randomFrameOrder) ShuffleSprites();
    if (playing) Play();
    if (playing) {
        if (randomTimeOffset && framesPerSecond > 0)
            timer = Random01() * (1.0f / static_cast<float>(framesPerSecond));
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
    if (timer < delay) {
        if (vl::World* w = vl::World::Current()) timer += static_cast<float>(w->time.deltaTime);
        return;
    }
    const int count = static_cast<int>(frames.size());
    timer -= delay;
    currentFrame += 1;
    if (currentFrame >= count) {
        if (!loop) {
            // The value stays 1 and the last frame stays shown.
            playing = false;
            currentFrame = count > 0 ? count - 1 : 0;
        } else {
            currentFrame = 0;
            if (randomTimeBetweenLoop) timer -= Random01() * maxTimeBetweenLoop;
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

void ImageSwapAnimator::GoToFrame(int frame) {
    if (frame < 0 || frame >= static_cast<int>(frames.size())) {
        vl::Log::Error("Can't set the frame to an index that's higher than the max!", gameObject());
        return;
    }
    currentFrame = frame;
    Show(frame);
}

void ImageSwapAnimator::NextFrame() {
    if (frames.empty()) return;
    currentFrame += 1;
    if (currentFrame >= static_cast<int>(frames.size())) {
        currentFrame = 0;
        if (!loop) return;
        if (randomFrameOrder) ShuffleSprites();
    }
    Show(currentFrame);
}

void ImageSwapAnimator::ResetToFirstFrame() {
    Show(0);
}

void ImageSwapAnimator::Empty() {
    Stop();
    ShowSprite(nullptr);
}

void ImageSwapAnimator::ShuffleSprites() {
    if (frames.size() < 2) return;
    ResolveFrameSprites(frames, sprites_, resolvedFrom_);
    ShuffleFramesAvoidingRepeat(frames, sprites_);
    resolvedFrom_ = frames;
}

void ImageSwapAnimator::Reset() {
    frames.clear();
    if (vl::Image* img = GetComponent<vl::Image>()) frames.push_back(img->sprite);
}

VL_REGISTER_TYPE(ImageSwapAnimator)

}  // namespace game
