/*
 * Mixes up to a fixed number of voices through a tree of groups into stereo float output.
 * Game-thread calls change the slots and send commands through a queue; Mix applies them, in the
 * device callback or, while recording, from SetGameTime. Voices add into their group's bus, and
 * the groups run children first, each filtered, scaled and added to its parent until the root
 * fills the output. The mixing side reports back through atomics: commands applied, and each
 * voice's generation and position. These tell the game thread when a slot is free and when a clip
 * may be released.
 */
#include "engine/audio/AudioMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/AsciiCase.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace vl {
namespace {

constexpr std::string_view kLogContext = "AudioMixer";
constexpr int kBlock = 256;  // frames mixed at once; bounds the bus buffers
constexpr uint32_t kNoSlot = std::numeric_limits<uint32_t>::max();
// Per block the smoothed cut-off covers this fraction of the way (in octaves) to its
// target: about 20 ms to settle at 48 kHz, quick enough to follow the camera, slow enough
// not to zip.
constexpr double kCutOffSmoothing = 0.25;

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
    if (part.empty()) return true;
    auto it = std::search(text.begin(), text.end(), part.begin(), part.end(),
                          [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
    return it != text.end();
}

void Warn(const std::string& text, std::string_view context = kLogContext) {
    Log::Write(LogLevel::Warning, text, context);
}

// Brings any position into 0 to count - 1. C++ keeps the sign of the dividend in a remainder, so
// -100 in a clip of 48000 stays -100 and then becomes 47900. An empty clip gives 0.
long long WrapSample(long long sample, long long count) {
    if (count <= 0) return 0;
    sample %= count;
    return sample < 0 ? sample + count : sample;
}

}  // namespace

// Unusable settings are raised to working minimums rather than refused: at least 16 queued
// commands, 8000 Hz, one voice and 64 frames. The per-voice arrays are sized here and not resized
// later, so a slot index means the same voice on both threads.
AudioMixer::AudioMixer(AudioMixerSettings settings)
    : settings_(settings), commands_(static_cast<size_t>(std::max(16, settings.commandCapacity))) {
    settings_.sampleRate = std::max(8000, settings_.sampleRate);
    settings_.voiceCount = std::max(1, settings_.voiceCount);
    settings_.deviceBufferFrames = std::max(64, settings_.deviceBufferFrames);
    const auto voices = static_cast<size_t>(settings_.voiceCount);
    slots_.resize(voices);
    voices_.resize(voices);
    feedback_ = std::make_unique<Feedback[]>(voices);
    retired_.resize(voices * 4);
    records_.reserve(256);
    scratch_.resize(static_cast<size_t>(kBlock) * 2);
    ResetGroups();
    PrepareMixState();
}

AudioMixer::~AudioMixer() {
    Close();
}

// ---------------------------------------------------------------------------------------
// Output

AudioOutput AudioMixer::Open(AudioOutput output) {
    // Reopening starts from a closed device, so there is at most one callback pulling from this
    // mixer.
    Close();
    if (output != AudioOutput::Device) {
        output_ = output;
        // A negative time makes the next SetGameTime set its starting point instead of mixing the
        // time since the last run.
        lastAdvanceTime_ = -1.0;
        return output_;
    }
    auto fallBack = [&](const std::string& why) {
        Log::Write(LogLevel::Info, "No audio device (" + why + "); recording sounds instead.",
                   kLogContext);
        output_ = AudioOutput::Recording;
        lastAdvanceTime_ = -1.0;
        return output_;
    };
    // SDL counts subsystem starts, so each successful one here is paired with one quit: below when
    // opening fails, otherwise in Close through ownsSdlAudio_.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fallBack(SDL_GetError());
    SDL_AudioSpec want{};
    want.freq = settings_.sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(std::min(settings_.deviceBufferFrames, 32768));
    want.callback = &AudioMixer::DeviceCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware takes, so the callback
    // always sees float stereo at our rate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fallBack(why);
    }
    ownsSdlAudio_ = true;
    output_ = AudioOutput::Device;
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Write(LogLevel::Info,
               "Audio device open: driver " + std::string(driver ? driver : "?") + ", " +
                   std::to_string(settings_.sampleRate) + " Hz stereo float, " +
                   std::to_string(have.samples) + " frames per buffer.",
               kLogContext);
    // SDL opens devices paused. The callback starts here, after output_ and the groups are in
    // place.
    SDL_PauseAudioDevice(device_, 0);
    return output_;
}

// The device goes before the subsystem that serves it. Voices, groups and queued commands stay, so
// a reopened mixer carries on with them.
void AudioMixer::Close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);  // waits for a running callback to return
        device_ = 0;
    }
    if (ownsSdlAudio_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSdlAudio_ = false;
    }
    output_ = AudioOutput::Manual;
}

