#include "game/scene/SpriteSwapAnimator.h"

#include <utility>

#include "engine/core/Log.h"
#include "game/tools/ListTools.h"

namespace game {
namespace {

float Random01() {
    vl::World* w = vl::World::Current();
    return w ? w->random.Value() : 0.0f;
}

}  // namespace

void SpriteSwapAnimator::Reflect(vl::TypeBuilder<SpriteSwapAnimator>& b) {
    b.Field("spriteRenderer", &SpriteSwapAnimator::spriteRenderer)
        .Field("playing", &SpriteSwapAnimator::playing)
        .Field("setFirstFrameOnEnable", &SpriteSwapAnimator::setFirstFrameOnEnable)
        .Field("setOriginalSpriteOnStop", &SpriteSwapAnimator::setOriginalSpriteOnStop)
        .Field("emptySpriteOnStop", &SpriteSwapAnimator::emptySpriteOnStop)
        .Field("framesPerSecond", &SpriteSwapAnimator::framesPerSecond)
        .Field("loop", &SpriteSwapAnimator::loop)
        .Field("randomTimeBetweenLoop", &SpriteSwapAnimator::randomTimeBetweenLoop)
        .Field("maxTimeBetweenLoop", &SpriteSwapAnimator::maxTimeBetweenLoop)
        .Field("randomTimeOffset", &SpriteSwapAnimator::randomTimeOffset)
        .Field("randomFrameOrder", &SpriteSwapAnimator::randomFrameOrder)
        .Field("randomlyFlipX", &SpriteSwapAnimator::randomlyFlipX)
        .Field("frames", &SpriteSwapAnimator::frames);
    b.Method("Play", &SpriteSwapAnimator::Play)
        .Method("Stop", &SpriteSwapAnimator::Stop)
        .Method("TogglePlay", &SpriteSwapAnimator::TogglePlay)
        .Method("PlayWithDelay", &SpriteSwapAnimator::PlayWithDelay)
        .Method("GoToFrame", &SpriteSwapAnimator::GoToFrame)
        .Method("NextFrame", &SpriteSwapAnimator::NextFrame)
        .Method("ResetToFirstFrame", &SpriteSwapAnimator::ResetToFirstFrame)
        .Method("Empty", &SpriteSwapAnimator::Empty)
        .Method("SetLoop", &SpriteSwapAnimator::SetLoop)
        .Method("ShuffleSprites", &SpriteSwapAnimator::ShuffleSprites)
        .Method("Reset", &SpriteSwapAnimator::Reset);
}

bool SpriteSwapAnimator::AnimatorHasFrames() const {
    for (const auto& f : frames)
        if (!f.empty()) return true;
    return false;
}

vl::SpriteRenderer* SpriteSwapAnimator::Renderer() {
    if (!spriteRenderer) spriteRenderer = GetComponent<vl::SpriteRenderer>();
    return spriteRenderer.get();
}

void SpriteSwapAnimator::ResolveFrames() {
    ResolveFrameSprites(frames, sprites_, resolvedFrom_);
}

void SpriteSwapAnimator::ShowSprite(const std::shared_ptr<const vl::Sprite>& s) {
    if (vl::SpriteRenderer* r = Renderer()) r->SetSprite(s);
}

void SpriteSwapAnimator::Show(int frame) {
    ResolveFrames();
    if (frame < 0 || frame >= static_cast<int>(sprites_.size())) return;
    ShowSprite(sprites_[static_cast<size_t>(frame)]);
}

bool SpriteSwapAnimator::FailWithoutFrames() {
    if (AnimatorHasFrames()) return false;
    vl::Log::Info("Empty spritesheet animator here!", gameObject());
    SetEnabled(false);
    return true;
}

void SpriteSwapAnimator::OnEnable() {
    if (FailWithoutFrames()) return;
    ResolveFrames();
    vl::SpriteRenderer* r = Renderer();
    if (setOriginalSpriteOnStop && r) originalSprite = r->currentSprite();
    if (randomFrameOrder) ShuffleSprites();
    if (playing) {
        Play();
        if (playing) return;
    }
    if (setFirstFrameOnEnable) Show(currentFrame);
}

void SpriteSwapAnimator::Play() {
    if (FailWithoutFrames()) return;
    ResolveFrames();
    // 1 / fps, written so a zero rate gives a delay of 0 rather than 1 / inf.
    delay = framesPerSecond >= 1 ? 1.0f / static_cast<float>(framesPerSecond)
                                 : static_cast<float>(-framesPerSecond);
    timer = randomTimeOffset ? Random01() * delay : 0.0f;
    currentFrame = 0;
    SetCurrentValue(1);
    playing = true;
    if (setOriginalSpriteOnStop && sprites_.size() > 1 && sprites_[0] == originalSprite)
        currentFrame = 1;
    Show(currentFrame);
}

void SpriteSwapAnimator::Update() {
    if (!playing) return;
    if (timer < delay) {
        if (vl::World* w = vl::World::Current()) timer += static_cast<float>(w->time.deltaTime);
        return;
    }
    const int count = static_cast<int>(frames.size());
    timer -= delay;
    currentFrame += 1;
    if (currentFrame >= count) {
        if (randomFrameOrder) ShuffleSprites();
        if (!loop) {
            currentFrame = count > 0 ? count - 1 : 0;
            Stop();
            return;
        }
        currentFrame = 0;
        if (randomTimeBetweenLoop) timer -= Random01() * maxTimeBetweenLoop;
    }
    Show(currentFrame);
    if (randomlyFlipX)
        if (vl::SpriteRenderer* r = Renderer()) r->flipX = Random01() > 0.5f;
}

void SpriteSwapAnimator::Stop() {
    playing = false;
    SetCurrentValue(0);
    if (setOriginalSpriteOnStop)
        ShowSprite(originalSprite);
    else if (emptySpriteOnStop)
        ShowSprite(nullptr);
    else
        Show(currentFrame);
}

void SpriteSwapAnimator::TogglePlay() {
    if (playing)
        Stop();
    else
        Play();
}

void SpriteSwapAnimator::PlayWithDelay(float playDelay) {
    Play();
    timer = -playDelay;
}

void SpriteSwapAnimator::GoToFrame(int frame) {
    if (frame < 0 || frame >= static_cast<int>(frames.size())) {
        vl::Log::Error("Can't set the frame to an index that's higher than the max!", gameObject());
        return;
    }
    currentFrame = frame;
    Show(frame);
}

void SpriteSwapAnimator::NextFrame() {
    if (frames.empty()) return;
    currentFrame += 1;
    if (currentFrame >= static_cast<int>(frames.size())) {
        currentFrame = 0;
        if (!loop) return;
        if (randomFrameOrder) ShuffleSprites();
    }
    Show(currentFrame);
}

void SpriteSwapAnimator::ResetToFirstFrame() {
    Show(0);
}

void SpriteSwapAnimator::Empty() {
    Stop();
    ShowSprite(nullptr);
}

void ShuffleFramesAvoidingRepeat(std::vector<std::string>& frames,
                                 std::vector<std::shared_ptr<const vl::Sprite>>& sprites) {
    const int count = static_cast<int>(frames.size());
    if (count < 2 || sprites.size() != frames.size()) return;
    const std::string formerLast = frames.back();
    bool allSame = true;
    for (const auto& f : frames) allSame = allSame && f == formerLast;
    if (allSame) return;
    vl::Random& random = vl::game::ListTools::Generator();
    // Passes repeat until the first frame differs from the one shown last, so the loop
    // boundary never shows one frame twice; the cap only guards against a broken generator.
    for (int pass = 0; pass < 1000; ++pass) {
        for (int i = 0; i < count; ++i) {
            int j = random.Range(i, count - i);
            if (j < 0 || j >= count) j = i;
            std::swap(frames[static_cast<size_t>(i)], frames[static_cast<size_t>(j)]);
            std::swap(sprites[static_cast<size_t>(i)], sprites[static_cast<size_t>(j)]);
        }
        if (frames.front() != formerLast) break;
    }
}

void ResolveFrameSprites(const std::vector<std::string>& frames,
                         std::vector<std::shared_ptr<const vl::Sprite>>& sprites,
                         std::vector<std::string>& resolvedFrom) {
    if (resolvedFrom == frames && sprites.size() == frames.size()) return;
    sprites.clear();
    sprites.reserve(frames.size());
    for (const auto& f : frames)
        sprites.push_back(f.empty() ? nullptr : vl::Graphics::Assets().GetSprite(f));
    resolvedFrom = frames;
}

void SpriteSwapAnimator::ShuffleSprites() {
    if (frames.size() < 2) return;
    ResolveFrames();
    ShuffleFramesAvoidingRepeat(frames, sprites_);
    resolvedFrom_ = frames;
}

void SpriteSwapAnimator::Reset() {
    spriteRenderer = GetComponent<vl::SpriteRenderer>();
    frames.clear();
    if (spriteRenderer) frames.push_back(spriteRenderer->sprite);
}

VL_REGISTER_TYPE(SpriteSwapAnimator)

}  // namespace game
