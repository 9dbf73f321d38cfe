#pragma once
// Events in time: a timer (once or repeating), one delayed event, random firings of triggers,
// an event before the first frame, and transform operations for script events.
#include <limits>
#include <string>
#include <vector>

#include "engine/core/ScriptEvent.h"
#include "engine/core/World.h"
#include "game/interaction/InteractionRequirement.h"
#include "game/interaction/TriggerBehaviour.h"

namespace vl {
class SpriteRenderer;
}

namespace game {

class Timer : public vl::Behaviour {
    VL_TYPE(Timer, vl::Behaviour)
  public:
    bool isRunning = false;
    float defaultTime = 1;
    bool repeat = false;
    bool randomTimeOffset = false;
    vl::ScriptEvent onTimerEnd;

    static void Reflect(vl::TypeBuilder<Timer>& b);
    void Start() override;
    void StartTimer() { StartTimer(defaultTime); }
    void StartTimer(float time);
    void StartTimerDefault() { StartTimer(); }
    void StopTimer(bool endWithInvoke);

  private:
    vl::Routine Run(float time, int run);
    int run_ = 0;
};

class DelayedEvent : public vl::Behaviour {
    VL_TYPE(DelayedEvent, vl::Behaviour)
  public:
    vl::ScriptEvent scriptEvent;
    bool update = false;
    float invokeTime = std::numeric_limits<float>::max();

    static void Reflect(vl::TypeBuilder<DelayedEvent>& b);
    void InvokeInOneFrame() { InvokeInSeconds(0); }
    void InvokeInSeconds(float seconds);
    void CancelEvents();
    void Update() override;
};

class RandomTrigger : public vl::Behaviour {
    VL_TYPE(RandomTrigger, vl::Behaviour)
  public:
    std::vector<vl::Ref<TriggerBehaviour>> randomlyTriggered;
    vl::ScriptEvent onTrigger;
    MinMax minMaxWaitTime{1, 10};
    float nextTriggerTime = 0;

    static void Reflect(vl::TypeBuilder<RandomTrigger>& b);
    void Start() override;
    void Update() override;
    void Trigger();
    void QuickFire(float time);
    // The wait before the next firing: min plus a random part of (max - min); an interval
    // whose max is not above its min waits exactly min.
    float NextWait();

  private:
    vl::Routine QuickFireRoutine(float time);
    bool warned_ = false;
};

class OnStartEvent : public vl::Behaviour {
    VL_TYPE(OnStartEvent, vl::Behaviour)
  public:
    vl::ScriptEvent onStart;
    static void Reflect(vl::TypeBuilder<OnStartEvent>& b);
    void Start() override { onStart.Invoke(); }
};

class TransformExposer : public vl::Behaviour {
    VL_TYPE(TransformExposer, vl::Behaviour)
  public:
    vl::Ref<vl::SpriteRenderer> spriteRenderer;

    static void Reflect(vl::TypeBuilder<TransformExposer>& b);
    void ChangePositionX(float x);
    void ChangePositionY(float y);
    void ChangeRotationZ(float change);
    void SetParent(vl::Transform* t);
    void CopyPosition(vl::Transform* t);
    void ToggleSpriteRenderers(bool active);
    void ToggleGameObjectActive();
    void ToggleSpriteFlipX();
    void ToggleScaleX();
    void SetSprite(const std::string& sprite);

  private:
    vl::SpriteRenderer* Renderer();
};

}  // namespace game
