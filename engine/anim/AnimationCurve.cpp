/*
 * Holds float curves as keys sorted by time, evaluates them, and converts them to and from JSON.
 * Keys pass through SetKeys, which drops unusable times and sorts, or through AddKey, which
 * inserts in place; Evaluate depends on that order for its binary search. A time outside the keys
 * is first brought inside by the wrap mode of its side, then the segment around it goes to
 * HermiteSegment. The readers fill local values and assign the caller's curve last, so a failed
 * read leaves it as it was.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/core/AsciiCase.h"

namespace vl {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    SetKeys(std::move(keys));
}

// Times that are NaN or infinite go first, because NaN compares false with everything and would
// break the ordering the sort needs. The stable sort keeps keys with equal times in the order
// given, which Evaluate turns into a jump.
void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    keys.erase(std::remove_if(keys.begin(), keys.end(),
                              [](const Keyframe& k) { return !std::isfinite(k.time); }),
               keys.end());
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    keys_ = std::move(keys);
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    // Written as a negated test so that a NaN time also ends in the single-key curve.
    if (!(t1 > t0)) return AnimationCurve({Keyframe{t0, v0, 0, 0}});
    return AnimationCurve({Keyframe{t0, v0, 0, 0}, Keyframe{t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    if (!(t1 > t0)) return AnimationCurve({Keyframe{t0, v0, 0, 0}});
    // With this slope at both ends the Hermite segment is a straight line: (0, 0) to (2, 10) gives
    // slope 5, and 5 at t = 1. The early return above keeps the divisor positive.
    const float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return Linear(t0, value, t1, value);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    if (!std::isfinite(key.time)) return -1;
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    // lower_bound gives the first key not earlier than the new one, so a duplicate time can only
    // be here. SetKeys does accept duplicates; this method refuses them.
    if (it != keys_.end() && it->time == key.time) return -1;
    it = keys_.insert(it, key);
    return static_cast<int>(it - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index >= 0 && index < length()) keys_.erase(keys_.begin() + index);
}

namespace {
// Brings a time outside [first, last] back inside by the wrap mode of that side.
float WrapTime(float t, float first, float last, WrapMode mode) {
    const float span = last - first;
    if (!(span > 0)) return first;
    switch (mode) {
        case WrapMode::Clamp:
            return std::clamp(t, first, last);
        case WrapMode::Loop: {
            // fmod keeps the sign of its first argument, so times before the first key need one
            // span added. With keys from 1 to 4 and t = -1: fmod(-2, 3) is -2, plus 3 is 1, giving
            // time 2.
            float m = std::fmod(t - first, span);
            if (m < 0) m += span;
            return first + m;
        }
        case WrapMode::PingPong: {
            // One period is there and back, two spans; the second half is mirrored. With keys from
            // 0 to 2 and t = 3: the remainder 3 exceeds 2, so the result is 4 - 3 = 1.
            float m = std::fmod(t - first, 2 * span);
            if (m < 0) m += 2 * span;
            return first + (m > span ? 2 * span - m : m);
        }
    }
    return std::clamp(t, first, last);
}
}  // namespace

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0;
    if (keys_.size() == 1 || !std::isfinite(t)) return keys_.front().value;
    const float first = keys_.front().time;
    const float last = keys_.back().time;
    if (t < first) t = WrapTime(t, first, last, preWrapMode);
    if (t > last) t = WrapTime(t, first, last, postWrapMode);
    // These two returns leave t strictly between the first and last key, so the search below finds
    // neither begin() nor end() and both neighbours exist.
    if (t <= first) return keys_.front().value;
    if (t >= last) return keys_.back().value;
    // The segment whose left key is the last one at or before t.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float v, const Keyframe& k) { return v < k.time; });
    // Among keys with equal times the last becomes the left key. With (0, 0), (1, 5), (1, 8), (2,
    // 8) the curve approaches 5 just before t = 1 and is 8 from t = 1 on.
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    return HermiteSegment(t, a.time, a.value, a.outTangent, b.time, b.value, b.inTangent);
}

// ---- notation ----
namespace {
bool ReadWrap(const Json& j, WrapMode& m) {
    if (j.is_number_integer()) {
        const auto v = j.get<int64_t>();
        // The range check comes before the cast, so a number can only become one of the three
        // WrapMode values.
        if (v < 0 || v > 2) return false;
        m = static_cast<WrapMode>(v);
        return true;
    }
    if (!j.is_string()) return false;
    const std::string s = ToLowerAscii(j.get<std::string>());
    if (s == "clamp" || s == "once") {
        m = WrapMode::Clamp;
    } else if (s == "loop" || s == "repeat") {
        m = WrapMode::Loop;
    } else if (s == "pingpong" || s == "ping-pong") {
        m = WrapMode::PingPong;
    } else {
        return false;
    }
    return true;
}

bool ReadNumber(const Json& j, float& out, bool allowInf) {
    if (j.is_number()) {
        const double d = j.get<double>();
        if (!std::isfinite(d)) return false;
        out = static_cast<float>(d);
        return true;
    }
    if (allowInf && j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "inf" || s == "+inf") {
            out = std::numeric_limits<float>::infinity();
            return true;
        }
        if (s == "-inf") {
            out = -std::numeric_limits<float>::infinity();
            return true;
        }
    }
    return false;
}

bool ReadKeys(const Json& j, std::vector<Keyframe>& keys, std::string* error) {
    if (!j.is_array()) {
        if (error) *error = "curve keys must be a list";
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& k = j[i];
        Keyframe kf;
        // A two-number key keeps the zero tangents of Keyframe, so [[0, 0], [1, 1]] eases in and
        // out rather than running straight: at t = 0.25 it gives 0.15625.
        bool ok = k.is_array() && (k.size() == 2 || k.size() == 4) &&
                  ReadNumber(k[0], kf.time, false) && ReadNumber(k[1], kf.value, false);
        // Infinity is accepted for tangents alone, where it means a step; times and values must be
        // finite.
        if (ok && k.size() == 4)
            ok = ReadNumber(k[2], kf.inTangent, true) && ReadNumber(k[3], kf.outTangent, true);
        if (!ok) {
            if (error)
                *error = "curve key " + std::to_string(i) +
                         " must be [time, value] or [time, value, in, out]";
            return false;
        }
        keys.push_back(kf);
    }
    return true;
}

bool ReadPair(const Json& j, float out[4]) {
    if (!j.is_array() || j.size() != 4) return false;
    for (int i = 0; i < 4; ++i)
        if (!ReadNumber(j[static_cast<size_t>(i)], out[i], false)) return false;
    return true;
}

Json TangentJson(float v) {
    // JSON has no infinite number, so a step tangent is written as the string that ReadNumber
    // accepts.
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    return v;
}

const char* WrapName(WrapMode m) {
    switch (m) {
        case WrapMode::Loop:
            return "loop";
        case WrapMode::PingPong:
            return "pingPong";
        case WrapMode::Clamp:
            break;
    }
    return "clamp";
}
}  // namespace

bool ReadAnimationCurve(const Json& j, AnimationCurve& curve, std::string* error) {
    if (j.is_array()) {
        std::vector<Keyframe> keys;
        if (!ReadKeys(j, keys, error)) return false;
        curve = AnimationCurve(std::move(keys));
        return true;
    }
    if (!j.is_object()) {
        if (error) *error = "a curve is a list of keys or an object";
        return false;
    }
    AnimationCurve out;
    float p[4];
    // When an object holds several of these forms, easeInOut wins over linear, and linear over
    // keys.
    if (auto it = j.find("easeInOut"); it != j.end()) {
        if (!ReadPair(*it, p)) {
            if (error) *error = "easeInOut needs [timeStart, valueStart, timeEnd, valueEnd]";
            return false;
        }
        out = AnimationCurve::EaseInOut(p[0], p[1], p[2], p[3]);
    } else if (auto lit = j.find("linear"); lit != j.end()) {
        if (!ReadPair(*lit, p)) {
            if (error) *error = "linear needs [timeStart, valueStart, timeEnd, valueEnd]";
            return false;
        }
        out = AnimationCurve::Linear(p[0], p[1], p[2], p[3]);
    } else if (auto kit = j.find("keys"); kit != j.end()) {
        std::vector<Keyframe> keys;
        if (!ReadKeys(*kit, keys, error)) return false;
        out = AnimationCurve(std::move(keys));
    } else {
        if (error) *error = "a curve object needs \"keys\", \"easeInOut\" or \"linear\"";
        return false;
    }
    // The order matters: "wrap" sets both sides first, then the specific keys replace one side.
    // {"wrap": "loop", "postWrap": "clamp"} loops before the first key and clamps after the last.
    const char* wrapKeys[] = {"wrap", "preWrap", "postWrap"};
    for (const char* key : wrapKeys) {
        auto it = j.find(key);
        if (it == j.end()) continue;
        WrapMode m;
        if (!ReadWrap(*it, m)) {
            if (error) *error = std::string(key) + " must be clamp, loop or pingPong";
            return false;
        }
        const std::string_view name = key;
        if (name == "wrap") out.SetWrapMode(m);
        if (name == "preWrap") out.preWrapMode = m;
        if (name == "postWrap") out.postWrapMode = m;
    }
    curve = std::move(out);
    return true;
}

// Writes the keys form with all four numbers and both wrap modes, whatever notation the curve was
// read from; an easeInOut curve comes back as two keys with flat tangents.
Json WriteAnimationCurve(const AnimationCurve& curve) {
    Json keys = Json::array();
    for (const Keyframe& k : curve.keys())
        keys.push_back(
            Json::array({k.time, k.value, TangentJson(k.inTangent), TangentJson(k.outTangent)}));
    Json o = Json::object();
    o["keys"] = std::move(keys);
    o["preWrap"] = WrapName(curve.preWrapMode);
    o["postWrap"] = WrapName(curve.postWrapMode);
    return o;
}

}  // namespace vl
