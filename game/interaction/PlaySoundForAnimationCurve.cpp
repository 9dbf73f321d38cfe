/*
 * Keeps a queue of key times taken from the low points of a curve, and plays the sound and drops
 * the front entry when the curve's current value reaches it. Start fills the queue through
 * ResetSoundTriggers; once it has run empty, ValueChanged stays silent until ResetSoundTriggers is
 * called again.
 */
#include "game/interaction/PlaySoundForAnimationCurve.h"

#include <cmath>

#include "engine/core/Log.h"
#include "game/audio/SoundManager.h"

namespace game {

void PlaySoundForAnimationCurve::Reflect(vl::TypeBuilder<PlaySoundForAnimationCurve>& b) {
    b.Field("sound", &PlaySoundForAnimationCurve::sound)
        .Field("curve", &PlaySoundForAnimationCurve::curve);
    b.Method("ResetSoundTriggers", &PlaySoundForAnimationCurve::ResetSoundTriggers)
        .Method("ValueChanged", &PlaySoundForAnimationCurve::ValueChanged);
}

void PlaySoundForAnimationCurve::Awake() {
    if (curve) return;
    vl::Log::Warning("this curve is missing reference to trigger animation curve", gameObject());
    SetEnabled(false);
}

void PlaySoundForAnimationCurve::ResetSoundTriggers() {
    soundTriggers.clear();
    const TriggerAnimationCurve* c = curve.get();
    if (!c) return;
    float lowest = 1000;
    for (const vl::Keyframe& k : c->curveForward.keys())
        if (k.value < lowest) lowest = k.value;
    // Low points need not be equal, only within 0.1 of the lowest: key values 0, 1, 0.05 and 0.3
    // yield the times of the first and third.
    for (const vl::Keyframe& k : c->curveForward.keys())
        if (std::abs(k.value - lowest) < 0.1f) soundTriggers.push_back(k.time);
}

void PlaySoundForAnimationCurve::ValueChanged() {
    const TriggerAnimationCurve* c = curve.get();
    if (!c || soundTriggers.empty() || c->currentValue() < soundTriggers.front()) return;
    SoundManager::PlaySound(sound, transform()->position(), true);
    soundTriggers.erase(soundTriggers.begin());
}

VL_REGISTER_TYPE(PlaySoundForAnimationCurve)

}  // namespace game
