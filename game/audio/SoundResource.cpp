/*
 * Turns a scene's clip paths into clips when the component wakes, hands itself to SoundManager and
 * withdraws on destruction if it had been handed over.
 */
#include "game/audio/SoundResource.h"

#include "engine/audio/AudioComponents.h"
#include "engine/core/Log.h"
#include "game/audio/SoundManager.h"

namespace game {

void SoundResource::Reflect(vl::TypeBuilder<SoundResource>& b) {
    b.Field("mixer", &SoundResource::mixer).Field("sounds", &SoundResource::sounds);
}

void SoundResource::Awake() {
    if (sounds.empty()) {
        vl::Log::Error("This SoundResouce is empty. Remove or refresh me!", gameObject());
        // Leaves registered_ false, so OnDestroy won't withdraw a resource the manager never got.
        return;
    }
    clips.clear();
    clips.reserve(sounds.size());
    for (const std::string& path : sounds) {
        if (path.empty()) {
            vl::Log::Warning("This SoundResouce has empty audio clips. Refresh me!", gameObject());
            clips.emplace_back();
            continue;
        }
        clips.push_back(vl::AudioClips::Get(path));
    }
    // Set only once clips is filled, because the manager receives the resource itself and reads
    // from it.
    registered_ = true;
    SoundManager::AddSoundResource(this);
}

void SoundResource::OnDestroy() {
    if (registered_ && SoundManager::isActive()) SoundManager::RemoveSoundResource(this);
    registered_ = false;
}

VL_REGISTER_TYPE(SoundResource)

}  // namespace game
