#pragma once
// Steers walkers between line paths: which path a walker takes next at an end, whether it
// waits there, and in which direction it sets off. A selection comes from a tap or a script
// event and is queued while no walker is waiting.
#include <vector>

#include "game/scene/ValueBehaviour.h"
#include "game/scene/LinePath.h"

namespace game {

class LinePathSelector;

// What a selector uses of a walker it steers. A redirectable walker component derives from
// its component base and from this, returns itself from walkerComponent(), reflects the
// fields below with ReflectWalkerFields, and at the end of its path (as GetNextPosition
// reports it) either clears walkAfterEndInvoke and carries on, when that flag is set, or
// calls currentSelector->ArrivedAtEnd(*this) and then applies its own end handling unless
// the selector has set the flag again.
class RedirectableWalker {
  public:
    vl::Ref<LinePath> path;
    float speed = 1;
    bool walkingForward = true;
    vl::Ref<LinePathSelector> currentSelector;
    // Set by a selector that already handled the end the walker is heading for, so the
    // walker skips its own end handling once.
    bool walkAfterEndInvoke = false;

    // Authored fields of a walker component W deriving from this: the member pointers are
    // taken as W's, so the field table reaches them through W's own layout.
    template <class W>
    static void ReflectWalkerFields(vl::TypeBuilder<W>& b) {
        b.Field("path", static_cast<vl::Ref<LinePath> W::*>(&W::path))
            .Field("speed", static_cast<float W::*>(&W::speed))
            .Field("walkingForward", static_cast<bool W::*>(&W::walkingForward))
            .Field("currentSelector",
                   static_cast<vl::Ref<LinePathSelector> W::*>(&W::currentSelector));
    }

    virtual vl::Component* walkerComponent() = 0;
    virtual void StartWalking() = 0;
    virtual void StopWalking() = 0;
    virtual void UpdateAnimation() {}

  protected:
    RedirectableWalker() = default;
    RedirectableWalker(const RedirectableWalker&) = default;
    RedirectableWalker& operator=(const RedirectableWalker&) = default;
    virtual ~RedirectableWalker() = default;
};

class LinePathSelector : public vl::Behaviour {
    VL_TYPE(LinePathSelector, vl::Behaviour)
  public:
    bool waitOnEnd = false;
    vl::ScriptEvent onWait;
    bool isLinePathSequence = false;
    std::vector<vl::Ref<LinePath>> linePathsInOrder;
    vl::Ref<LinePathSelector> queuedSelector;
    vl::Ref<LinePath> queuedPath;

    static void Reflect(vl::TypeBuilder<LinePathSelector>& b);
    void Awake() override;
    void Update() override;

    // Sends the waiting walker on to `path`, handing it to `selector`; false when no walker
    // waits and the selection was only queued (replacing an earlier one).
    bool SetNextSelector(LinePathSelector* selector, LinePath* path);
    void ArrivedAtEnd(RedirectableWalker& walker);
    void WalkPath(RedirectableWalker& walker);
    void Wait(RedirectableWalker& walker);
    void SetSpeedToWalkPath(RedirectableWalker& walker, const LinePath& path) const;

    // The walker standing at this selector, if any (it may have been destroyed).
    RedirectableWalker* waitingWalker() const;

  private:
    vl::Ref<vl::Component> waitingWalker_;
    bool hasQueue_ = false;
};

// Makes a selection from a script event.
class LinePathSelectorHelper : public ValueBehaviour {
    VL_TYPE(LinePathSelectorHelper, ValueBehaviour)
  public:
    vl::Ref<LinePathSelector> currentSelector;
    vl::Ref<LinePathSelector> nextSelector;
    vl::Ref<LinePath> nextPath;

    static void Reflect(vl::TypeBuilder<LinePathSelectorHelper>& b);
    void SetNextSelector();
};

}  // namespace game
