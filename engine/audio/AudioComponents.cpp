/*
 * Connects scene objects to the process-wide mixer. An AudioSource fetches its clip through the
 * AudioClips cache, turns its fields into PlayParams and keeps the voice handle the mixer returns;
 * later calls such as Stop or SetVolume go through that handle. LateUpdate sends the position of a
 * playing spatial source, and the listener sends its own, so panning follows movement. Disabling
 * or destroying a source stops the voices it holds handles for.
 */
#include "engine/audio/AudioComponents.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Content.h"
#include "engine/core/Log.h"

namespace vl {

namespace {
std::unordered_map<std::string, AudioClipPtr>& Cache() {
    static std::unordered_map<std::string, AudioClipPtr> c;
    return c;
}
}  // namespace

// Failed loads are cached too, as silent clips, so a bad path is read and reported once until
// Clear.
AudioClipPtr AudioClips::Get(const std::string& contentPath) {
    auto it = Cache().find(contentPath);
    if (it != Cache().end()) return it->second;
    World* w = World::Current();
    const std::string file =
        ContentPath(w ? w->contentRoot() : std::string("content"), contentPath);
    AudioClipPtr clip;
    if (file.empty()) {
        Log::Write(LogLevel::Warning, "unsafe clip path " + contentPath, contentPath);
        clip = LoadAudioClip("", Audio::Mixer().SampleRate());
    } else {
        clip = LoadAudioClip(file, Audio::Mixer().SampleRate());
    }
    Cache()[contentPath] = clip;
    return clip;
}

// Voices and sources keep their own shared pointers, so clearing doesn't cut off what plays.
void AudioClips::Clear() {
    Cache().clear();
}

void RegisterAudioTypes() {
    AudioSource::StaticType();
    AudioListener::StaticType();
}

void AudioSource::Reflect(TypeBuilder<AudioSource>& b) {
    b.Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("priority", &AudioSource::priority)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("outputGroup", &AudioSource::outputGroup);
    b.Method("Play", &AudioSource::Play);
    b.Method("Stop", &AudioSource::Stop);
    b.Method("SetVolume", &AudioSource::SetVolume);
    b.Method("SetPitch", &AudioSource::SetPitch);
}

PlayParams AudioSource::Params(float volumeScale) const {
    AudioMixer& m = Audio::Mixer();
    // The name is looked up on first use and the index kept, so a missing group warns once; 0 is
    // the root.
    if (group_ == -2) {
        group_ = outputGroup.empty() ? 0 : m.FindGroup(outputGroup);
        if (group_ < 0) {
            Log::Warning("no mixer group " + outputGroup + "; playing through the root group",
                         gameObject());
            group_ = 0;
        }
    }
    PlayParams p;
    p.group = group_;
    p.volume = std::clamp(volume * volumeScale, 0.0f, 1.0f);
    p.pitch = pitch;
    p.loop = loop;
    p.priority = priority;
    p.spatialBlend = std::clamp(spatialBlend, 0.0f, 1.0f);
    p.position = transform()->position();
    p.minDistance = minDistance;
    p.maxDistance = maxDistance;
    return p;
}

void AudioSource::Play() {
    if (!clipAsset && !clip.empty()) clipAsset = AudioClips::Get(clip);
    if (!clipAsset) return;
    AudioMixer& m = Audio::Mixer();
    // One main voice per source: playing again restarts the clip instead of layering it. The mixer
    // ignores an empty or outdated handle.
    m.Stop(voice_);
    voice_ = m.Play(clipAsset, Params(1));
}

void AudioSource::PlayFrom(long long startSample) {
    if (!clipAsset && !clip.empty()) clipAsset = AudioClips::Get(clip);
    if (!clipAsset) return;
    AudioMixer& m = Audio::Mixer();
    m.Stop(voice_);
    PlayParams p = Params(1);
    p.startSample = startSample;
    voice_ = m.Play(clipAsset, p);
}

void AudioSource::PlayOneShot(AudioClipPtr oneShot, float volumeScale) {
    if (!oneShot) return;
    PlayParams p = Params(volumeScale);
    p.loop = false;
    // One-shots overlap the main voice. The ring holds the four latest handles, for OnDisable to
    // stop.
    oneShots_[nextOneShot_] = Audio::Mixer().Play(std::move(oneShot), p);
    nextOneShot_ = (nextOneShot_ + 1) % 4;
}

void AudioSource::Stop() {
    AudioMixer& m = Audio::Mixer();
    m.Stop(voice_);
    voice_ = {};
}

bool AudioSource::isPlaying() const {
    return Audio::Mixer().IsPlaying(voice_);
}
long long AudioSource::timeSamples() const {
    return Audio::Mixer().PlayPosition(voice_);
}

// Reaches the main voice; one-shots keep the volume they started with.
void AudioSource::SetVolume(float v) {
    if (!std::isfinite(v)) return;
    volume = std::clamp(v, 0.0f, 1.0f);
    Audio::Mixer().SetVolume(voice_, volume);
}

void AudioSource::SetPitch(float p) {
    if (!std::isfinite(p)) return;
    pitch = p;
    Audio::Mixer().SetPitch(voice_, pitch);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
    for (auto& v : oneShots_) Audio::Mixer().Stop(v);
}

void AudioSource::OnDestroy() {
    // Stopping a second time has no effect: the mixer ignores voices already stopped.
    OnDisable();
}

void AudioSource::LateUpdate() {
    // Flat sources have no use for a position, which saves a command per frame.
    if (spatialBlend <= 0) return;
    AudioMixer& m = Audio::Mixer();
    if (!m.IsPlaying(voice_)) return;
    m.SetPosition(voice_, transform()->position());
}

void AudioListener::LateUpdate() {
    Audio::Mixer().SetListenerPosition(transform()->position());
}

}  // namespace vl