// SDL counts bytes; a stereo float frame is 8 of them, so 8192 bytes are 1024 frames.
void AudioMixer::DeviceCallback(void* self, uint8_t* stream, int bytes) {
    auto* mixer = static_cast<AudioMixer*>(self);
    mixer->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

// ---------------------------------------------------------------------------------------
// Mixer asset

void AudioMixer::ResetGroups() {
    groups_.clear();
    parameters_.clear();
    groups_.push_back(Group{"Master"});
    groupOrder_ = {0};
    parameterValues_.clear();
}

// Copies the game thread's values to the mixing side and starts every filter from rest. The
// callback reads all of this, so a caller with an open device has to hold its lock, as
// LoadMixerJson does.
void AudioMixer::PrepareMixState() {
    mixParameters_ = parameterValues_;
    mixGroups_.assign(groups_.size(), MixGroup{});
    for (size_t g = 0; g < groups_.size(); ++g) {
        mixGroups_[g].gain = DecibelsToGain(GroupDecibels(static_cast<int>(g), mixParameters_));
    }
    // One stereo block per group, side by side: group g starts at g * 512, so three groups take
    // 1536 floats.
    buses_.assign(groups_.size() * kBlock * 2, 0.0f);
}

bool AudioMixer::LoadMixerFile(const std::string& path) {
    std::string text;
    if (!ReadFile(path, text, kDataFileLimit)) {
        Warn("Couldn't read mixer asset '" + path + "'; using a single Master group.", path);
        LoadMixerJson(R"({"groups":[{"name":"Master"}]})", path);
        return false;
    }
    return LoadMixerJson(text, path);
}

// Builds the new layout in local vectors and swaps it in at the end. A malformed asset is replaced
// by a single Master group and answers false; a weak spot such as an undeclared parameter or an
// unknown parent is warned about and patched, and the result still counts as loaded.
bool AudioMixer::LoadMixerJson(std::string_view json, std::string_view context) {
    std::vector<Group> groups;
    std::vector<Parameter> parameters;
    bool ok = true;
    try {
        // Every read is checked; a fault names the key and refuses the asset as a whole
        // (caught below, with the file named).
        nlohmann::json doc;
        JsonError parseError;
        if (!ParseJsonText(json, doc, parseError))
            throw std::runtime_error("line " + std::to_string(parseError.line) + ", column " +
                                     std::to_string(parseError.column) + ": " + parseError.reason);
        auto member = [](const nlohmann::json& obj, const char* key) -> const nlohmann::json& {
            const nlohmann::json* v = JsonReader::Find(obj, key);
            if (!v) throw std::runtime_error(std::string("\"") + key + "\" is missing");
            return *v;
        };
        auto text = [&](const nlohmann::json& obj, const char* key) {
            const nlohmann::json& v = member(obj, key);
            if (!v.is_string())
                throw std::runtime_error(std::string("\"") + key + "\" is not text");
            return v.get<std::string>();
        };
        auto list = [&](const nlohmann::json& obj, const char* key) -> const nlohmann::json& {
            const nlohmann::json& v = member(obj, key);
            if (!v.is_array())
                throw std::runtime_error(std::string("\"") + key + "\" is not a list");
            return v;
        };
        auto number = [](const nlohmann::json& v, const char* key) {
            float f = 0;
            if (!JsonToFloat(v, f))
                throw std::runtime_error(std::string("\"") + key + "\" is not a float number");
            return f;
        };
        std::unordered_set<std::string> parameterNames;
        if (JsonReader::Find(doc, "parameters")) {
            for (const auto& p : list(doc, "parameters")) {
                Parameter parameter{text(p, "name"), 0.0f};
                if (const nlohmann::json* d = JsonReader::Find(p, "default"))
                    parameter.defaultValue = number(*d, "default");
                if (!parameterNames.insert(parameter.name).second) {
                    Warn("Mixer parameter '" + LogQuote(parameter.name) + "' is declared twice.",
                         context);
                    continue;
                }
                parameters.push_back(std::move(parameter));
            }
        }
        // Answers the parameter's index, -1 with `fixed` filled for a plain number, or -2 for a
        // name that isn't declared. Parameters must have been read before groups, because names
        // are resolved here at once.
        auto parameterIndex = [&](const nlohmann::json& ref, const std::string& group, float& fixed,
                                  const char* key) {
            if (ref.is_number()) {
                fixed = number(ref, key);
                return -1;
            }
            if (!ref.is_string())
                throw std::runtime_error(std::string("\"") + key +
                                         "\" is neither a number nor a name");
            const auto name = ref.get<std::string>();
            for (size_t i = 0; i < parameters.size(); ++i) {
                if (parameters[i].name == name) return static_cast<int>(i);
            }
            Warn("Mixer group '" + LogQuote(group) + "' names the undeclared parameter '" +
                     LogQuote(name) + "'.",
                 context);
            return -2;
        };
        std::vector<std::string> parentNames;
        for (const auto& g : list(doc, "groups")) {
            Group group;
            group.name = text(g, "name");
            // A parent may be declared after its children, so names are collected now, entry i for
            // groups[i], and resolved once every group is known.
            parentNames.push_back(JsonReader::Find(g, "parent") ? text(g, "parent")
                                                                : std::string());
            if (const nlohmann::json* v = JsonReader::Find(g, "volume")) {
                group.volumeParameter =
                    parameterIndex(*v, group.name, group.fixedDecibels, "volume");
                if (group.volumeParameter == -2) group.volumeParameter = -1;
            }
            if (JsonReader::Find(g, "filter")) {
                const auto& f = member(g, "filter");
                const auto type = text(f, "type");
                if (type == "lowpass") {
                    group.filter = FilterType::LowPass;
                } else if (type == "highpass") {
                    group.filter = FilterType::HighPass;
                } else {
                    Warn("Mixer group '" + group.name + "' has an unknown filter type '" + type +
                             "'; no filter.",
                         context);
                }
                if (group.filter != FilterType::None) {
                    group.cutOffParameter = parameterIndex(member(f, "cutOff"), group.name,
                                                           group.fixedCutOff, "cutOff");
                    if (group.cutOffParameter == -2) group.filter = FilterType::None;
                }
            }
            groups.push_back(std::move(group));
        }
        if (groups.empty()) throw std::runtime_error("no groups");
        // The root is the first group without a parent; it goes first.
        auto root = std::find(parentNames.begin(), parentNames.end(), std::string());
        if (root == parentNames.end()) {
            Warn("Mixer asset has no root group (one without a parent); '" + groups[0].name +
                     "' becomes the root.",
                 context);
            root = parentNames.begin();
            root->clear();
        }
        const auto rootIndex = static_cast<size_t>(root - parentNames.begin());
        // Moves the root to index 0 and shifts those before it by one, keeping their order: A, B,
        // Root, C becomes Root, A, B, C. The parent names get the same rotation so both lists stay
        // in step.
        std::rotate(groups.begin(), groups.begin() + static_cast<long>(rootIndex),
                    groups.begin() + static_cast<long>(rootIndex) + 1);
        std::rotate(parentNames.begin(), root, root + 1);
        std::unordered_map<std::string, int> byName;
        // emplace keeps the first of two equal names, so children attach to that one.
        for (size_t j = 0; j < groups.size(); ++j)
            byName.emplace(groups[j].name, static_cast<int>(j));
        for (size_t i = 1; i < groups.size(); ++i) {
            const auto& parent = parentNames[i];
            int found = -1;
            if (auto it = byName.find(parent);
                it != byName.end() && it->second != static_cast<int>(i))
                found = it->second;
            if (found < 0) {
                Warn("Mixer group '" + groups[i].name +
                         (parent.empty() ? "' has no parent"
                                         : "' names the unknown parent '" + parent + "'") +
                         "; it goes under '" + groups[0].name + "'.",
                     context);
                found = 0;
            }
            groups[i].parent = found;
        }
        // A loop of parents never reaches the root: cut it there.
        // Each group is walked once: 0 unseen, 1 on the current walk, 2 known to reach the root.
        std::vector<uint8_t> mark(groups.size(), 0);
        // Example: A under B and B under A. Starting at A marks A and B, then comes back to A,
        // still marked 1, so A is moved under the root and B stays under A. A later start at B
        // finds mark 2 and stops.
        mark[0] = 2;
        std::vector<size_t> walk;
        for (size_t i = 1; i < groups.size(); ++i) {
            walk.clear();
            size_t at = i;
            while (mark[at] == 0) {
                mark[at] = 1;
                walk.push_back(at);
                at = static_cast<size_t>(groups[at].parent);
            }
            const bool loops = mark[at] == 1;
            for (size_t w : walk) mark[w] = 2;
            if (loops) {
                // `at` closes the loop: cutting it there lets every group walked reach the root.
                Warn("Mixer group '" + LogQuote(groups[at].name) +
                         "' is its own ancestor; it goes under '" + LogQuote(groups[0].name) + "'.",
                     context);
                groups[at].parent = 0;
            }
        }
    } catch (const std::exception& e) {
        Warn("Mixer asset '" + std::string(context) + "' is malformed (" + e.what() +
                 "); using a single Master group.",
             context);
        groups = {Group{"Master"}};
        parameters.clear();
        ok = false;
    }

    // Swap in while nothing mixes; commands queued so far still refer to the old layout.
    if (device_ != 0) SDL_LockAudioDevice(device_);
    // Left in the queue, an old parameter index would set a different parameter of the new asset.
    ApplyCommands();
    groups_ = std::move(groups);
    parameters_ = std::move(parameters);
    parameterValues_.clear();
    for (const auto& p : parameters_) parameterValues_.push_back(p.defaultValue);
    std::vector<int> depth(groups_.size(), 0);
    groupOrder_.clear();
    for (size_t i = 0; i < groups_.size(); ++i) {
        for (int at = groups_[i].parent; at >= 0; at = groups_[static_cast<size_t>(at)].parent) {
            ++depth[i];
        }
        groupOrder_.push_back(static_cast<int>(i));
    }
    // Deepest first, root last. With Master over Music over Drums the depths are 0, 1, 2 and the
    // order is Drums, Music, Master, so a bus has received its children before it is passed on.
    std::stable_sort(groupOrder_.begin(), groupOrder_.end(), [&](int a, int b) {
        return depth[static_cast<size_t>(a)] > depth[static_cast<size_t>(b)];
    });
    PrepareMixState();
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
    return ok;
}

const std::string& AudioMixer::GroupName(int group) const {
    static const std::string none;
    if (group < 0 || group >= GroupCount()) return none;
    return groups_[static_cast<size_t>(group)].name;
}

int AudioMixer::GroupParent(int group) const {
    if (group < 0 || group >= GroupCount()) return -1;
    return groups_[static_cast<size_t>(group)].parent;
}

// An exact match ignoring case wins over a partial one, whatever the order: with "MusicLoud" and
// "Music" declared, "music" finds the second. An empty name that no group carries matches the
// first group.
int AudioMixer::FindGroup(std::string_view name) const {
    for (size_t i = 0; i < groups_.size(); ++i) {
        if (EqualsIgnoreCaseAscii(groups_[i].name, name)) return static_cast<int>(i);
    }
    for (size_t i = 0; i < groups_.size(); ++i) {
        if (ContainsIgnoringCase(groups_[i].name, name)) return static_cast<int>(i);
    }
    return -1;
}

// Returns whether the name exists, so a refused non-finite value still answers true. The game
// side's copy, which GetFloat and GroupGain read, changes at once; the mixing side follows when it
// takes the command.
bool AudioMixer::SetFloat(std::string_view name, float value) {
    for (size_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].name != name) continue;
        if (!std::isfinite(value)) {
            Warn("Mixer parameter '" + parameters_[i].name + "' can't be set to " +
                 std::to_string(value) + "; kept at " + std::to_string(parameterValues_[i]) + ".");
            return true;
        }
        parameterValues_[i] = value;
        Command command;
        command.type = CommandType::SetParameter;
        command.index = static_cast<int>(i);
        command.value = value;
        Send(command);
        return true;
    }
    return false;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    for (size_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].name == name) {
            value = parameterValues_[i];
            return true;
        }
    }
    return false;
}

