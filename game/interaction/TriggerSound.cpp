/*
 * Decides for each kind of trigger whether a press, release, tap or value change makes a sound.
 * Most of them go through the virtual PlaySound, whose answer becomes the trigger's answer, so
 * overriding it once gates the tap, press and release sounds together. The interval trigger is
 * driven by incoming values as well, and keeps the value of its last step to measure from. The
 * holding trigger instead fades an ambient source in and out and plays its press and release
 * sounds directly.
 */
#include "game/interaction/TriggerSound.h"

#include <cmath>

#include "engine/core/Log.h"
#include "game/audio/AmbientSource.h"
#include "game/audio/SoundManager.h"
#include "game/core/ApplicationManager.h"
#include "game/input/Inp.h"
#include "game/interaction/InteractionManager.h"

namespace game {

namespace {
constexpr const char* kNoSounds = "This sound trigger doesn't have any sounds!";
constexpr const char* kNoValue = "No ValueBehaviour was entered here.";
}  // namespace

void TriggerSoundQuickTap::Reflect(vl::TypeBuilder<TriggerSoundQuickTap>& b) {
    b.Field("soundOnQuickTap", &TriggerSoundQuickTap::soundOnQuickTap);
    b.Method("SetActive", &TriggerSoundQuickTap::SetActive)
        .Method("CheckForEmptySounds", &TriggerSoundQuickTap::CheckForEmptySounds);
}

void TriggerSoundQuickTap::CheckForEmptySounds() {
    if (soundOnQuickTap.name.empty())
        vl::Log::Warning("This sound trigger has an empty name!", gameObject());
}

// Answers false when inactive or when the sound has no name, which lets the caller report that
// nothing reacted.
bool TriggerSoundQuickTap::PlaySound(const Sound& s) {
    if (!active || s.name.empty()) return false;
    SoundManager::PlaySound(s, transform()->position(), true);
    return true;
}

void TriggerSound::Reflect(vl::TypeBuilder<TriggerSound>& b) {
    b.Field("soundOnDown", &TriggerSound::soundOnDown).Field("soundOnUp", &TriggerSound::soundOnUp);
}

// Tells a hold from a quick tap. With a controller it measures the time since the manager's
// tapStartTime and needs more than 0.4 seconds; otherwise the pointer input decides. If the
// manager, world or input is absent, the press counts as short.
bool TriggerSound::WasLongPress() {
    if (ApplicationManager::currentInputType == InputType::Controller) {
        const InteractionManager* im = InteractionManager::instance.get();
        const vl::World* w = vl::World::Current();
        return im && w && static_cast<float>(w->time.time) - im->tapStartTime > 0.4f;
    }
    const Inp* inp = Inp::ut();
    return inp && inp->firstIsPastQuickTap();
}

bool TriggerSound::TriggerUp() {
    // After a quick tap the release stays silent, so soundOnUp doesn't sound over soundOnQuickTap.
    if (!WasLongPress()) return false;
    return PlaySound(soundOnUp);
}

void TriggerSound::CheckForEmptySounds() {
    // All three must be empty to warn, since a trigger with just one of them is a normal setup.
    if (soundOnQuickTap.name.empty() && soundOnDown.name.empty() && soundOnUp.name.empty())
        vl::Log::Warning(kNoSounds, gameObject());
}

void TriggerSoundAtIntervals::Reflect(vl::TypeBuilder<TriggerSoundAtIntervals>& b) {
    b.Field("triggerAtDeltaValue", &TriggerSoundAtIntervals::triggerAtDeltaValue)
        .Field("soundOnInterval", &TriggerSoundAtIntervals::soundOnInterval);
    b.Method("SetCurrentValue", &TriggerSoundAtIntervals::SetCurrentValue);
}

// Compares with the value of the last accepted step, not with the last value received, so slow
// movement still adds up. With a step of 0.2 and a stored 0, 0.15 is ignored, 0.25 is accepted,
// and the next one must pass 0.45, drop below 0.05 or hit an end.
void TriggerSoundAtIntervals::SetCurrentValue(float v) {
    const float c = currentValue();
    // Going from 0.9 to 1 is less than a step but still counts. Requiring a change keeps a slider
    // that rests at its end, sending 1 every frame, from clicking again.
    const bool atEnd = (v == 0 || v == 1 || v == -1) && c != v;
    if (!(std::fabs(c - v) > triggerAtDeltaValue) && !atEnd) return;
    // Stored before the first-frame test, so the starting value silently becomes the point to
    // measure from.
    ValueBehaviour::SetCurrentValue(v);
    const vl::World* w = vl::World::Current();
    // The first frame of a level sends every slider's starting value: no click for that.
    if (w && w->time.timeSinceLevelLoad() <= 0) return;
    PlaySound(soundOnInterval);
}

void TriggerSoundAtIntervals::CheckForEmptySounds() {
    if (soundOnInterval.name.empty())
        vl::Log::Warning("This sound on interval trigger doesn't have a sound on interval!",
                         gameObject());
}

void TriggerSoundBasedOnValue::Reflect(vl::TypeBuilder<TriggerSoundBasedOnValue>& b) {
    b.Field("valueBehaviour", &TriggerSoundBasedOnValue::valueBehaviour)
        .Field("triggerRange", &TriggerSoundBasedOnValue::triggerRange);
}

void TriggerSoundBasedOnValue::Start() {
    if (!valueBehaviour) vl::Log::Warning(kNoValue, gameObject());
}

// Replaces the base version, so the active and name checks are repeated here before the range
// test. Without a value to test it warns and stays silent.
bool TriggerSoundBasedOnValue::PlaySound(const Sound& s) {
    if (!active || s.name.empty()) return false;
    const ValueBehaviour* v = valueBehaviour.get();
    if (!v) {
        vl::Log::Warning(kNoValue, gameObject());
        return false;
    }
    // The stored value, not a computed one: a visibility check reads as its last write.
    const float value = v->currentValue();
    // Both ends belong to the range: with the default 0.7 to 1, exactly 0.7 plays and 0.69
    // doesn't.
    if (value < triggerRange.min || value > triggerRange.max) return false;
    SoundManager::PlaySound(s, transform()->position(), true);
    return true;
}

void TriggerSoundBasedOnValue::CheckForEmptySounds() {
    if (!valueBehaviour) vl::Log::Warning(kNoValue, gameObject());
}

void TriggerSoundWhileHolding::Reflect(vl::TypeBuilder<TriggerSoundWhileHolding>& b) {
    b.Field("ambientToEnable", &TriggerSoundWhileHolding::ambientToEnable);
}

void TriggerSoundWhileHolding::Start() {
    AmbientSource* a = ambientToEnable.get();
    if (!a) {
        vl::Log::Warning(kNoSounds, gameObject());
        return;
    }
    // A nonzero maxTimeBetweenPlays is taken to mean separate plays with pauses, which doesn't
    // suit a sound meant to last as long as the hold.
    if (a->maxTimeBetweenPlays != 0)
        vl::Log::Warning(
            "The ambient source this enables doesn't loop, giving this soundtrigger weird "
            "behaviour.",
            gameObject());
    // Keeps the source quiet until the first press enables it.
    a->SetEnabled(false);
}

// Enables the source before fading it in. The answer is true even if there is no source, and
// soundOnDown bypasses PlaySound, so the active flag plays no part here.
bool TriggerSoundWhileHolding::TriggerDown() {
    if (AmbientSource* a = ambientToEnable.get()) {
        a->SetEnabled(true);
        a->FadeIn(0.2f);
    }
    soundOnDown.PlayInWorld(transform()->position());
    return true;
}

bool TriggerSoundWhileHolding::TriggerUp() {
    // Release only starts the fade; the source is left enabled, and the next press fades it in
    // again.
    if (AmbientSource* a = ambientToEnable.get()) a->FadeOutToZeroInTime(0.2f);
    soundOnUp.PlayInWorld(transform()->position());
    return true;
}

void TriggerSoundWhileHolding::CheckForEmptySounds() {
    AmbientSource* a = ambientToEnable.get();
    if (!a)
        vl::Log::Warning(kNoSounds, gameObject());
    else if (a->maxTimeBetweenPlays != 0)
        vl::Log::Warning(
            "The ambient source this enables doesn't loop, giving this soundtrigger weird "
            "behaviour.",
            gameObject());
}

VL_REGISTER_TYPE(TriggerSoundQuickTap)
VL_REGISTER_TYPE(TriggerSound)
VL_REGISTER_TYPE(TriggerSoundAtIntervals)
VL_REGISTER_TYPE(TriggerSoundBasedOnValue)
VL_REGISTER_TYPE(TriggerSoundWhileHolding)

}  // namespace game
