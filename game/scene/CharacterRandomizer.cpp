/*
 * Deals random animations and part sprites to a list of characters. Awake gathers the list through
 * virtual methods, which is where the variants differ, and looks up the arm curve of every swap;
 * OnEnable then does the dealing and relies on both. For each character the animation is settled
 * before the sprites, because the arms must suit the curve of the animation just chosen. The
 * chances are tested against draws from the world's random generator.
 */
#include "game/scene/CharacterRandomizer.h"

#include <cmath>

#include "engine/core/Log.h"
#include "game/core/KeyInput.h"
#include "game/core/Sett.h"

namespace game {

using Curve = Character::ArmCurve;

void CharacterRandomizer::AnimationSwap::Reflect(vl::StructBuilder<AnimationSwap>& b) {
    // Only the name and weight are reflected; armCurve is filled in by Awake and both thresholds
    // by ComputeThresholds.
    b.Field("animationStateName", &AnimationSwap::animationStateName)
        .Field("swapWeight", &AnimationSwap::swapWeight);
}

void CharacterRandomizer::Reflect(vl::TypeBuilder<CharacterRandomizer>& b) {
    b.Field("noAnimationChance", &CharacterRandomizer::noAnimationChance)
        .Field("animationSwaps", &CharacterRandomizer::animationSwaps)
        .Field("headSwapChance", &CharacterRandomizer::headSwapChance)
        .Field("bodySwapChance", &CharacterRandomizer::bodySwapChance)
        .Field("armSwapChance", &CharacterRandomizer::armSwapChance)
        .Field("differentArmsChance", &CharacterRandomizer::differentArmsChance)
        .Field("legSwapChance", &CharacterRandomizer::legSwapChance)
        .Field("differentLegsChance", &CharacterRandomizer::differentLegsChance)
        .Field("heads", &CharacterRandomizer::heads)
        .Field("bodies", &CharacterRandomizer::bodies)
        .Field("armsCurvedUp", &CharacterRandomizer::armsCurvedUp)
        .Field("armsCurvedDown", &CharacterRandomizer::armsCurvedDown)
        .Field("legs", &CharacterRandomizer::legs);
    b.Method("RandomizeAllCharacters", &CharacterRandomizer::RandomizeAllCharacters);
}

void CharacterRandomizerInRange::Reflect(vl::TypeBuilder<CharacterRandomizerInRange>& b) {
    b.Field("range", &CharacterRandomizerInRange::range)
        .Field("charactersInRange", &CharacterRandomizerInRange::charactersInRange);
    b.Method("RefreshCharactersInRange", &CharacterRandomizerInRange::RefreshCharactersInRange);
}

void CharacterRandomizerSelect::Reflect(vl::TypeBuilder<CharacterRandomizerSelect>& b) {
    b.Field("selectedCharacters", &CharacterRandomizerSelect::selectedCharacters);
}

// Without a world the draw is 0, which counts as within any chance above 0 and, in
// RandomizeAllCharacters, selects a still pose for a noAnimationChance of 0 or more.
float CharacterRandomizer::Draw() {
    vl::World* w = vl::World::Current();
    return w ? w->random.Value() : 0.0f;
}

// The result is used directly as an index, so callers check first that the pool is not empty.
int CharacterRandomizer::DrawIndex(size_t size) {
    vl::World* w = vl::World::Current();
    return w ? w->random.Range(0, static_cast<int>(size)) : 0;
}

void CharacterRandomizer::SetSingleton() {
    if (instance && instance.get() != this)
        vl::Log::Warning("A scene shouldn't have two CharacterRandomizers!", gameObject());
    // The latest to wake takes the place of the earlier one, after the warning. The variants
    // override this method with an empty body and so leave the instance alone.
    instance = this;
}

void CharacterRandomizer::FindCharacters() {
    characters.clear();
    if (vl::World* w = vl::World::Current())
        for (Character* c : w->FindObjectsOfType<Character>(true)) characters.emplace_back(c);
}

// A list that is already filled is taken as it stands, even if characters have moved since; only
// an empty one is gathered on the spot, with a warning.
void CharacterRandomizerInRange::FindCharacters() {
    if (charactersInRange.empty()) {
        RefreshCharactersInRange();
        vl::Log::Warning("This CharacterRandomizerInRange named " + gameObject()->name() +
                             " needs to be refreshed!",
                         gameObject());
    }
    characters = charactersInRange;
}

void CharacterRandomizerInRange::RefreshCharactersInRange() {
    charactersInRange.clear();
    vl::World* w = vl::World::Current();
    if (!w) return;
    const vl::Vec3 p = transform()->position();
    for (Character* c : w->FindObjectsOfType<Character>(true)) {
        const vl::Vec3 q = c->transform()->position();
        // Distance is measured in the x-y plane and depth is ignored. The limit itself is outside:
        // with range 2, an offset of (1, 1) is 1.41 away and counts, while (0, 2) does not.
        if (std::hypot(q.x - p.x, q.y - p.y) < range) charactersInRange.emplace_back(c);
    }
}

// A single dead reference turns the whole component off. RandomizeAllCharacters checks enabled(),
// so nobody on the list is dealt anything.
void CharacterRandomizerInRange::ValidateCharacters() {
    for (const auto& c : characters)
        if (!c) {
            vl::Log::Info("This Randomizer (" + gameObject()->name() +
                              ") has empty characters! Not executing.",
                          gameObject());
            SetEnabled(false);
            return;
        }
}

void CharacterRandomizerSelect::ValidateCharacters() {
    for (const auto& c : characters)
        if (!c) {
            vl::Log::Info("This Randomizer has empty characters! Not executing.", gameObject());
            SetEnabled(false);
            return;
        }
}

void CharacterRandomizer::Awake() {
    SetSingleton();
    // Gathering must precede validation, which walks the gathered list.
    FindCharacters();
    ValidateCharacters();
    for (AnimationSwap& s : animationSwaps)
        s.armCurve = Character::GetArmCurveForAnimationName(s.animationStateName);
}

void CharacterRandomizer::OnEnable() {
    RandomizeAllCharacters();
}

// Turns the weights into two running totals per swap: one over all swaps, one over those sharing
// its arm curve. Weights need not add up to 1. With noAnimationChance 0.3 and weights A 1 (Up), B
// 1 (Down), C 2 (Down), the common scale reads A 0.475, B 0.65, C 1. On the separate scales A is 1
// for Up, and B 0.533 and C 1 for Down.
void CharacterRandomizer::ComputeThresholds() {
    float sum = 0, sumUp = 0, sumDown = 0;
    for (const AnimationSwap& s : animationSwaps) {
        sum += s.swapWeight;
        (s.armCurve == Curve::Up ? sumUp : sumDown) += s.swapWeight;
    }
    const float rest = 1.0f - noAnimationChance;
    // A scale whose weights add up to nothing gets no share (rather than 0 / 0).
    auto share = [rest](float w, float total) { return total > 0 ? w / total * rest : 0.0f; };
    float all = noAnimationChance, up = noAnimationChance, down = noAnimationChance;
    for (AnimationSwap& s : animationSwaps) {
        all += share(s.swapWeight, sum);
        s.distributedSwapMin = all;
        float& own = s.armCurve == Curve::Up ? up : down;
        own += share(s.swapWeight, s.armCurve == Curve::Up ? sumUp : sumDown);
        s.distributedSwapMinForArmCurve = own;
    }
}

// Both OnEnable and the debug key come here. The thresholds are recomputed on each run, so changed
// weights or chances take effect at the next deal.
void CharacterRandomizer::RandomizeAllCharacters() {
    if (!enabled()) return;
    if (!animationSwaps.empty()) ComputeThresholds();
    for (const auto& ref : characters) {
        Character* c = ref.get();
        if (!c) continue;
        if (!c->hasCustomAnimation) {
            // One draw serves the whole choice: it is compared with noAnimationChance and then
            // with each rising threshold.
            const float r = Draw();
            // With no swaps at all, the main randomizer stills everyone, whereas a variant leaves
            // those who drew above noAnimationChance with the animation they had.
            const bool still =
                r <= noAnimationChance || (instance.get() == this && animationSwaps.empty());
            if (still) {
                c->DisableAnimator(Draw() > 0.5f ? "LookLeft" : "LookRight");
            } else {
                for (const AnimationSwap& s : animationSwaps) {
                    float threshold = s.distributedSwapMin;
                    if (c->hasCustomVisuals) {
                        // Custom visuals have fixed arms, so only swaps of their curve qualify,
                        // measured on that curve's own scale. If there are none, the animation
                        // stays unchanged.
                        if (s.armCurve != c->customVisualsArmCurve) continue;
                        threshold = s.distributedSwapMinForArmCurve;
                    }
                    // The first threshold not below the draw wins. With thresholds 0.475, 0.65 and
                    // 1, a draw of 0.5 passes over the first and takes the second. The break
                    // matters, as later thresholds would match too.
                    if (r <= threshold) {
                        c->PlayAnimation(s.animationStateName);
                        break;
                    }
                }
            }
        }
        // Independent of the animation branch: a figure with a custom animation still gets random
        // parts, one with custom visuals keeps its own.
        if (!c->hasCustomVisuals) RandomizeCharacterParts(c);
    }
}

void CharacterRandomizer::RandomizeCharacterParts(Character* c) {
    if (!c) return;
    if (!heads.empty() && headSwapChance > 0 && Draw() < headSwapChance) {
        if (vl::SpriteRenderer* h = c->head.get()) {
            h->sprite = heads[static_cast<size_t>(DrawIndex(heads.size()))];
            // A negative x scale mirrors the head, which doubles the variety of the pool. The side
            // is redrawn only when the head is swapped.
            h->transform()->SetLocalScale(Draw() <= 0.5f ? vl::Vec3{-1, 1, 1} : vl::Vec3{1, 1, 1});
        }
    }
    if (!bodies.empty() && bodySwapChance > 0 && Draw() < bodySwapChance)
        if (vl::SpriteRenderer* b = c->body.get())
            b->sprite = bodies[static_cast<size_t>(DrawIndex(bodies.size()))];
    if (armSwapChance > 0) {
        // Read after the animation was dealt, so this is the curve of the new animation or still
        // pose.
        const Curve curve = c->currentAnimation.armCurve;
        const auto& pool = curve == Curve::Down ? armsCurvedDown : armsCurvedUp;
        // Arms of the wrong curve are replaced without a draw; the chance only decides for arms
        // that already fit. An armSwapChance of 0 skips the whole step.
        if (!pool.empty() && (c->currentArmCurve != curve || Draw() < armSwapChance)) {
            const size_t a = static_cast<size_t>(DrawIndex(pool.size()));
            if (c->armL) c->armL->sprite = pool[a];
            if (c->armR) c->armR->sprite = pool[a];
            c->currentArmCurve = curve;
            if (pool.size() > 1 && Draw() < differentArmsChance) {
                // Draws until the index differs from the first, which can end only because the
                // pool was checked to hold more than one entry. One randomly chosen side then gets
                // the second sprite.
                size_t b = a;
                while (b == a) b = static_cast<size_t>(DrawIndex(pool.size()));
                vl::SpriteRenderer* arm = Draw() < 0.5f ? c->armL.get() : c->armR.get();
                if (arm) arm->sprite = pool[b];
            }
        }
    }
    // Legs have no curve to match, so chance alone decides; otherwise they follow the pattern of
    // the arms.
    if (!legs.empty() && legSwapChance > 0 && Draw() < legSwapChance) {
        const size_t a = static_cast<size_t>(DrawIndex(legs.size()));
        if (c->legL) c->legL->sprite = legs[a];
        if (c->legR) c->legR->sprite = legs[a];
        if (legs.size() >= 2 && Draw() < differentLegsChance) {
            size_t b = a;
            while (b == a) b = static_cast<size_t>(DrawIndex(legs.size()));
            vl::SpriteRenderer* leg = Draw() < 0.5f ? c->legL.get() : c->legR.get();
            if (leg) leg->sprite = legs[b];
        }
    }
}

void CharacterRandomizer::Update() {
    if (!Sett::ings || !Sett::ings->enableDebugShortkeys) return;
    if (!KeyInput::GetKey(SDLK_LCTRL) || !KeyInput::GetKeyDown(SDLK_g)) return;
    // The new chance stays in force for later deals as well, until something sets it again.
    armSwapChance = 1;
    // Puts the parts back to their neutral transforms before the new deal, so that nothing left by
    // the old animation shows where the new one does not move a part.
    for (const auto& ref : characters)
        if (Character* c = ref.get(); c && !c->hasCustomAnimation) c->ResetTransformations();
    RandomizeAllCharacters();
}

VL_REGISTER_TYPE(CharacterRandomizer)
VL_REGISTER_TYPE(CharacterRandomizerInRange)
VL_REGISTER_TYPE(CharacterRandomizerSelect)

}  // namespace game
