#pragma once
// A vehicle that drives a chain of line paths, accelerating and braking smoothly; it can be
// told to stop at the end of the path it is on (a tap on a stop calls it in), fires events
// per path end, and is sent on again from a script event.
#include <vector>

#include "engine/core/ScriptEvent.h"
#include "game/scene/LinePath.h"

namespace game {

class StoppableVehicle : public vl::Behaviour {
    VL_TYPE(StoppableVehicle, vl::Behaviour)
  public:
    struct PathEvent {
        int pathIndex = 0;
        bool alwaysStop = false;
        vl::ScriptEvent onPass;
        vl::ScriptEvent onStop;
        static void Reflect(vl::StructBuilder<PathEvent>& b) {
            b.Field("pathIndex", &PathEvent::pathIndex)
                .Field("alwaysStop", &PathEvent::alwaysStop)
                .Field("onPass", &PathEvent::onPass)
                .Field("onStop", &PathEvent::onStop);
        }
    };

    // Positive speed takes the list of paths from its last path to its first.
    float speed = 1;
    float moveSpeed = 0;
    float targetMoveSpeed = 0;
    float moveSmoothDampVelocity = 0;
    float timeToAccelerate = 0.3f;
    vl::Ref<MultiLinePath> multiLinePath;
    std::vector<PathEvent> pathEvents;
    vl::ScriptEvent onEveryStop;
    vl::ScriptEvent onEndOfAllPaths;
    bool pauseAtEnd = false;
    float maxPauseTime = 10;
    bool stopAtEndOfCurrentPath = false;
    std::vector<vl::Ref<LinePath>> linePaths;
    vl::Vec3 offsetToMultiLinePath{0.0f, 0.0f, 0.0f};
    int linePathIndex = 0;
    bool waitingForPathToStart = false;
    vl::Ref<vl::Transform> myTransform;

    static void Reflect(vl::TypeBuilder<StoppableVehicle>& b);
    void Awake() override;
    void Start() override;
    void Update() override;

    // Sends a vehicle that stands at a stop on; nothing while it drives or jumps back.
    void StartMoving();
    void StopMovingAtEndOfPath() { stopAtEndOfCurrentPath = true; }
    LinePath* currentStopPath() const;
    PathEvent* GetPathEvent(int pathIndex);
    void NextPath();
    void ValidatePathEndEvents();
    bool jumpPending() const { return jumpPending_; }

    // The engine's critically damped spring towards a target (no speed limit).
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                            float dt);

  private:
    vl::Routine Jump(float wait, int pathIndex, bool higherPoint);
    bool jumpPending_ = false;
    MoverWarnings warnings_;
};

}  // namespace game
