/*
 * Steps a sprite renderer through a list of frames on a timer. OnEnable resolves the frames,
 * remembers the original sprite and, if playing is set, hands over to Play, which works out the
 * delay and shows the first frame. Update then advances at most one frame per call until a run
 * without looping ends in Stop. The timer may be negative, which is how both kinds of pause are
 * made.
 */
#include "game/scene/SpriteSwapAnimator.h"

#include <utility>

#include "engine/core/Log.h"
#include "game/tools/FrameTools.h"
#include "game/tools/ListTools.h"

namespace game {
namespace {}  // namespace

void SpriteSwapAnimator::Reflect(vl::TypeBuilder<SpriteSwapAnimator>& b) {
    b.Field("spriteRenderer", &SpriteSwapAnimator::spriteRenderer)
        .Field("setOriginalSpriteOnStop", &SpriteSwapAnimator::setOriginalSpriteOnStop)
        .Field("randomlyFlipX", &SpriteSwapAnimator::randomlyFlipX);
    b.Method("Play", &SpriteSwapAnimator::Play)
        .Method("TogglePlay", &SpriteSwapAnimator::TogglePlay)
        .Method("PlayWithDelay", &SpriteSwapAnimator::PlayWithDelay)
        .Method("SetLoop", &SpriteSwapAnimator::SetLoop)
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

void SpriteSwapAnimator::ShowSprite(const std::shared_ptr<const vl::Sprite>& s) {
    if (vl::SpriteRenderer* r = Renderer()) r->SetSprite(s);
}

// A check with a side effect: without a usable frame it also disables the component. Callers must
// return at once when it yields true.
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
    // Has to be read before Play or Show puts a frame on the renderer, or Stop would restore a
    // frame instead of the original.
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
    // A rate of 4 gives a delay of 0.25 s and a rate of -3 gives 3 s. The random offset starts the
    // timer part of the way in, which shortens the first frame.
    timer = randomTimeOffset ? FrameTools::Random01() * delay : 0.0f;
    currentFrame = 0;
    SetCurrentValue(1);
    playing = true;
    // The renderer normally shows the original already, so starting on an identical first frame
    // would look like a late start; the second frame is used instead.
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
            // Steps back onto the last frame before Stop, which may show currentFrame and needs a
            // valid index.
            currentFrame = count > 0 ? count - 1 : 0;
            Stop();
            return;
        }
        currentFrame = 0;
        // A negative timer holds frame 0 for longer: with a delay of 0.25 s and a pause of 2 s,
        // the next change comes after about 2.25 s.
        if (randomTimeBetweenLoop) timer -= FrameTools::Random01() * maxTimeBetweenLoop;
    }
    Show(currentFrame);
    if (randomlyFlipX)
        if (vl::SpriteRenderer* r = Renderer()) r->flipX = FrameTools::Random01() > 0.5f;
}

void SpriteSwapAnimator::Stop() {
    playing = false;
    SetCurrentValue(0);
    // The original sprite takes precedence over the empty one; with neither option set, the
    // current frame stays visible.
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
    // Must follow Play, which sets the timer itself. The first frame shows at once; the delay only
    // postpones the change to the next one, and it replaces any random offset.
    timer = -playDelay;
}

void SpriteSwapAnimator::Reset() {
    spriteRenderer = GetComponent<vl::SpriteRenderer>();
    frames.clear();
    if (spriteRenderer) frames.push_back(spriteRenderer->sprite);
}

VL_REGISTER_TYPE(SpriteSwapAnimator)

}  // namespace game
