#pragma once
// Plays every sound of the game by name. Clips come from the loaded scenes' sound resources;
// a sound is either a positioned one-off in the world (interaction or ambient kind) or a flat
// interface sound. Within one frame a name plays at most once. The manager also owns the
// master volume preference, the zoom-driven mixer parameters and the ambient distance muting.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/AsciiCase.h"
#include "engine/core/World.h"
#include "game/audio/AmbientMuteSlot.h"
#include "game/audio/Sound.h"
#include "game/audio/SoundResource.h"

namespace game {

class SoundManager : public vl::Behaviour {
    VL_TYPE(SoundManager, vl::Behaviour)
  public:
    // Case-insensitive keys for the clip groups, looked up by views without a copy.
    using NoCaseHash = vl::AsciiNoCaseHash;
    using NoCaseEqual = vl::AsciiNoCaseEqual;
    using GroupMap =
        std::unordered_map<std::string, std::vector<vl::AudioClipPtr>, NoCaseHash, NoCaseEqual>;

    // A world sound in flight: its voice and when its life ends.
    struct WorldSound {
        vl::VoiceHandle voice;
        double endTime = 0;
        bool isInteraction = false;
    };

    static inline vl::Ref<SoundManager> _instance;

    std::vector<vl::Ref<SoundResource>> soundResources;
    vl::Ref<vl::AudioSource> interfaceSource;
    std::vector<vl::AudioClipPtr> sounds;
    GroupMap groupedSounds;
    // The mixer asset taken from the first resource that named one; empty: no mixer yet.
    std::string mixer;
    int mixerInteractionsGroup = -1;
    int mixerInterfaceGroup = -1;
    int mixerSpacialAmbientGroup = -1;

    static inline float volumeMultiplier = 1;
    // An ambient source and the component carrying it (so a vanished one is skipped).
    struct AmbientEntry {
        AmbientMuteSlot* source = nullptr;
        vl::Ref<vl::Component> owner;
    };
    static inline std::vector<AmbientEntry> ambientSources;
    static constexpr int distanceMuteCheckEveryFrame = 3;
    static constexpr char digits[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};

    // Seconds a world sound's life outlasts its clip (played at its pitch).
    static constexpr double kWorldSoundTail = 0.5;
    // Room for world sounds in flight and names per frame before anything grows.
    static constexpr size_t kReserved = 256;

    static void Reflect(vl::TypeBuilder<SoundManager>& b);

    // The instance, made on first use (null only without a running world).
    static SoundManager* instance();
    static bool isActive();

    static void PlaySound(const Sound& sound, const glm::vec3& position, bool isInteraction);
    static vl::AudioClipPtr PlayInterfaceSound(const Sound& sound);
    // Without playAny: one entry, the exact-name clip or none. With it: the group's clips, or
    // an empty answer (with a warning) when the group is missing.
    static std::vector<vl::AudioClipPtr> GetAllClips(const Sound& sound);
    static std::string SoundToGroupName(std::string_view soundName);
    static std::string GetNameWithoutPlaceholder(std::string_view soundName);

    static void AddSoundResource(SoundResource* ss);
    static void RemoveSoundResource(SoundResource* ss);

    static void SetVolume(float volume);
    static float GetVolume();
    static void SetVolumeMultiplier(float m);
    static void SetZoom(float zoom);

    static void RegisterAmbientSource(AmbientMuteSlot* source, bool add);
    static void CheckDistanceMuteAmbientSource(AmbientMuteSlot& ambs);
    // Index of the mixer group, or -1 (logged).
    static int GetMixerGroup(std::string_view groupName);

    vl::AudioClipPtr GetClip(const Sound& sound);
    vl::AudioClipPtr GetAnyClip(const Sound& sound);
    void RebuildLists();
    void ResetVolume();

    // Names started this frame (a view: the strings behind it are reused from frame to frame).
    std::vector<std::string_view> SoundsPlayedThisFrame() const;
    bool PlayedThisFrame(std::string_view name) const;
    const std::vector<WorldSound>& WorldSounds() const { return worldSounds_; }

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

  private:
    static SoundManager* Create();
    // Claims the name for this frame; false when it already played.
    bool ClaimName(std::string_view name);
    vl::AudioClipPtr ChooseClip(const Sound& sound);
    void TakeMixer(const SoundResource& ss);
    void DropDestroyedResources();

    // soundsPlayedThisFrame: the first playedCount_ entries; the strings keep their storage.
    std::vector<std::string> soundsPlayedThisFrame_;
    size_t playedCount_ = 0;
    std::vector<WorldSound> worldSounds_;
};

}  // namespace game
