#pragma once
// Gives a level's crowd its variety: when enabled it deals every character a random animation
// from a weighted list (or a still pose) and random head, body, arm and leg sprites. The two
// variants deal only to a chosen set of characters and never become the level's main one.
#include <string>
#include <vector>

#include "game/scene/Character.h"

namespace game {

class CharacterRandomizer : public vl::Behaviour {
    VL_TYPE(CharacterRandomizer, vl::Behaviour)
  public:
    struct AnimationSwap {
        std::string animationStateName = "LookLeft";
        float swapWeight = 0.25f;
        Character::ArmCurve armCurve = Character::ArmCurve::Down;
        float distributedSwapMin = 0;
        float distributedSwapMinForArmCurve = 0;
        static void Reflect(vl::StructBuilder<AnimationSwap>& b);
    };

    static inline vl::Ref<CharacterRandomizer> instance;

    float noAnimationChance = 0.3f;
    std::vector<AnimationSwap> animationSwaps;
    float headSwapChance = 0.5f;
    float bodySwapChance = 0.5f;
    float armSwapChance = 0.5f;
    float differentArmsChance = 0.2f;
    float legSwapChance = 0.5f;
    float differentLegsChance = 0.05f;
    // Sprite pools ("art/file.svg#name").
    std::vector<std::string> heads, bodies, armsCurvedUp, armsCurvedDown, legs;
    std::vector<vl::Ref<Character>> characters;

    static void Reflect(vl::TypeBuilder<CharacterRandomizer>& b);

    virtual void SetSingleton();
    virtual void FindCharacters();
    virtual void ValidateCharacters() {}
    void RandomizeAllCharacters();
    void RandomizeCharacterParts(Character* c);
    // Recomputes the cumulative thresholds of the swaps (each scale runs from
    // noAnimationChance up to 1).
    void ComputeThresholds();

    void Awake() override;
    void OnEnable() override;
    void Update() override;

  protected:
    float Draw();
    int DrawIndex(size_t size);
};

class CharacterRandomizerInRange : public CharacterRandomizer {
    VL_TYPE(CharacterRandomizerInRange, CharacterRandomizer)
  public:
    float range = 2;
    std::vector<vl::Ref<Character>> charactersInRange;

    static void Reflect(vl::TypeBuilder<CharacterRandomizerInRange>& b);
    void SetSingleton() override {}
    void FindCharacters() override;
    void ValidateCharacters() override;
    void RefreshCharactersInRange();
};

class CharacterRandomizerSelect : public CharacterRandomizer {
    VL_TYPE(CharacterRandomizerSelect, CharacterRandomizer)
  public:
    std::vector<vl::Ref<Character>> selectedCharacters;

    static void Reflect(vl::TypeBuilder<CharacterRandomizerSelect>& b);
    void SetSingleton() override {}
    void FindCharacters() override { characters = selectedCharacters; }
    void ValidateCharacters() override;
};

}  // namespace game
