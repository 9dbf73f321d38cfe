#pragma once
#include "game/interaction/TriggerBehaviour.h"
// A hidden target of a level. Tapping it finds it; the static registry holds the targets of
// the set being played in the loaded level and answers how far the player has come.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Colliders2D.h"
#include "game/audio/Sound.h"
#include "game/save/TargetSet.h"

namespace game {

// The voice a target makes when found (older name of the sound record).
using TargetSound = Sound;

class Findable;

// What the interface and device layers do when a target is found. Each is empty until its
// layer exists (and installs itself); an empty hook is skipped, never an error.
struct FindableHooks {
    // The target's own voice in the world, as an interaction sound.
    static inline std::function<void(Findable&)> playFoundSoundInWorld;
    static inline std::function<void()> vibrateSuccess;
    // The found circle (which also plays the voice as an interface sound).
    static inline std::function<void(Findable&)> showFoundFeedback;
    // Scroll the targets strip to the target's entry.
    static inline std::function<void(Findable&)> scrollTargetsPanelTo;
    // A character on the target's object: mark it findable, keep it animating off screen.
    static inline std::function<void(Findable&)> prepareCharacter;
    static void Clear() {
        playFoundSoundInWorld = nullptr;
        vibrateSuccess = nullptr;
        showFoundFeedback = nullptr;
        scrollTargetsPanelTo = nullptr;
        prepareCharacter = nullptr;
    }
};

class Findable : public TriggerBehaviour {
    VL_TYPE(Findable, TriggerBehaviour)
  public:
    using Set = TargetSet;

    Set targetSet = Set::One;
    int listOrder = 9999;
    Sound foundSound{"Hallo", false};
    std::string characterAnimationInInterface;
    std::vector<vl::Ref<vl::Component>> componentsToRemoveInInterface;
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
