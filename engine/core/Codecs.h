#pragma once
// Field codecs for vectors, rotations and colours.
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace vl {

namespace detail {
template <int N>
bool ReadFloats(const Json& j, float* out) {
    if (j.is_number() && N >= 1) {
        // A single number fills every component (a uniform scale, a grey colour).
        float v = 0;
        if (!JsonToFloat(j, v)) return false;
        for (int i = 0; i < N; ++i) out[i] = v;
        return true;
    }
    if (!j.is_array() || j.size() < 2 || j.size() > static_cast<size_t>(N)) return false;
    // Checked as a whole before anything is written: a bad element leaves the value as it was.
    float read[N];
    for (size_t i = 0; i < j.size(); ++i)
        if (!JsonToFloat(j[i], read[i])) return false;
    for (size_t i = 0; i < j.size(); ++i) out[i] = read[i];
    return true;
}
}  // namespace detail

template <>
struct Codec<Vec2> : PlainCodec<Vec2> {
    static bool Read(const Json& j, Vec2& v, LoadContext&) {
        return detail::ReadFloats<2>(j, &v.x);
    }
    static Json Write(const Vec2& v, SaveContext&) { return Json::array({v.x, v.y}); }
};
template <>
struct Codec<Vec3> : PlainCodec<Vec3> {
    static bool Read(const Json& j, Vec3& v, LoadContext&) {
        // [x, y] leaves z as it was.
        return detail::ReadFloats<3>(j, &v.x);
    }
    static Json Write(const Vec3& v, SaveContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct Codec<Vec4> : PlainCodec<Vec4> {
    static bool Read(const Json& j, Vec4& v, LoadContext&) {
        return detail::ReadFloats<4>(j, &v.x);
    }
    static Json Write(const Vec4& v, SaveContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};

bool ParseColor(const Json& j, Color& c);

template <>
struct Codec<Color> : PlainCodec<Color> {
    static bool Read(const Json& j, Color& v, LoadContext&) { return ParseColor(j, v); }
    static Json Write(const Color& v, SaveContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
};

// A rotation: a number (degrees about z), [x, y, z] Euler degrees, or {"quat": [x, y, z, w]}.
bool ParseRotation(const Json& j, Quat& q);

template <>
struct Codec<Quat> : PlainCodec<Quat> {
    static bool Read(const Json& j, Quat& v, LoadContext&) { return ParseRotation(j, v); }
    static Json Write(const Quat& v, SaveContext&) {
        return Json{{"quat", Json::array({v.x, v.y, v.z, v.w})}};
    }
};

}  // namespace vl
