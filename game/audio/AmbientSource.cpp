/*
 * Plays the background sound of one place, as a loop when maxTimeBetweenPlays is zero or after
 * random pauses when it is positive. Awake keeps the authored volume and pitch and, unless told to
 * disregard distance, registers with SoundManager; Start then fetches the clips, without which a
 * loop can't begin. From there Update times the recurring plays, and PlaySource is the one place
 * that starts the audio. Distance muting stops the AudioSource by the same path as disabling, and
 * Schedule brings it back. Fades are coroutines whose flags keep PlaySource from randomising a
 * value being faded.
 */
#include "game/audio/AmbientSource.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/audio/SoundManager.h"
#include "game/core/CameraStatics.h"
#include "game/tools/FrameTools.h"

namespace game {

namespace {
float Now() {
    return static_cast<float>(FrameTools::Now());
}
float Random01() {
    return FrameTools::Random01();
}
}  // namespace

void AmbientSource::Reflect(vl::TypeBuilder<AmbientSource>& b) {
    b.Field("sound", &AmbientSource::sound)
        .Field("maxTimeBetweenPlays", &AmbientSource::maxTimeBetweenPlays)
        .Field("randomizeVolume", &AmbientSource::randomizeVolume)
        .Field("maxVolumeOffset", &AmbientSource::maxVolumeOffset)
        .Field("randomizePitch", &AmbientSource::randomizePitch)
        .Field("maxPitchOffset", &AmbientSource::maxPitchOffset)
        .Field("disregardDistanceMuting", &AmbientSource::disregardDistanceMuting);
    b.Method("FadeIn", &AmbientSource::FadeIn)
        .Method("FadeOutToZeroInTime", &AmbientSource::FadeOutToZeroInTime)
        .Method("FadeOutInHalfASecondToVolume", &AmbientSource::FadeOutInHalfASecondToVolume)
        .Method("FadePitchInHalfASecond", &AmbientSource::FadePitchInHalfASecond)
        .Method("SetVolumeMultipier", &AmbientSource::SetVolumeMultipier)
        .Method("PlaySource", &AmbientSource::PlaySource);
}

void AmbientSource::Awake() {
    source = GetComponent<vl::AudioSource>();
    vl::AudioSource* src = source.get();
    if (!src) {
        vl::Log::Error("This ambient source has no AudioSource: " + gameObject()->name(),
                       gameObject());
        SetEnabled(false);
        return;
    }
    // PlaySource has to be the one to start the audio, since it applies the mute test, the random
    // volume and pitch and the random loop start.
    src->playOnAwake = false;
    // The authored values stay as the fixed centre for random offsets, multipliers and FadeIn, so
    // changes made while playing don't add up.
    originalVolume = src->volume;
    originalPitch = src->pitch;
    // At the camera's depth, so the distance to the listener is purely in the plane.
    vl::Vec3 p = transform()->position();
    p.z = -10;
    transform()->SetPosition(p);
    if (sound.name.empty()) {
        vl::Log::Error("This ambient source doesn't have a sound name: " + gameObject()->name(),
                       gameObject());
        SetEnabled(false);
    } else if (src->outputGroup.empty()) {
        vl::Log::Error("This ambient source is missing an audio group: " + gameObject()->name(),
                       gameObject());
        SetEnabled(false);
    }
    if (!disregardDistanceMuting) {
        sourceMaxDistanceSqrd = src->maxDistance * src->maxDistance;
        // Sources take the check frames 0, 1, 2, 0 and so on in turn, which spreads the distance
        // tests evenly over the frames.
        distanceMuteCheckFrame = nextDistanceMuteCheckFrame;
        nextDistanceMuteCheckFrame = (nextDistanceMuteCheckFrame + 1) % 3;
        SoundManager::RegisterAmbientSource(this, true);
        registered_ = true;
    }
    src->loop = maxTimeBetweenPlays == 0;
}

void AmbientSource::Start() {
    vl::AudioSource* src = source.get();
    clips = SoundManager::GetAllClips(sound);
    // GetAllClips can hand back a list holding one null when a single named clip isn't found, so
    // nulls go before the empty test.
    std::erase_if(clips, [](const vl::AudioClipPtr& c) { return !c; });
    if (clips.empty() || !src) {
        // One error, then silence: the component is off and never asks again.
        vl::Log::Error("This ambient source doesn't have any audio clips!", gameObject());
        SetEnabled(false);
        return;
    }
    // Set before the distance check below, because unmuting there may call Schedule, which plays a
    // loop only once the clips are resolved.
    resolved_ = true;
    const int n = static_cast<int>(clips.size());
    if (sound.playAny) {
        if (maxTimeBetweenPlays == 0) {
            vl::World* w = vl::World::Current();
            currentClipId = w ? std::clamp(w->random.Range(0, n), 0, n - 1) : 0;
            src->clipAsset = clips[static_cast<size_t>(currentClipId)];
        }
    } else {
        currentClipId = std::clamp(currentClipId, 0, n - 1);
        src->clipAsset = clips[static_cast<size_t>(currentClipId)];
    }
    // Recurring sounds wait for Update. A negative time neither loops nor recurs, so such a source
    // sounds only when PlaySource is called.
    if (maxTimeBetweenPlays != 0) return;
    // Checked before the first play so that a loop far from the camera is already muted when
    // PlaySource tests distanceMuted.
    if (!disregardDistanceMuting && CameraStatics::controllerExists)
        SoundManager::CheckDistanceMuteAmbientSource(*this);
    PlaySource();
}

// Draws a new waiting time for a recurring sound, or restarts a loop. On the first enable the
// clips aren't resolved yet, so a loop is left for Start to begin.
void AmbientSource::Schedule() {
    if (maxTimeBetweenPlays > 0) nextPlayTime = Now() + Random01() * maxTimeBetweenPlays;
    if (maxTimeBetweenPlays == 0 && resolved_) PlaySource();
}

void AmbientSource::OnEnable() {
    Schedule();
}

// Also called by SetDistanceMute while the component itself stays enabled. PlaySource turns the
// AudioSource on again.
void AmbientSource::OnDisable() {
    if (vl::AudioSource* src = source.get()) {
        src->Stop();
        src->SetEnabled(false);
    }
}

void AmbientSource::OnDestroy() {
    // The manager's list holds a plain pointer to this slot, so it has to be taken out before the
    // object is gone.
    if (registered_) SoundManager::RegisterAmbientSource(this, false);
    registered_ = false;
}

void AmbientSource::Update() {
    if (distanceMuted || !(maxTimeBetweenPlays > 0) || Now() <= nextPlayTime) return;
    vl::AudioSource* src = source.get();
    if (!src || clips.empty()) return;
    const int n = static_cast<int>(clips.size());
    if (sound.playAny && n > 1) {
        // Never the same clip twice in a row.
        vl::World* w = vl::World::Current();
        int next = currentClipId;
        // Draws until the clip differs, at most 64 times. If chance never gives another, the next
        // index is taken, wrapping at the end: with 3 clips, 2 is followed by 0.
        for (int guard = 0; next == currentClipId && guard < 64; ++guard)
            next = std::clamp(w->random.Range(0, n), 0, n - 1);
        if (next == currentClipId) next = (currentClipId + 1) % n;
        currentClipId = next;
    }
    src->clipAsset = clips[static_cast<size_t>(std::clamp(currentClipId, 0, n - 1))];
    PlaySource();
    const float length = src->clipAsset ? static_cast<float>(src->clipAsset->length) : 0.0f;
    // The pause counts from the end of the clip at normal pitch. A 4 second clip with a maximum of
    // 5 comes back 4 to 9 seconds after it started.
    nextPlayTime = Now() + length + Random01() * maxTimeBetweenPlays;
}

void AmbientSource::PlaySource() {
    vl::AudioSource* src = source.get();
    if (distanceMuted || !src || src->isPlaying()) return;
    // With an original volume of 0.7 and an offset of 0.2, a draw of 0 gives 0.5 and a draw of 1
    // gives 0.9. Pitch below works the same way.
    if (randomizeVolume && !isFadingVolume)
        src->SetVolume(originalVolume - maxVolumeOffset + Random01() * 2 * maxVolumeOffset);
    if (randomizePitch && !isFadingPitch)
        src->SetPitch(originalPitch - maxPitchOffset + Random01() * 2 * maxPitchOffset);
    src->SetEnabled(true);
    if (src->loop && src->clipAsset && src->clipAsset->sampleCount > 0) {
        vl::World* w = vl::World::Current();
        const long long count = src->clipAsset->sampleCount;
        const long long start =
            w ? static_cast<long long>(w->random.Value() * static_cast<float>(count - 1)) : 0;
        // A large sample count can round up when turned into a float, so the start is clamped to
        // the last sample.
        src->PlayFrom(std::clamp(start, 0LL, count - 1));
    } else {
        src->Play();
    }
}

void AmbientSource::SetDistanceMute(bool mute) {
    // Stored even while the object is inactive, so a later PlaySource still respects it. Below,
    // the AudioSource's own enabled state shows whether a mute is already in effect, so repeated
    // mutes stop it once.
    distanceMuted = mute;
    if (!gameObject()->activeInHierarchy() || !enabled()) return;
    vl::AudioSource* src = source.get();
    if (!src) return;
    if (mute && src->enabled())
        OnDisable();
    else if (!mute && !src->enabled())
        Schedule();
}

// Fades replace one another: a new volume fade also ends a running pitch fade, and the reverse.
void AmbientSource::StartFade(vl::Routine r) {
    StopAllRoutines();
    StartRoutine(std::move(r));
}

void AmbientSource::FadeIn(float fadeTime) {
    // Starts from the current volume, not from silence.
    StartFade(FadeVolume(originalVolume, fadeTime));
}

void AmbientSource::FadeOutToZeroInTime(float fadeTime) {
    StartFade(FadeVolume(0, fadeTime));
}

void AmbientSource::FadeOutInHalfASecondToVolume(float volume) {
    StartFade(FadeVolume(volume, 0.5f));
}

void AmbientSource::FadePitchInHalfASecond(float pitch) {
    StartFade(FadePitch(pitch, 0.5f));
}

void AmbientSource::SetVolumeMultipier(float multipier) {
    // Relative to the original volume, so calling twice with 0.5 still gives half and not a
    // quarter.
    if (vl::AudioSource* src = source.get()) src->SetVolume(originalVolume * multipier);
}

vl::Routine AmbientSource::FadeVolume(float endVolume, float fadeTime) {
    // The source keeps its volume within [0, 1]; a target outside would never be reached.
    endVolume = std::clamp(endVolume, 0.0f, 1.0f);
    isFadingVolume = true;
    vl::AudioSource* src = source.get();
    if (!src) co_return;
    const float start = src->volume;
    const float t0 = Now();
    for (;;) {
        // The AudioSource may be destroyed while the fade waits for the next frame, so it is
        // fetched again on each pass.
        src = source.get();
        if (!src) co_return;
        if (src->volume == endVolume) break;
        // A fade time of 0 or less arrives at once.
        const float r = fadeTime > 0 ? std::clamp((Now() - t0) / fadeTime, 0.0f, 1.0f) : 1.0f;
        // Fading from 1 to 0 over 2 seconds, half a second in gives r = 0.25 and a volume of 0.75.
        src->SetVolume(start + (endVolume - start) * r);
        co_await vl::WaitEndOfFrame{};
    }
    isFadingVolume = false;
}

// Works like FadeVolume, but the target pitch is not clamped.
vl::Routine AmbientSource::FadePitch(float endPitch, float fadeTime) {
    isFadingPitch = true;
    vl::AudioSource* src = source.get();
    if (!src) co_return;
    const float start = src->pitch;
    const float t0 = Now();
    for (;;) {
        src = source.get();
        if (!src) co_return;
        if (src->pitch == endPitch) break;
        const float r = fadeTime > 0 ? std::clamp((Now() - t0) / fadeTime, 0.0f, 1.0f) : 1.0f;
        src->SetPitch(start + (endPitch - start) * r);
        co_await vl::WaitEndOfFrame{};
    }
    isFadingPitch = false;
}

VL_REGISTER_TYPE(AmbientSource)

}  // namespace game