float AudioMixer::GroupDecibels(int group, const std::vector<float>& values) const {
    const auto& g = groups_[static_cast<size_t>(group)];
    if (g.volumeParameter >= 0 && static_cast<size_t>(g.volumeParameter) < values.size()) {
        return values[static_cast<size_t>(g.volumeParameter)];
    }
    return g.fixedDecibels;
}

float AudioMixer::GroupCutOff(int group, const std::vector<float>& values) const {
    const auto& g = groups_[static_cast<size_t>(group)];
    if (g.cutOffParameter >= 0 && static_cast<size_t>(g.cutOffParameter) < values.size()) {
        return values[static_cast<size_t>(g.cutOffParameter)];
    }
    return g.fixedCutOff;
}

// Gains multiply along the way to the root: a group at -20 dB under a parent at -20 dB gives 0.1 *
// 0.1 = 0.01. Filters and ramps are left out.
float AudioMixer::GroupGain(int group) const {
    if (group < 0 || group >= GroupCount()) return 0.0f;
    float gain = 1.0f;
    for (int at = group; at >= 0; at = groups_[static_cast<size_t>(at)].parent) {
        gain *= DecibelsToGain(GroupDecibels(at, parameterValues_));
    }
    return gain;
}

// ---------------------------------------------------------------------------------------
// Commands (game thread)

