#pragma once
// The clips of one scene: every scene with sounds carries one. It registers its clips with
// the sound manager when it comes to life and takes them away again when destroyed.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"

namespace game {

class SoundResource : public vl::Behaviour {
    VL_TYPE(SoundResource, vl::Behaviour)
  public:
    // Content path of the mixer asset all groups belong to ("audio/mixer.json").
    std::string mixer;
    // Content paths of the clips ("audio/sounds/Tap.wav"); an empty entry is an empty slot.
    std::vector<std::string> sounds;

    // The decoded clips, one per entry of `sounds` (none for an empty slot).
    std::vector<vl::AudioClipPtr> clips;

    static void Reflect(vl::TypeBuilder<SoundResource>& b);
    void Awake() override;
    void OnDestroy() override;

  private:
    bool registered_ = false;
};

}  // namespace game
