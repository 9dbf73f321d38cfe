/*
 * Keeps a list of frame names and the sprites loaded for them, and steps, jumps or shuffles
 * through it. Showing a frame first resolves the names, then hands the sprite to the subclass
 * through ShowSprite. frames and sprites_ must keep the same order, which the shuffle ensures by
 * swapping both.
 */
#include "game/scene/FrameAnimator.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/render/RenderComponents.h"
#include "game/tools/ListTools.h"

namespace game {

void FrameAnimator::Reflect(vl::TypeBuilder<FrameAnimator>& b) {
    b.Field("playing", &FrameAnimator::playing)
        .Field("setFirstFrameOnEnable", &FrameAnimator::setFirstFrameOnEnable)
        .Field("emptySpriteOnStop", &FrameAnimator::emptySpriteOnStop)
        .Field("framesPerSecond", &FrameAnimator::framesPerSecond)
        .Field("loop", &FrameAnimator::loop)
        .Field("randomTimeBetweenLoop", &FrameAnimator::randomTimeBetweenLoop)
        .Field("maxTimeBetweenLoop", &FrameAnimator::maxTimeBetweenLoop)
        .Field("randomTimeOffset", &FrameAnimator::randomTimeOffset)
        .Field("randomFrameOrder", &FrameAnimator::randomFrameOrder)
        .Field("frames", &FrameAnimator::frames);
    b.Method("Stop", &FrameAnimator::Stop)
        .Method("GoToFrame", &FrameAnimator::GoToFrame)
        .Method("NextFrame", &FrameAnimator::NextFrame)
        .Method("ResetToFirstFrame", &FrameAnimator::ResetToFirstFrame)
        .Method("Empty", &FrameAnimator::Empty)
        .Method("ShuffleSprites", &FrameAnimator::ShuffleSprites);
}

void FrameAnimator::ResolveFrames() {
    // Compares names with those last loaded, so editing frames at run time triggers a reload while
    // an unchanged list costs only the comparison.
    if (resolvedFrom_ == frames && sprites_.size() == frames.size()) return;
    sprites_.clear();
    sprites_.reserve(frames.size());
    for (const auto& f : frames)
        sprites_.push_back(f.empty() ? nullptr : vl::Graphics::Assets().GetSprite(f));
    resolvedFrom_ = frames;
}

void FrameAnimator::Show(int frame) {
    ResolveFrames();
    // An index out of range, as with frame 0 of an empty list, leaves the picture unchanged.
    if (frame < 0 || frame >= static_cast<int>(sprites_.size())) return;
    ShowSprite(sprites_[static_cast<size_t>(frame)]);
}

void FrameAnimator::GoToFrame(int frame) {
    if (frame < 0 || frame >= static_cast<int>(frames.size())) {
        vl::Log::Error("Can't set the frame to an index that's higher than the max!", gameObject());
        return;
    }
    currentFrame = frame;
    Show(frame);
}

void FrameAnimator::NextFrame() {
    if (frames.empty()) return;
    currentFrame += 1;
    if (currentFrame >= static_cast<int>(frames.size())) {
        currentFrame = 0;
        // Without looping the index returns to 0 but nothing is drawn, so the last frame stays
        // visible.
        if (!loop) return;
        if (randomFrameOrder) ShuffleSprites();
    }
    Show(currentFrame);
}

void FrameAnimator::Empty() {
    Stop();
    // Comes after Stop, whose subclass version may leave the last frame showing.
    ShowSprite(nullptr);
}

void FrameAnimator::ShuffleSprites() {
    const int count = static_cast<int>(frames.size());
    if (count < 2) return;
    // Sprites must match frames before the swaps below, since both lists are indexed alike.
    ResolveFrames();
    const std::string formerLast = frames.back();
    bool allSame = true;
    for (const auto& f : frames) allSame = allSame && f == formerLast;
    // With identical names no order could start with a different frame, and the passes below would
    // run to their cap.
    if (allSame) return;
    vl::Random& random = game::ListTools::Generator();
    // Passes repeat until the first frame differs from the one shown last, so the loop
    // boundary never shows one frame twice; the cap only guards against a broken generator.
    for (int pass = 0; pass < 1000; ++pass) {
        for (int i = 0; i < count; ++i) {
            int j = random.Range(i, count - i);
            // An index outside the list becomes i, which swaps the entry with itself.
            if (j < 0 || j >= count) j = i;
            std::swap(frames[static_cast<size_t>(i)], frames[static_cast<size_t>(j)]);
            std::swap(sprites_[static_cast<size_t>(i)], sprites_[static_cast<size_t>(j)]);
        }
        if (frames.front() != formerLast) break;
    }
    // Marks the new order as already resolved; otherwise the next Show would load every sprite
    // again.
    resolvedFrom_ = frames;
}

VL_REGISTER_TYPE(FrameAnimator)

}  // namespace game