bool AudioMixer::Send(const Command& command) {
    if (!commands_.Push(command)) {
        // The audio thread is behind (or nothing pulls the mix): take its place for a moment.
        DrainOnThisThread();
        commands_.Push(command);
    }
    // Counts in step with appliedSerial_, since commands are applied in the order sent. A slot or
    // retired clip stamped with this number knows its command was applied once processedSerial_
    // reaches it.
    ++sentSerial_;
    return true;
}

void AudioMixer::DrainOnThisThread() {
    if (device_ != 0) {
        // Holding the device lock keeps the callback out, so this thread may consume.
        SDL_LockAudioDevice(device_);
        ApplyCommands();
        SDL_UnlockAudioDevice(device_);
    } else {
        ApplyCommands();
    }
}

// Frees clips from the oldest on and stops at the first whose replacing Play is still unread.
// Entries are added with rising serials, so none behind it can be ready either. Memory is released
// here on the game thread, not in the audio callback.
void AudioMixer::ReclaimClips() {
    const uint64_t processed = processedSerial_.load(std::memory_order_acquire);
    while (retiredCount_ > 0) {
        auto& entry = retired_[retiredHead_];
        if (entry.serial > processed) break;
        entry.clip.reset();
        retiredHead_ = (retiredHead_ + 1) % retired_.size();
        --retiredCount_;
    }
}

// Takes over a slot's old clip, stamped with the newest serial sent. Call it after the replacing
// Play has been sent: a stamp taken earlier would let the clip go while the old voice may still be
// reading it.
void AudioMixer::RetireClip(AudioClipPtr clip) {
    if (!clip) return;
    ReclaimClips();
    if (retiredCount_ == retired_.size()) {
        DrainOnThisThread();
        ReclaimClips();
    }
    if (retiredCount_ == retired_.size()) return;  // everything applied: safe to drop now
    const size_t at = (retiredHead_ + retiredCount_) % retired_.size();
    retired_[at] = RetiredClip{std::move(clip), sentSerial_};
    ++retiredCount_;
}

// Lower numbers matter more, so the candidate is the voice with the highest priority number, and
// among equals the one started first. With voices at 50 and 200, a newcomer at 128 takes the 200;
// with both at 50 it gets none. An equal priority is enough to replace.
uint32_t AudioMixer::FindSlot(int priority) {
    const uint64_t processed = processedSerial_.load(std::memory_order_acquire);
    uint32_t victim = kNoSlot;
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        auto& slot = slots_[i];
        // The Play must have been applied first. Until then the generation reported back is an
        // older one, and a sound just requested would look finished.
        const bool finished =
            slot.playSerial <= processed &&
            feedback_[i].playingGeneration.load(std::memory_order_acquire) != slot.generation;
        if (slot.stopped || finished) {
            slot.stopped = true;
            return i;
        }
        if (victim == kNoSlot || slot.priority > slots_[victim].priority ||
            (slot.priority == slots_[victim].priority &&
             slot.startOrder < slots_[victim].startOrder)) {
            victim = i;
        }
    }
    // Every voice is busy: take the least important, oldest one, unless it matters more
    // than the newcomer.
    if (victim != kNoSlot && slots_[victim].priority >= priority) return victim;
    return kNoSlot;
}

// Generation 0 belongs to empty handles. A slot that was given to another sound has moved on to a
// new generation, so old handles stop matching and calls through them do nothing.
bool AudioMixer::Owns(VoiceHandle voice) const {
    return voice.generation != 0 && voice.index < slots_.size() &&
           slots_[voice.index].generation == voice.generation;
}

float AudioMixer::ValidPitch(float pitch, std::string_view clipName) const {
    // At 0 the voice would stand on one frame for ever, and below 0 the read position would run
    // off the clip's start.
    if (pitch > 0.0f && std::isfinite(pitch)) return pitch;
    Warn("Pitch " + std::to_string(pitch) + " for '" + std::string(clipName) +
             "' isn't a positive number; playing at pitch 1.",
         clipName.empty() ? kLogContext : clipName);
    return 1.0f;
}

