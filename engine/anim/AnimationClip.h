#pragma once
// Animation clips: keyframed tracks on a scene object and its children (by child path),
// with a length, a loop flag and animation events. A clip is read-only once loaded and
// shared by every animator that plays it; `ClipLibrary` loads each content file once.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Reflection.h"

namespace vl {

class GameObject;

enum class Interpolation : std::uint8_t { Constant, Linear, Hermite };

enum class TrackProperty : std::uint8_t {
    Position,  // local position, 2 or 3 values
    Rotation,  // local rotation, degrees about z
    Scale,     // local scale, 2 or 3 values
    Sprite,    // a sprite renderer's sprite (frame swaps)
    Color,     // a sprite renderer's colour, 4 values
    Alpha,     // a sprite renderer's colour alpha
    FlipX,     // a sprite renderer's flips
    FlipY,
    RendererEnabled,  // a sprite renderer's enabled flag
    Active,           // the scene object's active flag
    Field,            // an authored float field of a component, through the type registry
};

struct AnimationTrack {
    std::string path;  // child path from the animated object; empty for the object itself
    TrackProperty property = TrackProperty::Position;
    Interpolation interpolation = Interpolation::Linear;
    int dims = 1;               // floats per key
    std::string componentType;  // Field tracks: the component type and its field
    std::string field;
    std::vector<float> times;          // ascending
    std::vector<float> values;         // dims per key
    std::vector<float> inTangents;     // dims per key (Hermite)
    std::vector<float> outTangents;    // dims per key (Hermite)
    std::vector<std::string> sprites;  // Sprite tracks: one per key

    int keyCount() const { return static_cast<int>(times.size()); }
    // The key at or before `time`, starting the search at `cursor` (kept between calls so
    // that playing forward is a step, not a search). -1 before the first key.
    int FindKey(float time, int& cursor) const;
    // Writes `dims` values at `time` into out.
    void Evaluate(float time, int& cursor, float* out) const;
};

struct AnimationEvent {
    float time = 0;
    std::string method;  // an operation registered by name on a component of the object
    Arg arg;
};

class AnimationClip {
  public:
    std::string name;  // what states and look-ups call it
    std::string path;  // the content file it came from
    float length = 0;  // seconds, > 0
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // by time

    // A clip from its JSON. Problems are logged naming `label`; a track that cannot be read
    // is left out. None when the data is no clip at all.
    static std::shared_ptr<AnimationClip> FromJson(const Json& j, const std::string& label);
    static std::shared_ptr<AnimationClip> FromText(std::string_view text, const std::string& label);

    // Poses `root` and its children at `time` seconds (clamped into the clip), once, with
    // no events. For one-off use (a still pose): it looks every target up by path.
    void SampleOn(GameObject* root, float time) const;
};

// Clips shared by content path. A file that cannot be used gives one warning naming it and
// stays none for the rest of the run (until Clear).
class ClipLibrary {
  public:
    // `path` inside the running world's content folder (or `root` when given).
    static std::shared_ptr<const AnimationClip> Get(std::string_view path);
    static std::shared_ptr<const AnimationClip> Get(const std::string& root, std::string_view path);
    // A clip made in code, found by `path` from now on.
    static void Add(std::string path, std::shared_ptr<const AnimationClip> clip);
    static void Clear();
    static size_t Count();
};

template <>
struct EnumNames<Interpolation> {
    static constexpr const char* kNames[] = {"Constant", "Linear", "Hermite"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 3;
};

}  // namespace vl
