#include "game/tools/MathFloat.h"

#include <cmath>

namespace game {

namespace {
float Clamp01(float v) {
    if (v < 0.0f) return 0.0f;
    if (v > 1.0f) return 1.0f;
    return v;
}
}  // namespace

float MathFloat::HermiteInterpolation(float from, float to, float t, float m0, float m1) {
    t = Clamp01(t);
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (2.0f * t3 - 3.0f * t2 + 1.0f) * from + (t3 - 2.0f * t2 + t) * m0 +
           (-2.0f * t3 + 3.0f * t2) * to + (t3 - t2) * m1;
}

float MathFloat::WrapAngle(float angle) {
    if (!std::isfinite(angle)) return 0.0f;
    // fmod is exact, so for angles of ordinary size this equals adding whole turns until
    // positive; the one rounding step is the final +360 on a negative remainder.
    float r = std::fmod(angle, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // A tiny negative remainder can round up to exactly 360.
    if (r >= 360.0f) r = 0.0f;
    return r;
}

float MathFloat::ClampAngle(float angle, float min, float max, float baseAngle) {
    float r = WrapAngle(angle - (baseAngle + 180.0f)) - 180.0f;
    if (r < min)
        r = min;
    else if (r > max)
        r = max;
    return r + 360.0f + baseAngle;
}

}  // namespace game