// Blends between full level and the roll-off: with a roll-off of 0.2 and a blend of 0.5 the result
// is 1 + (0.2 - 1) * 0.5 = 0.6.
float AudioMixer::SpatialAttenuation(const PlayParams& params) const {
    const float blend = std::clamp(params.spatialBlend, 0.0f, 1.0f);
    if (blend <= 0.0f) return 1.0f;
    const float distance = glm::length(params.position - listener_);
    const float rollOff = RollOff(distance, params.minDistance, params.maxDistance);
    return 1.0f + (rollOff - 1.0f) * blend;
}

// Starts a voice, or answers an empty handle for a missing or silent clip and when every running
// voice matters more. Values are put in range here because the mixing code relies on them: a start
// inside the clip, a positive pitch and a group that exists.
VoiceHandle AudioMixer::Play(AudioClipPtr clip, const PlayParams& params) {
    if (!clip || clip->IsSilent()) return {};
    PlayParams p = params;
    p.volume = std::isfinite(p.volume) ? std::clamp(p.volume, 0.0f, 1.0f) : 0.0f;
    p.pitch = ValidPitch(p.pitch, clip->name);
    p.spatialBlend = std::isfinite(p.spatialBlend) ? std::clamp(p.spatialBlend, 0.0f, 1.0f) : 0;
    p.priority = std::clamp(p.priority, 0, 256);
    if (p.group < 0 || p.group >= GroupCount()) {
        Warn("Sound '" + clip->name + "' asks for mixer group " + std::to_string(p.group) +
                 ", which doesn't exist; it plays in '" + groups_[0].name + "'.",
             clip->name);
        p.group = 0;
    }
    p.startSample = WrapSample(p.startSample, clip->sampleCount);

    ReclaimClips();
    const uint32_t index = FindSlot(p.priority);
    if (index == kNoSlot) return {};
    auto& slot = slots_[index];
    // Skips 0 when the counter wraps, as 0 stands for an empty handle and for an idle voice.
    slot.generation =
        slot.generation == std::numeric_limits<uint32_t>::max() ? 1 : slot.generation + 1;
    Command command;
    command.type = CommandType::Play;
    command.slot = index;
    command.generation = slot.generation;
    // A raw pointer, so the mixing thread neither counts references nor frees. The slot owns the
    // clip until it is retired.
    command.clip = clip.get();
    command.params = p;
    Send(command);
    // The previous clip of this slot may still be read until the audio thread takes the
    // Play above.
    RetireClip(std::move(slot.clip));
    slot.clip = clip;
    // Until processedSerial_ reaches this, IsPlaying and PlayPosition answer from the slot instead
    // of the feedback.
    slot.playSerial = sentSerial_;
    slot.startOrder = ++startCounter_;
    slot.priority = p.priority;
    slot.startSample = p.startSample;
    slot.stopped = false;

    if (output_ == AudioOutput::Recording) {
        records_.push_back(PlayRecord{std::move(clip), gameTime_, p.group, p.volume,
                                      p.volume * GroupGain(p.group) * SpatialAttenuation(p),
                                      p.pitch, p.position, p.spatialBlend, p.loop});
    }
    return VoiceHandle{index, slot.generation};
}

void AudioMixer::Stop(VoiceHandle voice) {
    if (!Owns(voice) || slots_[voice.index].stopped) return;
    // The slot is reusable at once, before the mixing side has heard of it: a later Play in it is
    // queued behind this Stop.
    slots_[voice.index].stopped = true;
    Command command;
    command.type = CommandType::Stop;
    command.slot = voice.index;
    command.generation = voice.generation;
    Send(command);
}

void AudioMixer::StopAll() {
    for (uint32_t i = 0; i < slots_.size(); ++i) Stop(VoiceHandle{i, slots_[i].generation});
}

bool AudioMixer::IsPlaying(VoiceHandle voice) const {
    if (!Owns(voice)) return false;
    const auto& slot = slots_[voice.index];
    if (slot.stopped) return false;
    if (slot.playSerial > processedSerial_.load(std::memory_order_acquire)) return true;
    return feedback_[voice.index].playingGeneration.load(std::memory_order_acquire) ==
           voice.generation;
}

long long AudioMixer::PlayPosition(VoiceHandle voice) const {
    if (!IsPlaying(voice)) return 0;
    if (slots_[voice.index].playSerial > processedSerial_.load(std::memory_order_acquire)) {
        return slots_[voice.index].startSample;
    }
    return feedback_[voice.index].position.load(std::memory_order_acquire);
}

int AudioMixer::PlayingVoiceCount() const {
    int count = 0;
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        if (IsPlaying(VoiceHandle{i, slots_[i].generation})) ++count;
    }
    return count;
}

void AudioMixer::SetPlayPosition(VoiceHandle voice, long long sample) {
    if (!Owns(voice) || slots_[voice.index].stopped) return;
    Command command;
    command.type = CommandType::SetPlayPosition;
    command.slot = voice.index;
    command.generation = voice.generation;
    command.index = 0;
    command.params.startSample = WrapSample(sample, slots_[voice.index].clip->sampleCount);
    Send(command);
}

void AudioMixer::SetVolume(VoiceHandle voice, float volume) {
    if (!Owns(voice) || slots_[voice.index].stopped) return;
    Command command;
    command.type = CommandType::SetVolume;
    command.slot = voice.index;
    command.generation = voice.generation;
    command.value = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    Send(command);
}

void AudioMixer::SetPitch(VoiceHandle voice, float pitch) {
    if (!Owns(voice) || slots_[voice.index].stopped) return;
    Command command;
    command.type = CommandType::SetPitch;
    command.slot = voice.index;
    command.generation = voice.generation;
    command.value = ValidPitch(pitch, slots_[voice.index].clip->name);
    Send(command);
}

