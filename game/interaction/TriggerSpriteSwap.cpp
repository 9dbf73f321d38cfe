/*
 * Steps through a list of drawings, or starts and stops a set of animators, one move per quick
 * tap. The first class keeps its place in currentSpriteId: a tap advances it, Show puts that
 * drawing on the renderer, and the value becomes its fraction of the way through the list. The
 * event for reaching the last drawing is put off to the end of the frame. The second class keeps
 * no index and acts on what each animator is doing at the moment of the tap.
 */
#include "game/interaction/TriggerSpriteSwap.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/render/RenderComponents.h"
#include "game/scene/SpriteSwapAnimator.h"
#include "game/tools/ListTools.h"

namespace game {

void TriggerSpriteSwap::Reflect(vl::TypeBuilder<TriggerSpriteSwap>& b) {
    b.Field("spriteRenderer", &TriggerSpriteSwap::spriteRenderer)
        .Field("sprites", &TriggerSpriteSwap::sprites)
        .Field("loop", &TriggerSpriteSwap::loop)
        .Field("randomSpriteOrder", &TriggerSpriteSwap::randomSpriteOrder)
        .Field("onEnd", &TriggerSpriteSwap::onEnd);
    b.Method("Trigger", &TriggerSpriteSwap::Trigger)
        .Method("ResetToFirstFrame", &TriggerSpriteSwap::ResetToFirstFrame)
        .Method("ShuffleSprites", &TriggerSpriteSwap::ShuffleSprites);
}

// Looks for a renderer in order: the assigned one, one on this object, then one on the first child
// with the generated name. If none is found, taps still advance the index and value, but nothing
// is drawn.
void TriggerSpriteSwap::Awake() {
    if (!spriteRenderer) spriteRenderer = GetComponent<vl::SpriteRenderer>();
    if (!spriteRenderer) {
        for (vl::Transform* child : transform()->children()) {
            if (child->gameObject()->name() != "Generated-SpriteRenderer") continue;
            spriteRenderer = child->gameObject()->GetComponent<vl::SpriteRenderer>();
            break;
        }
    }
    if (!spriteRenderer)
        vl::Log::Warning("Missing SpriteRenderer for this TriggerSpriteSwap", gameObject());
    if (randomSpriteOrder) ShuffleSprites();
}

void TriggerSpriteSwap::ShuffleSprites() {
    // Each index swaps with one drawn from [i, n - i); past the middle that range is empty
    // and the generator answers its lower end, so the second half mostly stays in place.
    const int n = static_cast<int>(sprites.size());
    vl::Random& random = ListTools::Generator();
    for (int i = 0; i < n; ++i) {
        int j = random.Range(i, n - i);
        // An index outside the list falls back to i, which makes the swap below do nothing.
        if (j < 0 || j >= n) j = i;
        std::swap(sprites[static_cast<size_t>(i)], sprites[static_cast<size_t>(j)]);
    }
}

bool TriggerSpriteSwap::TriggerQuickTap() {
    const int n = static_cast<int>(sprites.size());
    // Nothing to flip through: no index to show, no reaction.
    if (n == 0) return false;
    // Counts up before showing, so the first tap shows the second drawing; the first is expected
    // to be on screen already. With three drawings and loop set, taps show 1, 2, 0.
    const int k = ++currentSpriteId;
    if (loop) {
        if (k == n - 1) StartRoutine(FireOnEndAtEndOfFrame());
        if (k >= n) {
            currentSpriteId = 0;
            // Reshuffled on each wrap, so the next round can run in a different order.
            if (randomSpriteOrder) ShuffleSprites();
        }
    } else {
        // Fires once on reaching the last drawing, and not again until ResetToFirstFrame clears
        // the flag.
        if (k == n - 1 && !onEndActivated) {
            onEndActivated = true;
            StartRoutine(FireOnEndAtEndOfFrame());
        }
        // Past the end the index keeps counting but is not used, so the last drawing and its value
        // stay.
        if (k >= n) return false;
    }
    // With five drawings, index 1 gives the value 0.25 and index 4 gives 1.
    Show(currentSpriteId);
    // One drawing gives 0 / 0: consumers get a value that is not a number, as documented.
    SetCurrentValue(static_cast<float>(currentSpriteId) / static_cast<float>(n - 1));
    return true;
}

// Goes back to the first drawing of the current order, without undoing a shuffle, and lets onEnd
// fire again when loop is off.
void TriggerSpriteSwap::ResetToFirstFrame() {
    currentSpriteId = 0;
    if (!sprites.empty()) Show(0);
    onEndActivated = false;
    SetCurrentValue(0);
}

// The index is not checked here; callers must keep it within the list.
void TriggerSpriteSwap::Show(int index) {
    vl::SpriteRenderer* sr = spriteRenderer.get();
    if (!sr) return;
    sr->sprite = sprites[static_cast<size_t>(index)];
}

vl::Routine TriggerSpriteSwap::FireOnEndAtEndOfFrame() {
    // By the end of the frame the tap has shown its drawing and set its value, so onEnd listeners
    // find both up to date.
    co_await vl::WaitEndOfFrame{};
    onEnd.Invoke();
}

void TriggerSpriteSwapAnimator::Reflect(vl::TypeBuilder<TriggerSpriteSwapAnimator>& b) {
    b.Field("animators", &TriggerSpriteSwapAnimator::animators)
        .Field("triggerMultipleTimes", &TriggerSpriteSwapAnimator::triggerMultipleTimes)
        .Field("onlyTriggerWhenStopped", &TriggerSpriteSwapAnimator::onlyTriggerWhenStopped)
        .Field("onAnimatorStart", &TriggerSpriteSwapAnimator::onAnimatorStart)
        .Field("onAnimatorStopped", &TriggerSpriteSwapAnimator::onAnimatorStopped);
}

// Each animator flips by its own state, so one tap can stop some and start others. The value then
// reflects the last one handled.
bool TriggerSpriteSwapAnimator::TriggerQuickTap() {
    if (!triggerMultipleTimes && triggered) return false;
    bool any = false;
    for (const auto& ref : animators) {
        SpriteSwapAnimator* a = ref.get();
        if (!a) continue;
        if (a->playing) {
            // A skipped animator doesn't count as a reaction; if all are playing, the tap answers
            // false and triggered stays as it was.
            if (onlyTriggerWhenStopped) continue;
            a->Stop();
            onAnimatorStopped.Invoke();
            SetCurrentValue(0);
        } else {
            // Start listeners run before the animator plays, whereas stop listeners run after it
            // has stopped.
            onAnimatorStart.Invoke();
            a->Play();
            SetCurrentValue(1);
        }
        triggered = true;
        any = true;
    }
    return any;
}

VL_REGISTER_TYPE(TriggerSpriteSwap)
VL_REGISTER_TYPE(TriggerSpriteSwapAnimator)

}  // namespace game
