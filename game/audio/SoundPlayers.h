#pragma once
// Components that play sounds for a scene without code of its own: one sound on request, the
// next of a list on each request, a list of interface sounds one after another, and a loop
// while the object moves. Their operations are callable from script and animation events.
#include <vector>

#include "engine/core/ScriptEvent.h"
#include "engine/core/World.h"
#include "game/audio/Sound.h"

namespace game {

class AmbientSource;

class PlaySound : public vl::Behaviour {
    VL_TYPE(PlaySound, vl::Behaviour)
  public:
    Sound sound;
    float volume = 1;
    bool playIn3D = true;
    bool isInteraction = false;

    static void Reflect(vl::TypeBuilder<PlaySound>& b);
    void Awake() override { sound.OverrideVolume(volume); }
    void Play();
};

class PlaySoundsInOrder : public vl::Behaviour {
    VL_TYPE(PlaySoundsInOrder, vl::Behaviour)
  public:
    std::vector<Sound> sounds;
    float volume = 1;
    bool playIn3D = true;
    bool isInteraction = false;
    int currentSoundIndex = 0;

    static void Reflect(vl::TypeBuilder<PlaySoundsInOrder>& b);
    void Awake() override;
    // An empty list plays nothing.
    void Play();
};

class PlaySoundSequence : public vl::Behaviour {
    VL_TYPE(PlaySoundSequence, vl::Behaviour)
  public:
    float startDelay = 0;
    std::vector<Sound> sounds;
    vl::ScriptEvent onSequenceEnd;
    bool isPlaying = false;

    static void Reflect(vl::TypeBuilder<PlaySoundSequence>& b);
    void Play();

  private:
    vl::Routine Run();
};

class PlaySoundOnMovement : public vl::Behaviour {
    VL_TYPE(PlaySoundOnMovement, vl::Behaviour)
  public:
    vl::Ref<AmbientSource> ambientSource;
    Sound soundOnMovementStart;
    Sound soundOnMovementStop;
    vl::Vec3 lastPosition{0, 0, 0};
    bool shouldPlay = false;
    float lastPlayTime = -1000;

    static void Reflect(vl::TypeBuilder<PlaySoundOnMovement>& b);
    void Start() override;
    void Update() override;
};

}  // namespace game
