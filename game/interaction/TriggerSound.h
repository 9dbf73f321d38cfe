#pragma once
// Tappable things that make a noise: on a quick tap, on press, on release after a long press,
// a click at even steps of a value, a sound gated by another component's value, and a loop
// that sounds while held. A trigger that played answers true, so the tap gets no generic
// feedback on top.
#include "game/audio/Sound.h"
#include "game/interaction/InteractionRequirement.h"
#include "game/interaction/TriggerBehaviour.h"

namespace game {

class AmbientSource;

class TriggerSoundQuickTap : public TriggerBehaviour {
    VL_TYPE(TriggerSoundQuickTap, TriggerBehaviour)
  public:
    Sound soundOnQuickTap;
    bool active = true;

    static void Reflect(vl::TypeBuilder<TriggerSoundQuickTap>& b);
    void Awake() override { SetUp(); }
    bool TriggerQuickTap() override { return PlaySound(soundOnQuickTap); }
    void SetActive(bool state) { active = state; }

    virtual void SetUp() {}
    virtual void CheckForEmptySounds();
    virtual bool PlaySound(const Sound& s);
};

class TriggerSound : public TriggerSoundQuickTap {
    VL_TYPE(TriggerSound, TriggerSoundQuickTap)
  public:
    Sound soundOnDown;
    Sound soundOnUp;

    static void Reflect(vl::TypeBuilder<TriggerSound>& b);
    bool TriggerDown() override { return PlaySound(soundOnDown); }
    bool TriggerUp() override;
    void CheckForEmptySounds() override;

  protected:
    static bool WasLongPress();
};

class TriggerSoundAtIntervals : public TriggerSound {
    VL_TYPE(TriggerSoundAtIntervals, TriggerSound)
  public:
    float triggerAtDeltaValue = 0.2f;
    Sound soundOnInterval;

    static void Reflect(vl::TypeBuilder<TriggerSoundAtIntervals>& b);
    // Clicks when the incoming value moved more than a step from the last click, or reached
    // an end (0, 1 or -1); the value moves only with a click.
    void SetCurrentValue(float newCurrentValue);
    void CheckForEmptySounds() override;
};

class TriggerSoundBasedOnValue : public TriggerSound {
    VL_TYPE(TriggerSoundBasedOnValue, TriggerSound)
  public:
    vl::Ref<ValueBehaviour> valueBehaviour;
    MinMax triggerRange{0.7f, 1.0f};

    static void Reflect(vl::TypeBuilder<TriggerSoundBasedOnValue>& b);
    void Start() override;
    bool PlaySound(const Sound& s) override;
    void CheckForEmptySounds() override;
};

class TriggerSoundWhileHolding : public TriggerSound {
    VL_TYPE(TriggerSoundWhileHolding, TriggerSound)
  public:
    vl::Ref<AmbientSource> ambientToEnable;

    static void Reflect(vl::TypeBuilder<TriggerSoundWhileHolding>& b);
    void Start() override;
    bool TriggerDown() override;
    bool TriggerUp() override;
    void CheckForEmptySounds() override;
};

}  // namespace game
