#pragma once
// A queue of cars between a red point (the back) and a green point (the front). Each drive
// order moves only the front car, along a speed curve; a car that has left past the green
// point comes in again behind the red point and rolls up to the back of the queue.
#include <vector>

#include "engine/core/Component.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Math.h"
#include "engine/render/SpriteWorld.h"

namespace game {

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
    // Speed factor over the time of one drive; its last key's time is the drive's length.
    vl::AnimationCurve driveCurve = vl::AnimationCurve::EaseInOut(0, 0, 1, 1);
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