void AudioMixer::SetPosition(VoiceHandle voice, const glm::vec3& position) {
    if (!Owns(voice) || slots_[voice.index].stopped) return;
    // A non-finite position would poison the pan and roll-off of this voice for good.
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
        return;
    Command command;
    command.type = CommandType::SetPosition;
    command.slot = voice.index;
    command.generation = voice.generation;
    command.vector = position;
    Send(command);
}

void AudioMixer::SetListenerPosition(const glm::vec3& position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
        return;
    // Kept on both sides: this copy serves SpatialAttenuation, the command updates the one used
    // for mixing.
    listener_ = position;
    Command command;
    command.type = CommandType::SetListener;
    command.vector = position;
    Send(command);
}

// While recording there is no device to pull the mix, so game time does: voices advance and end as
// they would when heard, and the samples are thrown away. The first call and any step back in time
// just set the starting point.
void AudioMixer::SetGameTime(double seconds) {
    gameTime_ = seconds;
    if (output_ != AudioOutput::Recording) return;
    if (lastAdvanceTime_ < 0.0 || seconds < lastAdvanceTime_) {
        lastAdvanceTime_ = seconds;
        return;
    }
    // A long pause is mixed as one second at most. A step of 1/60 s at 48000 Hz is 800 frames:
    // three blocks of 256 and one of 32.
    const double step = std::min(seconds - lastAdvanceTime_, 1.0);
    auto frames = static_cast<long long>(std::llround(step * settings_.sampleRate));
    lastAdvanceTime_ = seconds;
    // Nothing to advance and nothing queued: the frame costs no mixing at all.
    if (commands_.Empty() && MixAsleep()) return;
    while (frames > 0) {
        const int n = static_cast<int>(std::min<long long>(frames, kBlock));
        Mix(scratch_.data(), n);
        frames -= n;
    }
}

// Falls in a straight line from 1 at the minimum to 0 at the maximum: with 1 and 500, a distance
// of 250.5 gives 0.5. When the maximum isn't above the minimum, the two tests settle the result
// before the division, as a step from 1 to 0.
float AudioMixer::RollOff(float distance, float minDistance, float maxDistance) {
    if (!(distance > minDistance)) return 1.0f;
    if (!(distance < maxDistance)) return 0.0f;
    return 1.0f - (distance - minDistance) / (maxDistance - minDistance);
}

// Constant power: the squares of both gains add up to 2. The centre gives 1 and 1, so an unpanned
// sound is unchanged; hard left gives about 1.41 and 0.
void AudioMixer::PanGains(float pan, float& left, float& right) {
    const float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    const float angle = (p + 1.0f) * std::numbers::pi_v<float> / 4.0f;
    left = std::numbers::sqrt2_v<float> * std::cos(angle);
    right = std::numbers::sqrt2_v<float> * std::sin(angle);
}

// ---------------------------------------------------------------------------------------
// Mixing (audio thread)

void AudioMixer::ApplyCommands() {
    Command command;
    bool any = false;
    while (commands_.Pop(command)) {
        Apply(command);
        ++appliedSerial_;
        any = true;
    }
    // Published after the whole batch with release order: a game thread that reads this number
    // with acquire also sees the feedback those commands wrote.
    if (any) processedSerial_.store(appliedSerial_, std::memory_order_release);
}

void AudioMixer::Apply(const Command& c) {
    if (c.type == CommandType::SetParameter) {
        if (static_cast<size_t>(c.index) < mixParameters_.size()) {
            mixParameters_[static_cast<size_t>(c.index)] = c.value;
        }
        return;
    }
    if (c.type == CommandType::SetListener) {
        mixListener_ = c.vector;
        return;
    }
    if (c.slot >= voices_.size()) return;
    auto& v = voices_[c.slot];
    auto& fb = feedback_[c.slot];
    if (c.type == CommandType::Play) {
        const auto& p = c.params;
        v = MixVoice{};
        v.clip = c.clip;
        v.generation = c.generation;
        v.active = true;
        v.position = static_cast<double>(p.startSample);
        v.pitch = p.pitch;
        v.volume = p.volume;
        v.group = p.group;
        v.loop = p.loop;
        v.spatialBlend = p.spatialBlend;
        v.worldPosition = p.position;
        v.minDistance = p.minDistance;
        v.maxDistance = p.maxDistance;
        // The position goes first, so whoever sees the new generation sees its start position too.
        fb.position.store(p.startSample, std::memory_order_release);
        fb.playingGeneration.store(c.generation, std::memory_order_release);
        return;
    }
    // The voice may have reached its end between sending and applying; commands for it then have
    // no effect.
    if (v.generation != c.generation || !v.active) return;
    switch (c.type) {
        case CommandType::Stop:
            v.active = false;
            fb.playingGeneration.store(0, std::memory_order_release);
            break;
        case CommandType::SetVolume:
            v.volume = c.value;
            break;
        case CommandType::SetPitch:
            v.pitch = c.value;
            break;
        case CommandType::SetPosition:
            v.worldPosition = c.vector;
            break;
        case CommandType::SetPlayPosition:
            v.position = static_cast<double>(c.params.startSample);
            fb.position.store(c.params.startSample, std::memory_order_release);
            break;
        default:
            break;
    }
}

