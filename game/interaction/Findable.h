#pragma once
#include "game/interaction/TriggerBehaviour.h"
// A hidden target of a level. Tapping it finds it; the static registry holds the targets of
// the set being played in the loaded level and answers how far the player has come.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/physics/Colliders2D.h"
#include "game/audio/Sound.h"
#include "game/save/TargetSet.h"

namespace game {

// The voice a target makes when found (older name of the sound record).
using TargetSound = Sound;

class Findable;

class Findable : public TriggerBehaviour {
    VL_TYPE(Findable, TriggerBehaviour)
  public:
    using Set = TargetSet;

    // What the interface layers do when a target is found: the found circle (which also
    // plays the voice as an interface sound) and scrolling the targets strip to its entry.
    static inline vl::Event<Findable&> onShowFoundFeedback;
    static inline vl::Event<Findable&> onScrollTargetsPanelTo;
    // A target woke: a character on its object marks itself findable.
    static inline vl::Event<Findable&> onPrepareCharacter;

    Set targetSet = Set::One;
    int listOrder = 9999;
    Sound foundSound{"Hallo", false};
    std::string characterAnimationInInterface;
    std::vector<vl::Ref<vl::Component>> componentsToRemoveInInterface;
    // The target's entry in the targets strip, set by the strip when it makes one.
    vl::Ref<vl::Component> interfacePreview;
    // The box collider taken at creation.
    vl::Ref<vl::BoxCollider2D> boxColliderRef;
    vl::BoxCollider2D* boxCollider() const { return boxColliderRef.get(); }

    static void Reflect(vl::TypeBuilder<Findable>& b);

    void Awake() override;
    void OnDestroy() override;

    // The found flag of this target's save record (made first when missing).
    bool wasFound() const;
    void SetWasFound(bool found);

    // The centre of the tap area relative to the target's own position (depth 0); the
    // origin when the target has no box collider.
    vl::Vec3 localCenter();

    // 1 when found, else 0.
    float GetCurrentValue() override;
    // The find; always answers true so a tap on a target gets no generic tap feedback.
    bool TriggerQuickTap() override;
    // "Targets/<level>-<object>-<property>", all lower case (ASCII letters only, whatever
    // the locale).
    std::string GetLocalisationKey(std::string_view property) const;

    // Scene name of the level this target lives in; empty when detached.
    std::string LevelName() const;
    const std::string& ObjectName() const;

    // ---- registry queries (the registry of the set being played in the loaded level)
    static bool AllFound();
    static int FoundCount();
    static int GetUnlockAmountForTargetCount(int targetCount);
    static int TargetsLeftForUnlock();
    static int TargetsLeft();
    static bool LevelHasTargets();
    static bool HasFindableById(std::string_view name);
    static Findable* GetFindableById(std::string_view name);
    // Live registered targets (skips entries whose object went away without a destroy hook).
    static int RegisteredCount();

    static const char* SetName(Set s) { return TargetSetName(s); }

  private:
    void CallTriggerQuickTap() { TriggerQuickTap(); }
};

}  // namespace game
