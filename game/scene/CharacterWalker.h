#pragma once
// Walkers: a character walking a line path at a signed speed, playing the walk that matches
// its heading, pausing now and then, and at a path end turning round, jumping back to the
// start or stopping. The variants change only what happens at an end: the multipath walker
// takes the next path of a chain, the redirectable one asks its selector.
#include "engine/anim/Animator.h"
#include "engine/core/Routine.h"
#include "engine/core/ScriptEvent.h"
#include "game/scene/Character.h"
#include "game/scene/LinePath.h"
#include "game/scene/LinePathSelector.h"

namespace game {

// The path, signed speed and end flag live in RedirectableWalker so that a selector and the
// walker read and write the same fields; only the redirectable variant is ever handed to a
// selector.
class CharacterWalker : public vl::Behaviour, public RedirectableWalker {
    VL_TYPE(CharacterWalker, vl::Behaviour)
  public:
    static constexpr double kPauseSeconds = 4;

    bool walking = true;
    bool walkBackAndForth = true;
    bool walkBackAndForthOnce = false;
    bool teleportBack = false;
    bool walkedBack = false;
    bool pauseAtRandom = true;
    float minTimeUntilPause = 2;
    float maxTimeUntilPause = 10;
    bool randomDirectionAfterPause = true;
    float timeUntilPause = 0;
    vl::ScriptEvent onWalkerAtEnd;
    vl::Ref<vl::Animator> animator;
    vl::Ref<Character> character;
    vl::Ref<vl::Transform> myTransform;

    CharacterWalker() { speed = 0.2f; }
    static void Reflect(vl::TypeBuilder<CharacterWalker>& b);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void StartWalking() override;
    void StopWalking() override;
    void InvertSpeed();
    void ResetWalkedBack() { walkedBack = false; }
    void UpdateAnimation() override;
    // Re-orders the parts around the body for the heading on a vertical path.
    void OnSort();
    vl::Component* walkerComponent() override { return this; }

    // True while the path, the speed and the position let the walker move at all.
    bool CanMove();
    bool CanMove(const vl::Vec3& position);
    bool isPausing() const { return pausing_; }

  protected:
    virtual void OnPathEnd();
    void BaseOnPathEnd();
    // Moves the object by `d` in its own axes (rotation, no scale).
    void TranslateSelf(const vl::Vec3& d);
    void DrawTimeUntilPause();

  private:
    vl::Routine Pause();
    void StartPause();
    // The walk state for the current heading, or "Idle" while not moving.
    const char* AnimationState();

    MoverWarnings warnings_;
    bool pausing_ = false;
    const char* playing_ = nullptr;  // the state last played by UpdateAnimation
};

class CharacterWalkerMultipath : public CharacterWalker {
    VL_TYPE(CharacterWalkerMultipath, CharacterWalker)
  public:
    vl::Ref<MultiLinePath> multiLinePath;

    static void Reflect(vl::TypeBuilder<CharacterWalkerMultipath>& b);
    void Start() override;

  protected:
    void OnPathEnd() override;
};

class CharacterWalkerRedirectable : public CharacterWalker {
    VL_TYPE(CharacterWalkerRedirectable, CharacterWalker)
  public:
    static void Reflect(vl::TypeBuilder<CharacterWalkerRedirectable>& b);
    void Start() override;

  protected:
    void OnPathEnd() override;
};

}  // namespace game
