#pragma once
// The game's software mixer: a fixed pool of voices routed through named groups (each
// with a volume and an optional filter driven by exposed parameters), spatialised against
// one listener, mixed as float stereo. It runs in SDL's audio thread when a device is
// open; the game thread talks to it through a lock-free command queue, so no call here
// blocks on the audio thread and nothing in the mixing path allocates or locks.
//
// All public operations are for the game thread only, except Mix(), which the audio
// thread calls (or a test or tool, when no device is open).
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SpscQueue.h"
#include "engine/core/Handle.h"

namespace vl {

// A playing voice. Generations make a handle of a finished or stolen voice harmless:
// every operation on it does nothing and every query answers "not playing".
using VoiceHandle = GenerationalHandle<struct VoiceSlotTag>;

struct PlayParams {
    int group = 0;        // mixer group index (FindGroup); 0 is the root group
    float volume = 1.0f;  // clamped to 0..1
    float pitch = 1.0f;   // playback rate; <= 0 or NaN plays at 1 with a warning
    bool loop = false;
    int priority = 128;         // 0 is the most important, 256 the least
    float spatialBlend = 0.0f;  // 0: flat (no pan, no distance), 1: fully positional
    glm::vec3 position{0.0f};
    float minDistance = 1.0f;    // full volume up to here
    float maxDistance = 500.0f;  // silent from here on (linear roll-off between)
    long long startSample = 0;   // first frame to play (wrapped into the clip)
};

// What the recording output keeps of each sound started (the headless stand-in for a
// sound card, and what tests assert on).
struct PlayRecord {
    AudioClipPtr clip;
    std::string_view ClipName() const { return clip ? std::string_view(clip->name) : ""; }
    double time = 0.0;  // game time (SetGameTime) when it started
    int group = 0;
    float volume = 1.0f;  // the voice's own volume
    float gain = 1.0f;    // volume x group chain gain x distance attenuation, at the start
    float pitch = 1.0f;
    glm::vec3 position{0.0f};
    float spatialBlend = 0.0f;
    bool loop = false;
};

struct AudioMixerSettings {
    int sampleRate = 48000;
    int voiceCount = 128;
    int deviceBufferFrames = 1024;  // SDL callback size when a device is open
    int commandCapacity = 4096;
};

enum class AudioOutput {
    Manual,     // nothing pulls the mix; the owner calls Mix()
    Recording,  // no device: sounds are recorded and SetGameTime advances the voices
    Device,     // SDL audio device (whatever SDL_AUDIODRIVER selects, "disk" included)
};

class AudioMixer {
  public:
    explicit AudioMixer(AudioMixerSettings settings = {});
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Output. Opening a device that can't be had falls back to Recording with one info
    // line. Answers the output now in use.
    AudioOutput Open(AudioOutput output);
    void Close();  // back to Manual; playing voices are kept
    AudioOutput Output() const { return output_; }
    int SampleRate() const { return settings_.sampleRate; }
    int VoiceCount() const { return settings_.voiceCount; }

    // Groups and exposed parameters, from a JSON mixer asset (see docs/engine-audio.md).
    // A missing or malformed asset logs a warning and leaves a single "Master" group.
    bool LoadMixerFile(const std::string& path);
    bool LoadMixerJson(std::string_view json, std::string_view context);
    int GroupCount() const { return static_cast<int>(groups_.size()); }
    const std::string& GroupName(int group) const;
    int GroupParent(int group) const;  // -1 for the root
    // The first group named `name` (ignoring case), else the first whose name contains it;
    // -1 when none.
    int FindGroup(std::string_view name) const;
    // Exposed parameters, decibels for volumes and hertz for cut-offs. Both answer whether
    // the parameter exists.
    bool SetFloat(std::string_view name, float value);
    bool GetFloat(std::string_view name, float& value) const;
    // Linear gain of a group with its ancestors (master x group), from current parameters.
    float GroupGain(int group) const;

    void SetListenerPosition(const glm::vec3& position);
    glm::vec3 ListenerPosition() const { return listener_; }

    // Voices. Play answers an invalid handle for a silent clip, or when every voice is busy
    // with sounds more important than this one.
    VoiceHandle Play(AudioClipPtr clip, const PlayParams& params);
    void Stop(VoiceHandle voice);
    void StopAll();
    bool IsPlaying(VoiceHandle voice) const;
    long long PlayPosition(VoiceHandle voice) const;  // frame in the clip; 0 when not playing
    void SetPlayPosition(VoiceHandle voice, long long sample);
    void SetVolume(VoiceHandle voice, float volume);
    void SetPitch(VoiceHandle voice, float pitch);
    void SetPosition(VoiceHandle voice, const glm::vec3& position);
    int PlayingVoiceCount() const;

    // Game time, for the records; with the Recording output it also advances the voices by
    // the time passed (at most one second per call), so they finish as they would audibly.
    void SetGameTime(double seconds);
    const std::vector<PlayRecord>& Records() const { return records_; }
    void ClearRecords() { records_.clear(); }

    // Mixes `frames` interleaved stereo float frames into `out` (overwriting it). Called by
    // the audio thread with a device open; by the owner otherwise.
    void Mix(float* out, int frames);

