#pragma once
// Vehicles that drive by themselves: along one line path (turning back or jumping back at the
// end), through a chain of line paths at a fixed sideways offset, or along a Bézier path by
// a parameter they publish as their value.
#include "engine/core/ScriptEvent.h"
#include "game/scene/BezierPath.h"
#include "game/scene/LinePath.h"
#include "game/scene/MoveDirectionSource.h"
#include "game/scene/ValueBehaviour.h"

namespace game {

class Vehicle : public vl::Behaviour {
    VL_TYPE(Vehicle, vl::Behaviour)
  public:
    vl::Ref<LinePath> path;
    bool isDriving = true;
    float speed = 1;
    float multiplier = 1;
    bool pauseAtEnd = false;
    float maxPauseTime = 10;
    bool backAndForth = false;
    bool backAndForthOnce = false;
    bool wentForth = false;
    vl::ScriptEvent onEnd;
    vl::Ref<vl::Transform> myTransform;

    static void Reflect(vl::TypeBuilder<Vehicle>& b);
    void Awake() override;
    void Start() override;
    void Update() override;

    void ToggleDriving(bool drive) { isDriving = drive; }
    void SetSpeedMultiplier(float m);
    void TeleportToStart();
    void FlipSprite();
    void ResetBackAndForth() { wentForth = false; }

  private:
    vl::Routine TurnRoundPause(float wait);
    vl::Routine JumpBackPause(float wait);
    MoverWarnings warnings_;
};

class VehicleMultiLinePath : public MoveDirectionSource {
    VL_TYPE(VehicleMultiLinePath, MoveDirectionSource)
  public:
    vl::Ref<MultiLinePath> multiLinePath;
    int currentPathId = 0;
    bool drive = true;
    // Positive speed takes the list from its last path to its first.
    float speed = 1;
    float multiplier = 1;
    bool loop = false;
    float maxPauseTime = 0;
    vl::ScriptEvent onPass;
    vl::ScriptEvent onEnd;
    vl::Vec3 offsetToLine{0.0f, 0.0f, 0.0f};
    vl::Ref<vl::Transform> myTransform;

    static void Reflect(vl::TypeBuilder<VehicleMultiLinePath>& b);
    void Awake() override;
    void Start() override;
    void Update() override;

    void SetDrive(bool d) { drive = d; }
    void SetSpeedMultiplier(float m);
    void FlipSprite();
    void TeleportToStart();
    void SetPathAndTeleport(MultiLinePath* newPath);
    // Unit direction of the current path times the sign of the speed (0 counts as positive).
    vl::Vec2 GetMoveDirection() const;
    std::optional<vl::Vec2> MoveDirection() const override { return GetMoveDirection(); }

  private:
    LinePath* PathAt(int i) const;
    int PathCount() const;
    vl::Routine JumpBackPause(float wait);
    MoverWarnings warnings_;
};

class VehicleBezier : public ValueBehaviour {
    VL_TYPE(VehicleBezier, ValueBehaviour)
  public:
    vl::Ref<BezierPath> path;
    bool isDriving = false;
    float pathDuration = 2;
    bool followRotation = false;
    bool backAndForth = false;
    bool increaseSpeedEveryPoint = false;
    vl::ScriptEvent onPointPass;
    vl::ScriptEvent onEnd;
    bool goingForward = true;
    float startAngleRight = 0;
    vl::Ref<vl::Transform> myTransform;

    static void Reflect(vl::TypeBuilder<VehicleBezier>& b);
    void Awake() override;
    void Start() override;
    void Update() override;

    void ToggleDriving(bool drive) { isDriving = drive; }
    void SetGoingForward(bool forward) { goingForward = forward; }
    void SetPositionOnBezier(float position);
    vl::Vec2 GetMoveDirection() const;

  private:
    void ApplyRotation(float t);
    MoverWarnings warnings_;
};

}  // namespace game
