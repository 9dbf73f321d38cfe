#pragma once
// A sound to play by name: one clip, or any clip of a group of numbered variants, with an
// optional volume. Components that make a noise hold these as authored fields.
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Reflection.h"

namespace game {

struct Sound {
    std::string name;
    bool playAny = true;
    bool overrideVolume = false;
    float volume = 1;

    Sound() = default;
    explicit Sound(std::string soundName, bool any = true)
        : name(std::move(soundName)), playAny(any) {}

    void OverrideVolume(float vol) {
        volume = vol;
        overrideVolume = true;
    }
    float GetVolume() const { return overrideVolume ? volume : 1.0f; }

    // A positioned one-off as an interaction sound; an empty name plays nothing.
    void PlayInWorld(const glm::vec3& position) const;
    void PlayInInterface() const;

    static void Reflect(vl::StructBuilder<Sound>& b) {
        b.Field("name", &Sound::name)
            .Field("playAny", &Sound::playAny)
            .Field("overrideVolume", &Sound::overrideVolume)
            .Field("volume", &Sound::volume);
    }
};

}  // namespace game
