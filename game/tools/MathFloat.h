#pragma once
// Angle and easing helpers on plain floats. Angles are in degrees.

namespace game {

class MathFloat {
  public:
    MathFloat() = delete;

    // Cubic Hermite curve from `from` to `to` with tangents m0 and m1; t is clamped to 0..1.
    static float HermiteInterpolation(float from, float to, float t, float m0, float m1);

    // The angle brought into 0 <= result < 360. A remainder is taken rather than adding turns
    // one by one, so an angle of any size costs the same; a non-finite angle answers 0.
    static float WrapAngle(float angle);

    // The angle relative to baseAngle (in -180..180), clamped to min..max, then expressed as
    // baseAngle + 360 + that offset. The result is deliberately not wrapped again.
    static float ClampAngle(float angle, float min, float max, float baseAngle);
};

}  // namespace game
