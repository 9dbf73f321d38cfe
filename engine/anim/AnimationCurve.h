#pragma once
// A float curve of keys (time, value, in and out tangents) evaluated by cubic Hermite
// segments, with what happens before the first key and after the last (clamp, loop,
// ping-pong). It is an authored field type: scenes write it in the notation below.
//
//   {"keys": [[t, v], [t, v, in, out], ...], "wrap": "clamp"}      (or "preWrap"/"postWrap")
//   {"easeInOut": [t0, v0, t1, v1]}     {"linear": [t0, v0, t1, v1]}
//   [[t, v], ...]                                                    (keys only, clamped)
//
// A tangent written "inf" makes its segment hold the left key's value (a step).
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Reflection.h"

namespace vl {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    bool operator==(const Keyframe&) const = default;
};

enum class WrapMode : std::uint8_t { Clamp = 0, Loop = 1, PingPong = 2 };

class AnimationCurve {
  public:
    AnimationCurve() = default;
    // Keys are sorted by time; keys with a time that is not finite are dropped.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Smooth start and end: flat tangents at both keys. An empty time span gives one key.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd,
                                    float valueEnd);
    // A straight line: both tangents are the slope.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // No keys: 0. One key: its value.
    float Evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    // Inserts in time order; answers the key's index, or -1 when a key with that time
    // exists already (or the time is not finite).
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
    void RemoveKey(int index);
    void SetKeys(std::vector<Keyframe> keys);
    // Time span of the keys (0 for fewer than two).
    float FirstTime() const { return keys_.empty() ? 0 : keys_.front().time; }
    float LastTime() const { return keys_.empty() ? 0 : keys_.back().time; }

    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;
    void SetWrapMode(WrapMode m) { preWrapMode = postWrapMode = m; }

    bool operator==(const AnimationCurve&) const = default;

  private:
    std::vector<Keyframe> keys_;
};

// One cubic Hermite segment from (t0, v0) leaving with slope m0 to (t1, v1) arriving with
// slope m1; an infinite slope holds v0. Shared with the clip tracks.
inline float HermiteSegment(float t, float t0, float v0, float m0, float t1, float v1, float m1) {
    const float dt = t1 - t0;
    if (!(dt > 0)) return v0;
    if (std::isinf(m0) || std::isinf(m1)) return v0;
    const float s = (t - t0) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * v0 + h10 * dt * m0 + h01 * v1 + h11 * dt * m1;
}

bool ReadAnimationCurve(const Json& j, AnimationCurve& curve, std::string* error = nullptr);
Json WriteAnimationCurve(const AnimationCurve& curve);

template <>
struct Codec<AnimationCurve> {
    static bool Read(const Json& j, AnimationCurve& v, LoadContext& c) {
        std::string error;
        if (ReadAnimationCurve(j, v, &error)) return true;
        if (!error.empty()) c.Warn(c.fieldPath + ": " + error);
        return false;
    }
    static Json Write(const AnimationCurve& v, SaveContext&) { return WriteAnimationCurve(v); }
    static void Copy(AnimationCurve& d, const AnimationCurve& s, CopyContext&) { d = s; }
    static void Hash(const AnimationCurve& v, Hasher& h) {
        h.Pod(v.preWrapMode);
        h.Pod(v.postWrapMode);
        h.Pod(v.keys().size());
        for (const Keyframe& k : v.keys()) {
            h.Pod(k.time);
            h.Pod(k.value);
            h.Pod(k.inTangent);
            h.Pod(k.outTangent);
        }
    }
};

template <>
struct EnumNames<WrapMode> {
    static constexpr const char* kNames[] = {"Clamp", "Loop", "PingPong"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 3;
};

}  // namespace vl