    // Distance attenuation of the linear roll-off: 1 up to min, 0 from max on.
    static float RollOff(float distance, float minDistance, float maxDistance);
    // Constant-power pan gains for pan -1 (left) .. 1 (right), 1 each at the centre.
    static void PanGains(float pan, float& left, float& right);

  private:
    enum class CommandType : uint8_t {
        Play,
        Stop,
        SetVolume,
        SetPitch,
        SetPosition,
        SetPlayPosition,
        SetParameter,
        SetListener,
    };
    struct Command {
        CommandType type = CommandType::Stop;
        uint32_t slot = 0;
        uint32_t generation = 0;
        const AudioClip* clip = nullptr;
        PlayParams params;
        float value = 0.0f;
        int index = 0;
        glm::vec3 vector{0.0f};
    };
    enum class FilterType : uint8_t { None, LowPass, HighPass };
    struct Group {
        std::string name;
        int parent = -1;
        int volumeParameter = -1;  // -1: fixed volume
        float fixedDecibels = 0.0f;
        FilterType filter = FilterType::None;
        int cutOffParameter = -1;
        float fixedCutOff = 1000.0f;
    };
    struct Parameter {
        std::string name;
        float defaultValue = 0.0f;
    };
    // Game-thread bookkeeping of a voice slot.
    struct SlotState {
        uint32_t generation = 0;
        uint64_t playSerial = 0;  // command serial of the Play that started it
        uint64_t startOrder = 0;
        int priority = 256;
        long long startSample = 0;
        bool stopped = true;
        AudioClipPtr clip;  // keeps the samples alive while the audio thread may read them
    };
    // Audio-thread state of a voice.
    struct MixVoice {
        const AudioClip* clip = nullptr;
        uint32_t generation = 0;
        bool active = false;
        bool fresh = true;
        double position = 0.0;
        float pitch = 1.0f;
        float volume = 1.0f;
        int group = 0;
        bool loop = false;
        float spatialBlend = 0.0f;
        glm::vec3 worldPosition{0.0f};
        float minDistance = 1.0f;
        float maxDistance = 500.0f;
        float gainLeft = 0.0f;
        float gainRight = 0.0f;
    };
    struct Feedback {
        std::atomic<uint32_t> playingGeneration{0};
        std::atomic<long long> position{0};
    };
    struct Biquad {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        double x1[2] = {0, 0}, x2[2] = {0, 0}, y1[2] = {0, 0}, y2[2] = {0, 0};
    };
    struct MixGroup {
        float gain = 1.0f;      // linear, this group alone, as last applied
        bool input = false;     // a voice reached this group in this block
        bool hadInput = false;  // ... in the block before
        double cutOff = 0.0;    // smoothed cut-off in Hz; 0 until first set
        double coeffCutOff = -1.0;
        Biquad biquad;
    };
    struct RetiredClip {
        AudioClipPtr clip;
        uint64_t serial = 0;
    };

    static void DeviceCallback(void* self, uint8_t* stream, int bytes);
    void ResetGroups();
    void PrepareMixState();
    bool Send(const Command& command);
    void DrainOnThisThread();
    void ReclaimClips();
    void RetireClip(AudioClipPtr clip);
    uint32_t FindSlot(int priority);
    bool Owns(VoiceHandle voice) const;
    float ValidPitch(float pitch, std::string_view clipName) const;
    float GroupDecibels(int group, const std::vector<float>& values) const;
    float GroupCutOff(int group, const std::vector<float>& values) const;
    float SpatialAttenuation(const PlayParams& params) const;

    // Audio-thread side.
    // No voice playing and every group quiet, filter tails included: mixing is silence.
    bool MixAsleep();
    void ApplyCommands();
    void Apply(const Command& command);
    void MixBlock(float* out, int frames);
    void MixVoiceInto(MixVoice& voice, int slot, float* bus, int frames);
    void FilterGroup(int group, float* bus, int frames);

    AudioMixerSettings settings_;
    AudioOutput output_ = AudioOutput::Manual;
    uint32_t device_ = 0;
    bool ownsSdlAudio_ = false;

    // Shared description (changed only while nothing mixes).
    std::vector<Group> groups_;
    std::vector<Parameter> parameters_;
    std::vector<int> groupOrder_;  // children before their parents

    // Game-thread state.
    std::vector<float> parameterValues_;
    std::vector<SlotState> slots_;
    std::vector<RetiredClip> retired_;  // ring, fixed capacity
    size_t retiredHead_ = 0;
    size_t retiredCount_ = 0;
    uint64_t sentSerial_ = 0;
    uint64_t startCounter_ = 0;
    glm::vec3 listener_{0.0f};
    double gameTime_ = 0.0;
    double lastAdvanceTime_ = -1.0;
    std::vector<PlayRecord> records_;
    std::vector<float> scratch_;  // discard buffer for advancing the Recording output

    // Crossing threads.
    SpscQueue<Command> commands_;
    std::unique_ptr<Feedback[]> feedback_;
    std::atomic<uint64_t> processedSerial_{0};

    // Audio-thread state.
    std::vector<MixVoice> voices_;
    std::vector<float> mixParameters_;
    std::vector<MixGroup> mixGroups_;
    std::vector<float> buses_;  // one stereo block per group
    glm::vec3 mixListener_{0.0f};
    uint64_t appliedSerial_ = 0;
};

}  // namespace vl
