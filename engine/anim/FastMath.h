#pragma once
// Small maths for the animation hot loops.
#include <cmath>

namespace vl::anim {

// sin and cos of x in radians, to a few millionths: plenty for a turn, and several times
// cheaper than the library call in a loop over a crowd or a cloud of particles.
[[gnu::always_inline]] inline void SinCos(float x, float& s, float& c) {
    constexpr float kTwoPi = 6.28318530718f;
    constexpr float kPi = 3.14159265359f;
    constexpr float kHalfPi = 1.57079632679f;
    x -= kTwoPi * std::floor(x * (1.0f / kTwoPi) + 0.5f);  // into [-pi, pi]
    float sign = 1;
    if (x > kHalfPi) {
        x = kPi - x;
        sign = -1;
    } else if (x < -kHalfPi) {
        x = -kPi - x;
        sign = -1;
    }
    const float x2 = x * x;
    s = x * (1 + x2 * (-1.0f / 6 + x2 * (1.0f / 120 + x2 * (-1.0f / 5040 + x2 * (1.0f / 362880)))));
    c = sign * (1 + x2 * (-0.5f + x2 * (1.0f / 24 + x2 * (-1.0f / 720 +
                                                          x2 * (1.0f / 40320 - x2 / 3628800.0f)))));
}

}  // namespace vl::anim
