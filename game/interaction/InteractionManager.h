#pragma once
// Turns the player's presses on the scene into trigger calls. On the frame a press begins it
// asks the collider world for everything under the press (nearest first, at most ten) and
// presses every enabled trigger of every hit object whose requirements are met: overlapping
// objects all react, there is no single pick. On release every pressed trigger lets go (and
// is quick-tapped on a quick tap). Every quick tap in the world vibrates once; one that made
// nothing react also plays the tap sound and a smoke puff at the tapped spot.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/audio/Sound.h"
#include "game/input/Inp.h"
#include "game/interaction/TriggerBehaviour.h"

namespace vl {
class Collider2D;
}

namespace game {

class SpriteSwapAnimator;

class InteractionManager : public vl::Behaviour {
    VL_TYPE(InteractionManager, vl::Behaviour)
  public:
    // One smoke puff of the ring: a placed copy of the puff template and its frame animator.
    struct TapParticle {
        vl::Ref<vl::Transform> transform;
        vl::Ref<SpriteSwapAnimator> animator;
        // Mirrored or not with equal chance, moved to the position, animation started.
        void StartAtPosition(const vl::Vec3& position);
    };

    static constexpr int kTapParticleCount = 5;
    static constexpr int kMaxHits = 10;
    static constexpr float kRayDistance = 100;
    // A controller press counts as a quick tap when released sooner than this.
    // A controller press is a quick tap on the same time limit as a pointer.
    static constexpr float kControllerQuickTap = Inp::timeToRegisterAsQuickTap;
    static constexpr const char* tapAction = "Tap";

    static inline vl::Ref<InteractionManager> instance;

    // Content path of the puff template ("templates/TapSmoke.json"); it must carry a
    // SpriteSwapAnimator.
    std::string tapSmoke;
    Sound tapSound{"Tap", true};
    std::array<TapParticle, kTapParticleCount> tapParticles;
    int tapParticleId = 0;
    bool canInteract = true;
    bool waitForUpAfterUiInteraction = false;
    // Triggers pressed by the current press, in press order.
    std::vector<vl::Ref<TriggerBehaviour>> triggersOnDown;
    // Triggers that reacted since the last accepted press began.
    std::vector<vl::Ref<TriggerBehaviour>> triggered;
    int hitCount = 0;
    // Filled and read only inside one press step; never kept past it.
    std::array<vl::Collider2D*, kMaxHits> hits{};
    // Game time at which the last accepted press began (read by the hold-sound trigger).
    float tapStartTime = 0;
    vl::Ref<TriggerBehaviour> forcedSingledOutTrigger;

    static void Reflect(vl::TypeBuilder<InteractionManager>& b);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void SetInteractable(bool interactable);
    void AvoidInputAfterUIEvent() { waitForUpAfterUiInteraction = true; }

    // The press step at a screen position (pixels, top-left origin).
    void CheckTriggerDown(vl::Vec2 screenPosition);
    // The release step.
    void CheckTriggerUp(bool quickTap);
    void OnInputTypeChange();

    // How many puffs of the ring were made (5 unless the template is missing).
    int TapParticlesMade() const;

  private:
    void PressObject(vl::GameObject* go);
    void Feedback(vl::Vec2 screenPosition);
    // A release asked for while a walk runs is held back until that walk ends, so no walk
    // ever sees its list change under it.
    bool pressing_ = false;
    bool releasing_ = false;
    bool releaseAfterPress_ = false;
    int inputTypeListener_ = 0;
};

}  // namespace game