// True when another block could bring nothing but silence. hadInput keeps the mix awake for at
// least one more block after the last voice ends; from then on the filters' last outputs decide.
bool AudioMixer::MixAsleep() {
    for (const auto& v : voices_)
        if (v.active) return false;
    for (const auto& mg : mixGroups_) {
        if (mg.hadInput) return false;
        const auto& bq = mg.biquad;
        // A filter still ringing out a tail is heard; one that has decayed below the 16-bit
        // floor is not.
        for (int c = 0; c < 2; ++c)
            if (std::abs(bq.y1[c]) > 1e-6 || std::abs(bq.y2[c]) > 1e-6) return false;
    }
    return true;
}

void AudioMixer::Mix(float* out, int frames) {
    // Comes before the sleep test, so a Play queued during silence wakes the mix in this same
    // call.
    ApplyCommands();
    if (MixAsleep()) {
        // No voice and no tail: silence, without running the groups' filters and ramps.
        for (auto& mg : mixGroups_) {
            mg.biquad = Biquad{};
            mg.cutOff = 0.0;  // takes the current cut-off at once on waking
            mg.coeffCutOff = -1.0;
        }
        std::fill(out, out + static_cast<ptrdiff_t>(frames) * 2, 0.0f);
        return;
    }
    while (frames > 0) {
        // The buses hold kBlock frames, so a longer request is mixed in pieces: 1024 frames make
        // four blocks.
        const int n = std::min(frames, kBlock);
        MixBlock(out, n);
        out += static_cast<ptrdiff_t>(n) * 2;
        frames -= n;
    }
}

void AudioMixer::MixBlock(float* out, int frames) {
    const size_t busSize = static_cast<size_t>(kBlock) * 2;
    std::fill(buses_.begin(), buses_.end(), 0.0f);
    const int groupCount = static_cast<int>(mixGroups_.size());
    for (auto& mg : mixGroups_) mg.input = false;
    for (size_t i = 0; i < voices_.size(); ++i) {
        auto& v = voices_[i];
        if (!v.active) continue;
        // A voice started before a new asset was loaded can name a group that no longer exists; it
        // goes to the root.
        const int group = v.group < groupCount ? v.group : 0;
        mixGroups_[static_cast<size_t>(group)].input = true;
        MixVoiceInto(v, static_cast<int>(i), &buses_[static_cast<size_t>(group) * busSize], frames);
    }
    // Children before parents: each bus is complete when its turn comes. The root, last, has no
    // parent and writes to the output, which is cleared first because the sums below add to what
    // is there.
    for (const int g : groupOrder_) {
        float* bus = &buses_[static_cast<size_t>(g) * busSize];
        auto& mg = mixGroups_[static_cast<size_t>(g)];
        const float target = DecibelsToGain(GroupDecibels(g, mixParameters_));
        if (groups_[static_cast<size_t>(g)].filter != FilterType::None) FilterGroup(g, bus, frames);
        // Ramp gain changes over the block so parameter moves don't click; a group that was
        // quiet has nothing to click and takes its new level at once.
        const float start = mg.hadInput ? mg.gain : target;
        const int parentIndex = groups_[static_cast<size_t>(g)].parent;
        if (parentIndex >= 0 && mg.input) mixGroups_[static_cast<size_t>(parentIndex)].input = true;
        mg.hadInput = mg.input;
        const float step = (target - start) / static_cast<float>(frames);
        const int parent = groups_[static_cast<size_t>(g)].parent;
        float* dest = parent >= 0 ? &buses_[static_cast<size_t>(parent) * busSize] : out;
        if (parent < 0) std::fill(out, out + static_cast<ptrdiff_t>(frames) * 2, 0.0f);
        for (int f = 0; f < frames; ++f) {
            // f + 1 makes the last frame land on the target, where the next block starts: from 0
            // to 1 over 256 frames the gains run 1/256, 2/256 and so on up to 1.
            const float gain = start + step * static_cast<float>(f + 1);
            dest[2 * f] += bus[2 * f] * gain;
            dest[2 * f + 1] += bus[2 * f + 1] * gain;
        }
        mg.gain = target;
    }
}

void AudioMixer::FilterGroup(int g, float* bus, int frames) {
    const auto& group = groups_[static_cast<size_t>(g)];
    auto& mg = mixGroups_[static_cast<size_t>(g)];
    const double nyquistLimit = 0.45 * settings_.sampleRate;
    const double target =
        std::clamp(static_cast<double>(GroupCutOff(g, mixParameters_)), 10.0, nyquistLimit);
    // Not set yet, or reset while asleep: jump to the target, as there is no sound to glide with.
    if (mg.cutOff <= 0.0) {
        mg.cutOff = target;
    } else {
        // Moves a fixed share of the distance in octaves: from 1000 Hz towards 4000 Hz the first
        // block multiplies by 4^0.25 and gives about 1414 Hz, the second about 1834 Hz.
        mg.cutOff *= std::pow(target / mg.cutOff, kCutOffSmoothing);
        if (std::abs(mg.cutOff - target) < 1e-3 * target) mg.cutOff = target;
    }
    auto& bq = mg.biquad;
    if (std::abs(mg.cutOff - mg.coeffCutOff) > 1e-4 * mg.cutOff) {
        mg.coeffCutOff = mg.cutOff;
        // Second-order Butterworth section (Q = 1/sqrt 2), bilinear transform.
        const double w0 = 2.0 * std::numbers::pi * mg.cutOff / settings_.sampleRate;
        const double cosw = std::cos(w0);
        const double alpha = std::sin(w0) / (2.0 * std::numbers::sqrt2 / 2.0);
        const double a0 = 1.0 + alpha;
        // The low pass lets a constant signal through at gain 1; the high pass has b0 + b1 + b2 =
        // 0 and removes it. Dividing by a0 here saves doing so in the sample loop.
        if (group.filter == FilterType::LowPass) {
            bq.b0 = (1.0 - cosw) / 2.0 / a0;
            bq.b1 = (1.0 - cosw) / a0;
        } else {
            bq.b0 = (1.0 + cosw) / 2.0 / a0;
            bq.b1 = -(1.0 + cosw) / a0;
        }
        bq.b2 = bq.b0;
        bq.a1 = -2.0 * cosw / a0;
        bq.a2 = (1.0 - alpha) / a0;
    }
    for (int c = 0; c < 2; ++c) {
        // Left and right share the coefficients but each has its own history, the last two inputs
        // and outputs. It is written back after the loop so the next block continues without a
        // seam.
        double x1 = bq.x1[c], x2 = bq.x2[c], y1 = bq.y1[c], y2 = bq.y2[c];
        for (int f = 0; f < frames; ++f) {
            const double x = bus[2 * f + c];
            const double y = bq.b0 * x + bq.b1 * x1 + bq.b2 * x2 - bq.a1 * y1 - bq.a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            bus[2 * f + c] = static_cast<float>(y);
        }
        // Flush denormals left by a decaying tail.
        if (std::abs(y1) < 1e-20) y1 = 0.0;
        if (std::abs(y2) < 1e-20) y2 = 0.0;
        bq.x1[c] = x1;
        bq.x2[c] = x2;
        bq.y1[c] = y1;
        bq.y2[c] = y2;
    }
}

