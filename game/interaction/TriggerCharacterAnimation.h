#pragma once
// Makes one or more characters switch to other named animations on a quick tap (a dance, a
// wave, a sit), with arm drawings bent the other way when the new animation needs them, and
// back to their own animations on a later tap. Each character's own state is recorded before
// the first frame and put back exactly.
#include <string>
#include <vector>

#include "engine/core/ScriptEvent.h"
#include "game/interaction/TriggerBehaviour.h"
#include "game/scene/Character.h"

namespace game {

class TriggerCharacterAnimation : public TriggerBehaviour {
    VL_TYPE(TriggerCharacterAnimation, TriggerBehaviour)
  public:
    struct CharacterAnimationState {
        bool animatorEnabled = true;
        Character::CharacterAnimation animation{"Idle", Character::ArmCurve::Down};
        // The curve of the arm drawings shown (a character with custom visuals may show
        // arms of another curve than its animation's).
        Character::ArmCurve shownArmCurve = Character::ArmCurve::Down;
        std::string leftArm;
        std::string rightArm;
        // The arm drawings were replaced and must be put back.
        bool armsSwapped = false;
    };

    struct ReplacementAnimation {
        // "None": not filled in.
        std::string animationName = "None";
        // Arm drawings ("art/file.svg#name") used when the arm curve has to change.
        std::vector<std::string> replacementArms;
        // The curve the animation needs, looked up once.
        Character::ArmCurve armCurve();
        static void Reflect(vl::StructBuilder<ReplacementAnimation>& b);

      private:
        bool animationFound = false;
        Character::ArmCurve _armCurve = Character::ArmCurve::Down;
    };

    std::vector<vl::Ref<Character>> characters;
    std::vector<CharacterAnimationState> originalCharacterState;
    // Keep cycling; without it the trigger stops reacting at the end.
    bool loop = true;
    // Step through the animations in order; otherwise each character picks one at random.
    bool animationsAreASequence = false;
    std::vector<ReplacementAnimation> animations;
    // The animation in force; -1 for the characters' own.
    int currentState = -1;
    vl::ScriptEvent onAnimationSwap;

    static void Reflect(vl::TypeBuilder<TriggerCharacterAnimation>& b);
    void Start() override;

    // False at the end without loop; otherwise switches and answers true.
    bool TriggerQuickTap() override;
    void SetNextAnimation();
    void SetAnimation(int animationId);
    void SetOriginalAnimation();

  private:
    void Apply(Character& c, CharacterAnimationState& original, ReplacementAnimation& r);
};

}  // namespace game
