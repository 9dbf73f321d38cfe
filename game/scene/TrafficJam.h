#pragma once
// A queue of cars between a red point (the back) and a green point (the front). Each drive
// order moves only the front car, along a speed curve; a car that has left past the green
// point comes in again behind the red point and rolls up to the back of the queue.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/SpriteWorld.h"

namespace game {

// A speed factor over time: keys with tangents, evaluated piecewise as cubic Hermite curves
// and held flat outside the keys. The last key's time is the length of one drive.
struct DriveCurve {
    struct Key {
        float time = 0;
        float value = 0;
        float inTangent = 0;
        float outTangent = 0;
        static void Reflect(vl::StructBuilder<Key>& b) {
            b.Field("time", &Key::time)
                .Field("value", &Key::value)
                .Field("inTangent", &Key::inTangent)
                .Field("outTangent", &Key::outTangent);
        }
    };
    std::vector<Key> keys;
    static void Reflect(vl::StructBuilder<DriveCurve>& b) { b.Field("keys", &DriveCurve::keys); }

    // Ease in and out from (t0, v0) to (t1, v1): flat tangents at both ends.
    static DriveCurve EaseInOut(float t0, float v0, float t1, float v1);
    float Evaluate(float t) const;
    float Duration() const { return keys.empty() ? 0.0f : keys.back().time; }
};

class TrafficJam : public vl::Behaviour {
    VL_TYPE(TrafficJam, vl::Behaviour)
  public:
    struct JamVehicle {
        vl::Ref<vl::Transform> transform;
        // Union of the sprite bounds (in each sprite's own space) of the car's renderers.
        vl::Bounds3 bounds;
        bool driving = false;
    };

    vl::Vec2 redPointInWorldSpace{0.0f, 0.0f};
    vl::Vec2 greenPointInWorldSpace{1.0f, 0.0f};
    DriveCurve driveCurve = DriveCurve::EaseInOut(0, 0, 1, 1);
    std::vector<JamVehicle> vehicles;
    int drivableVehicle = 0;
    vl::Vec3 redToGreen{1.0f, 0.0f, 0.0f};
    vl::Vec3 dirRedToGreen{1.0f, 0.0f, 0.0f};
    float speed = 1;
    bool allowDriving = true;

    static void Reflect(vl::TypeBuilder<TrafficJam>& b);
    void Start() override;

    void SetAllowDriving(bool allow) { allowDriving = allow; }
    void DriveNextVehicle();
    void DriveVehicle(vl::Transform* vehicle);
    void DriveJamVehicle(JamVehicle& v);
    int DrivingCount() const;

  private:
    vl::Routine Drive(vl::Ref<vl::Transform> car);
    JamVehicle* Find(const vl::Transform* car);
    bool Moves(const vl::Transform* car, float factor);
    bool warnedNonFinite_ = false;
};

}  // namespace game
