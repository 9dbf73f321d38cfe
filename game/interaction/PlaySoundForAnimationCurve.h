#pragma once
// Plays a bump each time a curve-animated object reaches the low points of its forward curve
// (a lid that bounces shut, a ball that hops). The curve trigger's value event calls
// ValueChanged every frame; the bump times are the keys near the curve's lowest value. It
// sits with the triggers because it reads the curve trigger itself.
#include <vector>

#include "game/audio/Sound.h"
#include "game/interaction/TriggerAnimationCurve.h"

namespace game {

class PlaySoundForAnimationCurve : public vl::Behaviour {
    VL_TYPE(PlaySoundForAnimationCurve, vl::Behaviour)
  public:
    Sound sound;
    vl::Ref<TriggerAnimationCurve> curve;
    // Pending bump times, ascending as the curve's keys are.
    std::vector<float> soundTriggers;

    static void Reflect(vl::TypeBuilder<PlaySoundForAnimationCurve>& b);
    void Awake() override;
    void Start() override { ResetSoundTriggers(); }

    void ResetSoundTriggers();
    // Plays the next due bump (at most one a call) once the curve's progress has reached it.
    void ValueChanged();
};

}  // namespace game
