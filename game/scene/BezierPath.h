#pragma once
// Chains of cubic Bézier curves that some vehicles follow by a parameter from 0 to 1. Every
// curve takes an equal share of the parameter whatever its length.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

enum class BezierControlPointMode { Free = 0, Aligned = 1, Mirrored = 2 };

// The curve formulas; t is clamped to 0..1 first.
class Bezier {
  public:
    Bezier() = delete;
    static vl::Vec3 GetPoint(vl::Vec3 p0, vl::Vec3 p1, vl::Vec3 p2, float t);
    static vl::Vec3 GetPoint(vl::Vec3 p0, vl::Vec3 p1, vl::Vec3 p2, vl::Vec3 p3, float t);
    static vl::Vec3 GetFirstDerivative(vl::Vec3 p0, vl::Vec3 p1, vl::Vec3 p2, vl::Vec3 p3, float t);
};

class BezierPath : public vl::Behaviour {
    VL_TYPE(BezierPath, vl::Behaviour)
  public:
    // Control points in the object's local space; every third one (0, 3, 6, ...) is a
    // junction, a path of n curves has 3n + 1 of them. modes[k] belongs to junction 3k.
    std::vector<vl::Vec3> points;
    std::vector<BezierControlPointMode> modes;
    vl::Ref<vl::Transform> myTransform;

    static void Reflect(vl::TypeBuilder<BezierPath>& b);
    void Awake() override;

    int ControlPointCount() const { return static_cast<int>(points.size()); }
    int CurveCount() const { return (ControlPointCount() - 1) / 3; }

    // World position at parameter t. A path with fewer than four points answers the
    // object's own position.
    vl::Vec3 GetPoint(float t) const;
    // The first derivative in world orientation and scale.
    vl::Vec3 GetVelocity(float t) const;
    // Unit vector of the velocity; zero where the velocity is zero.
    vl::Vec3 GetDirection(float t) const;

    // Authoring operations; they keep the mode invariant.
    vl::Vec3 GetControlPoint(int index) const;
    void SetControlPoint(int index, vl::Vec3 point);
    BezierControlPointMode GetControlPointMode(int index) const;
    void SetControlPointMode(int index, BezierControlPointMode mode);
    void EnforceMode(int index);
    void AddCurvePart();
    void RemoveCurvePart();
    // Set-up when added or reset while authoring: one curve, two free junctions.
    void Reset();

  private:
    vl::Transform* Xf() const;
    // Index of the first of the four points and the local parameter for t; false when the
    // path has no whole curve.
    bool Locate(float t, int& i, float& local) const;
    bool ValidIndex(int index) const { return index >= 0 && index < ControlPointCount(); }
};

}  // namespace game

template <>
struct vl::EnumNames<game::BezierControlPointMode> {
    static constexpr const char* const kNames[] = {"Free", "Aligned", "Mirrored"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 3;
};
