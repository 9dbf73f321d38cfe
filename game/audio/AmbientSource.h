#pragma once
// The background sound of a spot of the drawing: a bed that loops for ever (from a random
// point of its clip) or a sound that recurs at random intervals, picked by name through the
// sound manager, with per-play volume and pitch, fades, and no cost while the camera is far:
// the sound manager mutes it beyond its audio source's maximum distance.
#include <vector>

#include "engine/audio/AudioComponents.h"
#include "engine/core/World.h"
#include "game/audio/AmbientMuteSlot.h"
#include "game/audio/Sound.h"

namespace game {

class AmbientSource : public vl::Behaviour, public AmbientMuteSlot {
    VL_TYPE(AmbientSource, vl::Behaviour)
  public:
    Sound sound;
    float maxTimeBetweenPlays = 5;
    bool randomizeVolume = false;
    float maxVolumeOffset = 0.2f;
    float originalVolume = 1;
    bool randomizePitch = false;
    float maxPitchOffset = 0.1f;
    float originalPitch = 1;
    vl::Ref<vl::AudioSource> source;
    std::vector<vl::AudioClipPtr> clips;
    float nextPlayTime = 0;
    int currentClipId = 0;
    bool isFadingVolume = false;
    bool isFadingPitch = false;
    bool disregardDistanceMuting = false;
    bool distanceMuted = false;
    static inline int nextDistanceMuteCheckFrame = 0;

    AmbientSource() { sourceMaxDistanceSqrd = 1; }
    static void Reflect(vl::TypeBuilder<AmbientSource>& b);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    void SetDistanceMute(bool mute) override;
    glm::vec3 MutePosition() const override { return transform()->position(); }
    vl::Component* MuteOwner() override { return this; }

    void FadeIn(float fadeTime);
    void FadeOutToZeroInTime(float fadeTime);
    void FadeOutInHalfASecondToVolume(float volume);
    void FadePitchInHalfASecond(float pitch);
    void SetVolumeMultipier(float multipier);
    void PlaySource();
    vl::Routine FadeVolume(float endVolume, float fadeTime);
    vl::Routine FadePitch(float endPitch, float fadeTime);

  private:
    void Schedule();
    void StartFade(vl::Routine r);
    bool registered_ = false;
    bool resolved_ = false;
};

}  // namespace game
