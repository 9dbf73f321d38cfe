#pragma once
// Triggers that step through a list of events or of child objects one tap at a time, and a
// trigger flipping its value between 0 and 1.
#include <vector>

#include "engine/core/ScriptEvent.h"
#include "game/interaction/TriggerBehaviour.h"

namespace game {

class TriggerSequence : public TriggerBehaviour {
    VL_TYPE(TriggerSequence, TriggerBehaviour)
  public:
    bool loop = false;
    int tapsBeforeStart = 0;
    std::vector<vl::ScriptEvent> eventSequence;
    int currentEvent = -1;

    static void Reflect(vl::TypeBuilder<TriggerSequence>& b);
    void Start() override;
    // Fires the next step; false before the start, past the end without loop, or with no steps.
    bool TriggerQuickTap() override;
};

class TriggerChildrenAsSequence : public TriggerBehaviour {
    VL_TYPE(TriggerChildrenAsSequence, TriggerBehaviour)
  public:
    vl::ScriptEvent onSequenceEnd;
    std::vector<vl::Ref<vl::GameObject>> sequence;
    int startCount = 0;

    static void Reflect(vl::TypeBuilder<TriggerChildrenAsSequence>& b);
    void Start() override;
    bool TriggerQuickTap() override;
};

class TriggerSwitch : public TriggerBehaviour {
    VL_TYPE(TriggerSwitch, TriggerBehaviour)
  public:
    SendValueEvent valueEvents;

    static void Reflect(vl::TypeBuilder<TriggerSwitch>& b);
    void Start() override { valueEvents.Invoke(currentValue()); }
    bool TriggerQuickTap() override;
};

}  // namespace game
