/*
 * Swaps the animations of a group of characters on taps and can put their own back. Start records
 * each character's animation and arms, SetNextAnimation moves currentState on, and SetAnimation or
 * SetOriginalAnimation carries the new state out. A currentState of -1 stands for the original
 * animations. The lists characters and originalCharacterState are matched by index, so their order
 * must stay the same after Start.
 */
#include "game/interaction/TriggerCharacterAnimation.h"

#include "engine/core/Log.h"
#include "game/scene/CharacterRandomizer.h"
#include "game/tools/FrameTools.h"

namespace game {

namespace {
// A whole number in [0, n) from the world's random source; n > 0.
size_t DrawIndex(size_t n) {
    const auto i = static_cast<size_t>(FrameTools::Random01() * static_cast<float>(n));
    // Guards against a product that reaches n. Normally the fraction is cut off: n = 4 and a draw
    // of 0.6 give 2.4, so index 2.
    return i < n ? i : n - 1;
}
}  // namespace

Character::ArmCurve TriggerCharacterAnimation::ReplacementAnimation::armCurve() {
    // Looked up on first use and then kept, so a later change of animationName does not change the
    // curve.
    if (!animationFound) {
        _armCurve = Character::GetArmCurveForAnimationName(animationName);
        animationFound = true;
    }
    return _armCurve;
}

void TriggerCharacterAnimation::ReplacementAnimation::Reflect(
    vl::StructBuilder<ReplacementAnimation>& b) {
    b.Field("animationName", &ReplacementAnimation::animationName)
        .Field("replacementArms", &ReplacementAnimation::replacementArms);
}

void TriggerCharacterAnimation::Reflect(vl::TypeBuilder<TriggerCharacterAnimation>& b) {
    b.Field("characters", &TriggerCharacterAnimation::characters)
        .Field("loop", &TriggerCharacterAnimation::loop)
        .Field("animationsAreASequence", &TriggerCharacterAnimation::animationsAreASequence)
        .Field("animations", &TriggerCharacterAnimation::animations)
        .Field("onAnimationSwap", &TriggerCharacterAnimation::onAnimationSwap);
    b.Method("SetNextAnimation", &TriggerCharacterAnimation::SetNextAnimation)
        .Method("SetAnimation", &TriggerCharacterAnimation::SetAnimation)
        .Method("SetOriginalAnimation", &TriggerCharacterAnimation::SetOriginalAnimation);
}

void TriggerCharacterAnimation::Start() {
    bool filledIn = !animations.empty();
    // A single entry named "None" is enough to switch the whole trigger off, before any state is
    // recorded.
    for (const ReplacementAnimation& r : animations)
        if (r.animationName == "None") filledIn = false;
    if (!filledIn) {
        vl::Log::Warning("This character animation trigger hasn't been filled in properly.",
                         gameObject());
        SetEnabled(false);
        return;
    }
    // One entry per character, also for empty references, so that index i means the same character
    // in both lists.
    originalCharacterState.assign(characters.size(), {});
    for (size_t i = 0; i < characters.size(); ++i) {
        const Character* c = characters[i].get();
        if (!c) continue;
        CharacterAnimationState& s = originalCharacterState[i];
        const vl::Animator* a = c->animator ? c->animator.get() : c->GetComponent<vl::Animator>();
        s.animatorEnabled = a && a->enabled();
        s.animation = c->currentAnimation;
        s.shownArmCurve = c->currentArmCurve;
        if (c->armL) s.leftArm = c->armL->sprite.str();
        if (c->armR) s.rightArm = c->armR->sprite.str();
    }
}

bool TriggerCharacterAnimation::TriggerQuickTap() {
    if (!loop) {
        const int count = static_cast<int>(animations.size());
        // Without loop, a sequence of 3 is refused once currentState is 2, its last index. In
        // random mode a single replacement is all there is.
        if (animationsAreASequence ? currentState >= count - 1 : currentState >= 0) return false;
    }
    SetNextAnimation();
    return true;
}

void TriggerCharacterAnimation::SetNextAnimation() {
    if (animations.empty()) return;
    const int count = static_cast<int>(animations.size());
    int k = currentState + 1;
    if (animationsAreASequence) {
        // Past the last animation the sequence returns to the originals. From -1 with 3
        // animations, k runs 0, 1, 2, -1 and the value 1/3, 2/3, 1, 0.
        if (k >= count) k = -1;
        SetCurrentValue(static_cast<float>(k + 1) / static_cast<float>(count));
    } else {
        // Taps alternate between a random replacement and the characters' own animations.
        if (k > 0) k = -1;
        SetCurrentValue(1);
    }
    currentState = k;
    if (k == -1)
        SetOriginalAnimation();
    else
        SetAnimation(k);
    // Fires for the way back to the originals too, after the characters have been told to change.
    onAnimationSwap.Invoke();
}

// Leaves currentState and the current value alone, so a direct call does not move the sequence on.
// In random mode the id is only checked for range, and each character draws its own animation.
void TriggerCharacterAnimation::SetAnimation(int animationId) {
    if (animations.empty()) return;
    const size_t count = animations.size();
    if (animationId < 0 || static_cast<size_t>(animationId) >= count) {
        vl::Log::Warning("Character animation " + std::to_string(animationId) +
                             " is out of range on " + gameObject()->name(),
                         gameObject());
        return;
    }
    // Start records nothing when it disables the trigger, and the list of characters may have
    // changed since. The index used below must exist in both lists.
    if (originalCharacterState.size() != characters.size())
        originalCharacterState.resize(characters.size());
    for (size_t i = 0; i < characters.size(); ++i) {
        Character* c = characters[i].get();
        if (!c) continue;
        const size_t k =
            animationsAreASequence ? static_cast<size_t>(animationId) : DrawIndex(count);
        Apply(*c, originalCharacterState[i], animations[k]);
    }
}

void TriggerCharacterAnimation::Apply(Character& c, CharacterAnimationState& original,
                                      ReplacementAnimation& r) {
    // A character already in this state is not restarted, and its arms are left alone.
    if (c.currentAnimation.stateName == r.animationName) return;
    const Character::ArmCurve curve = r.armCurve();
    if (c.currentArmCurve != curve) {
        if (r.replacementArms.empty()) {
            // Nothing to draw the new bend with: the arms stay as they are and the author
            // hears of it.
            vl::Log::Warning(
                "No replacement arms for " + r.animationName + " on " + c.gameObject()->name(),
                gameObject());
        } else {
            // Tells SetOriginalAnimation that the recorded arm sprites have to be put back.
            original.armsSwapped = true;
            // Both arms get the same sprite first; then, by chance, one of them gets a second
            // draw, which may turn out the same.
            const std::string& both = r.replacementArms[DrawIndex(r.replacementArms.size())];
            if (c.armL) c.armL->sprite = both;
            if (c.armR) c.armR->sprite = both;
            const CharacterRandomizer* randomizer = CharacterRandomizer::instance.get();
            // The chance falls back to 0.3 when there is no randomizer.
            const float differentArmsChance = randomizer ? randomizer->differentArmsChance : 0.3f;
            if (FrameTools::Random01() < differentArmsChance) {
                vl::SpriteRenderer* arm =
                    FrameTools::Random01() < 0.5f ? c.armL.get() : c.armR.get();
                if (arm) arm->sprite = r.replacementArms[DrawIndex(r.replacementArms.size())];
            }
            // Updated only along with the sprites, so currentArmCurve keeps describing the arms
            // that are really shown.
            c.currentArmCurve = curve;
        }
    }
    if (vl::Animator* a = c.animator.get()) a->cullingMode = vl::AnimatorCullingMode::AlwaysAnimate;
    c.PlayAnimation(r.animationName);
}

void TriggerCharacterAnimation::SetOriginalAnimation() {
    // Set here as well because script events can call this method directly; the next tap then
    // begins with the first animation.
    currentState = -1;
    // The second bound matters when the recorded list is shorter, for example empty after Start
    // has disabled the trigger.
    for (size_t i = 0; i < characters.size() && i < originalCharacterState.size(); ++i) {
        Character* c = characters[i].get();
        if (!c) continue;
        CharacterAnimationState& s = originalCharacterState[i];
        if (c->currentAnimation.stateName == s.animation.stateName) continue;
        if (s.armsSwapped) {
            c->currentArmCurve = s.shownArmCurve;
            if (c->armL) c->armL->sprite = s.leftArm;
            if (c->armR) c->armR->sprite = s.rightArm;
            s.armsSwapped = false;
        }
        if (vl::Animator* a = c->animator.get())
            a->cullingMode = vl::AnimatorCullingMode::CullCompletely;
        // A character whose animator was off at Start does not play its animation again; its
        // animator is disabled with the recorded state name.
        if (s.animatorEnabled)
            c->PlayAnimation(s.animation, -1.0f);
        else
            c->DisableAnimator(s.animation.stateName);
    }
}

VL_REGISTER_TYPE(TriggerCharacterAnimation)

}  // namespace game
