#pragma once
// Sound on scene objects: a source that plays clips through the process-wide mixer (flat or
// positioned at its object), and a listener that puts the ears where its object is.
#include <string>
#include <unordered_map>

#include "engine/audio/Audio.h"
#include "engine/core/World.h"

namespace vl {

// Clips by content path, decoded once.
class AudioClips {
  public:
    static AudioClipPtr Get(const std::string& contentPath);
    static void Clear();
};

class AudioSource : public Behaviour {
    VL_TYPE(AudioSource, Behaviour)
  public:
    std::string clip;  // content path of the clip
    bool loop = false;
    bool playOnAwake = false;
    float volume = 1;
    float pitch = 1;
    int priority = 128;
    float spatialBlend = 0;
    float minDistance = 1;
    float maxDistance = 500;
    std::string outputGroup;  // mixer group name; empty: the root group

    static void Reflect(TypeBuilder<AudioSource>& b);

    // The clip as decoded; set directly by code that picks clips itself.
    AudioClipPtr clipAsset;

    void Play();
    // Play from this frame of the clip on (wrapped into it): a loop that should not start
    // at its beginning every time.
    void PlayFrom(long long startSample);
    void PlayOneShot(AudioClipPtr oneShot, float volumeScale = 1);
    void Stop();
    bool isPlaying() const;
    long long timeSamples() const;
    void SetVolume(float v);
    void SetPitch(float p);

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    PlayParams Params(float volumeScale) const;
    VoiceHandle voice_;
    VoiceHandle oneShots_[4];
    int nextOneShot_ = 0;
    mutable int group_ = -2;  // resolved lazily; -2 not yet
};

class AudioListener : public Behaviour {
    VL_TYPE(AudioListener, Behaviour)
  public:
    void LateUpdate() override;
    void OnEnable() override { LateUpdate(); }
};

void RegisterAudioTypes();

}  // namespace vl