// Adds one voice to its group's bus with two gain ramps, one per ear. The clip's own rate isn't
// consulted: samples are taken to be at the output rate, so pitch alone is the step through them.
void AudioMixer::MixVoiceInto(MixVoice& v, int slot, float* bus, int frames) {
    const AudioClip& clip = *v.clip;
    float targetLeft = v.volume;
    float targetRight = v.volume;
    if (v.spatialBlend > 0.0f) {
        const glm::vec3 relative = v.worldPosition - mixListener_;
        const float distance = glm::length(relative);
        const float rollOff = RollOff(distance, v.minDistance, v.maxDistance);
        // Inside the minimum distance the pan eases towards the centre, so a source passing
        // by the listener doesn't flip from one ear to the other.
        const float reference = std::max({distance, v.minDistance, 1e-6f});
        float left = 1.0f;
        float right = 1.0f;
        // relative.x is at most the reference in size, so the pan stays in -1 to 1. A source 3 to
        // the right of the listener with a minimum distance of 6 and a blend of 1 gets pan 0.5.
        PanGains(relative.x / reference * v.spatialBlend, left, right);
        const float attenuation = 1.0f + (rollOff - 1.0f) * v.spatialBlend;
        targetLeft *= attenuation * left;
        targetRight *= attenuation * right;
    }
    // A voice's first block takes its level at once; a ramp from a gain not yet set would soften
    // the attack.
    if (v.fresh) {
        v.gainLeft = targetLeft;
        v.gainRight = targetRight;
        v.fresh = false;
    }
    const float stepLeft = (targetLeft - v.gainLeft) / static_cast<float>(frames);
    const float stepRight = (targetRight - v.gainRight) / static_cast<float>(frames);
    const long long count = clip.sampleCount;
    const float* data = clip.samples.data();
    const double rate = v.pitch;
    double pos = v.position;
    const bool stereo = clip.channels == 2;
    int f = 0;
    for (; f < frames; ++f) {
        // pos stays below count from frame to frame, so i0 is a valid index. At 10.25 the output
        // is frame 10 plus a quarter of the way to frame 11.
        const auto i0 = static_cast<long long>(pos);
        const float frac = static_cast<float>(pos - static_cast<double>(i0));
        long long i1 = i0 + 1;
        const bool lastFrame = i1 >= count;
        // A loop blends its last frame into its first; without a loop the last frame blends
        // towards silence.
        if (lastFrame) i1 = 0;
        const float gl = v.gainLeft + stepLeft * static_cast<float>(f + 1);
        const float gr = v.gainRight + stepRight * static_cast<float>(f + 1);
        if (stereo) {
            const float l0 = data[2 * i0], r0 = data[2 * i0 + 1];
            const float l1 = lastFrame && !v.loop ? 0.0f : data[2 * i1];
            const float r1 = lastFrame && !v.loop ? 0.0f : data[2 * i1 + 1];
            bus[2 * f] += (l0 + (l1 - l0) * frac) * gl;
            bus[2 * f + 1] += (r0 + (r1 - r0) * frac) * gr;
        } else {
            const float s0 = data[i0];
            const float s1 = lastFrame && !v.loop ? 0.0f : data[i1];
            const float s = s0 + (s1 - s0) * frac;
            bus[2 * f] += s * gl;
            bus[2 * f + 1] += s * gr;
        }
        pos += rate;
        if (pos >= static_cast<double>(count)) {
            if (!v.loop) {
                v.active = false;
                ++f;
                break;
            }
            // fmod and not one subtraction, since a high pitch can step over a short clip several
            // times: position 250 in 100 frames goes to 50.
            pos = std::fmod(pos, static_cast<double>(count));
        }
    }
    v.gainLeft = targetLeft;
    v.gainRight = targetRight;
    v.position = pos;
    auto& fb = feedback_[static_cast<size_t>(slot)];
    if (v.active) {
        fb.position.store(static_cast<long long>(pos), std::memory_order_release);
    } else {
        // Generation 0 tells IsPlaying and FindSlot that the sound is over and the slot free.
        fb.position.store(0, std::memory_order_release);
        fb.playingGeneration.store(0, std::memory_order_release);
    }
}

}  // namespace vl
