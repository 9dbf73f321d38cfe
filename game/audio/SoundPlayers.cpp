/*
 * Hands the sounds of scene components to SoundManager, either at the component's position or as
 * flat interface sounds. PlaySound and PlaySoundsInOrder share PlayOne for that choice, and the
 * second keeps an index to step through its list. PlaySoundSequence runs a routine that waits out
 * each clip before it starts the next. PlaySoundOnMovement compares positions between frames and
 * switches a loop and a one-off sound when movement begins or ends.
 */
#include "game/audio/SoundPlayers.h"

#include <cmath>

#include "game/audio/AmbientSource.h"
#include "game/audio/SoundManager.h"
#include "game/tools/FrameTools.h"

namespace game {

namespace {
float Now() {
    return static_cast<float>(FrameTools::Now());
}
void PlayOne(const Sound& s, bool in3D, bool isInteraction, const vl::Component& at) {
    if (in3D)
        SoundManager::PlaySound(s, at.transform()->position(), isInteraction);
    else
        SoundManager::PlayInterfaceSound(s);
}
}  // namespace

void PlaySound::Reflect(vl::TypeBuilder<PlaySound>& b) {
    b.Field("sound", &PlaySound::sound)
        .Field("volume", &PlaySound::volume)
        .Field("playIn3D", &PlaySound::playIn3D)
        .Field("isInteraction", &PlaySound::isInteraction);
    b.Method("Play", &PlaySound::Play);
}

void PlaySound::Play() {
    PlayOne(sound, playIn3D, isInteraction, *this);
}

void PlaySoundsInOrder::Reflect(vl::TypeBuilder<PlaySoundsInOrder>& b) {
    b.Field("sounds", &PlaySoundsInOrder::sounds)
        .Field("volume", &PlaySoundsInOrder::volume)
        .Field("playIn3D", &PlaySoundsInOrder::playIn3D)
        .Field("isInteraction", &PlaySoundsInOrder::isInteraction);
    b.Method("Play", &PlaySoundsInOrder::Play);
}

void PlaySoundsInOrder::Awake() {
    for (Sound& s : sounds) s.OverrideVolume(volume);
}

void PlaySoundsInOrder::Play() {
    if (sounds.empty()) return;
    // The index is a public field and the list can change between calls, so an index outside the
    // list starts again at the first sound.
    if (currentSoundIndex < 0 || currentSoundIndex >= static_cast<int>(sounds.size()))
        currentSoundIndex = 0;
    PlayOne(sounds[static_cast<size_t>(currentSoundIndex)], playIn3D, isInteraction, *this);
    currentSoundIndex = (currentSoundIndex + 1) % static_cast<int>(sounds.size());
}

void PlaySoundSequence::Reflect(vl::TypeBuilder<PlaySoundSequence>& b) {
    b.Field("startDelay", &PlaySoundSequence::startDelay)
        .Field("sounds", &PlaySoundSequence::sounds)
        .Field("onSequenceEnd", &PlaySoundSequence::onSequenceEnd);
    b.Method("Play", &PlaySoundSequence::Play);
}

void PlaySoundSequence::Play() {
    if (isPlaying) return;
    StartRoutine(Run());
}

vl::Routine PlaySoundSequence::Run() {
    isPlaying = true;
    if (startDelay > 0) co_await vl::WaitSeconds{startDelay};
    for (const Sound& s : sounds) {
        const vl::AudioClipPtr clip = SoundManager::PlayInterfaceSound(s);
        // A sound that found no clip takes no time: the sequence goes on with the next.
        const double length = clip ? clip->length : 0.0;
        // A clip of 1.5 s holds the routine for 1.6 s; a sound without a clip holds it for 0.1 s.
        co_await vl::WaitSeconds{length + 0.1};
    }
    // isPlaying is still set while the event runs, so a Play called from a handler returns at
    // once.
    onSequenceEnd.Invoke();
    isPlaying = false;
}

void PlaySoundOnMovement::Reflect(vl::TypeBuilder<PlaySoundOnMovement>& b) {
    b.Field("ambientSource", &PlaySoundOnMovement::ambientSource)
        .Field("soundOnMovementStart", &PlaySoundOnMovement::soundOnMovementStart)
        .Field("soundOnMovementStop", &PlaySoundOnMovement::soundOnMovementStop);
}

void PlaySoundOnMovement::Start() {
    lastPosition = transform()->position();
    if (AmbientSource* a = ambientSource.get()) a->gameObject()->SetActive(false);
}

void PlaySoundOnMovement::Update() {
    const vl::Vec3 p = transform()->position();
    const Sound* oneShot = nullptr;
    // lastPosition moves on only when the threshold is passed, so a very slow drift adds up over
    // frames until it counts as movement.
    if (glm::length(p - lastPosition) > 0.00001f) {
        lastPosition = p;
        if (shouldPlay) return;
        shouldPlay = true;
        if (AmbientSource* a = ambientSource.get()) {
            a->gameObject()->SetActive(true);
            a->FadeIn(0.2f);
        }
        oneShot = &soundOnMovementStart;
    } else {
        if (!shouldPlay) return;
        shouldPlay = false;
        // The loop's object stays active here, since the fade still has to run on it.
        if (AmbientSource* a = ambientSource.get()) a->FadeOutToZeroInTime(0.2f);
        oneShot = &soundOnMovementStop;
    }
    // Start and stop share this gate: a start played at 5.0 s silences a stop at 5.1 s, which is
    // dropped and not played later.
    if (!oneShot->name.empty() && Now() - lastPlayTime > 0.2f) {
        lastPlayTime = Now();
        oneShot->PlayInWorld(p);
    }
}

VL_REGISTER_TYPE(PlaySound)
VL_REGISTER_TYPE(PlaySoundsInOrder)
VL_REGISTER_TYPE(PlaySoundSequence)
VL_REGISTER_TYPE(PlaySoundOnMovement)

}  // namespace game
