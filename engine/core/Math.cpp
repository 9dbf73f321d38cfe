/*
 * Converts Euler angles in degrees to a quaternion and back; both directions assume the order Ry *
 * Rx * Rz, so they must change together.
 */
#include "engine/core/Math.h"

#include <glm/gtc/constants.hpp>

namespace vl {

Quat QuatFromEulerDegrees(const Vec3& d) {
    const Vec3 r = glm::radians(d);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;
}

static float Wrap360(float a) {
    float w = std::fmod(a, 360.0f);
    if (w < 0) w += 360.0f;
    // A tiny negative such as -1e-6 rounds to 360 when 360 is added.
    if (w >= 360.0f) w = 0;
    return w;
}

Vec3 EulerDegreesFromQuat(const Quat& q) {
    // Inverse of qy * qx * qz (R = Ry Rx Rz); glm stores m[column][row].
    const Mat4 m = glm::mat4_cast(q);
    const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
    const float x = std::asin(sx);
    float y, z;
    // Near x = ±90 degrees y and z turn about one axis, so y takes the whole turn.
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

}  // namespace vl
