#pragma once
// Resumes waiting routines: a heap of timed waits (only its top is looked at while nothing is
// due), the next-frame list and the end-of-frame list.
#include <vector>

#include "engine/core/Routine.h"

namespace vl {

class Component;

class Scheduler {
  public:
    struct Slot {
        Routine::Handle current;  // innermost routine of the chain
        Routine::Handle top;
        Component* owner = nullptr;
        uint32_t generation = 1;
        bool inUse = false;
        bool running = false;
        bool stopRequested = false;
    };

    Scheduler();
    ~Scheduler();

    RoutineHandle Start(Component* owner, Routine r);
    void Stop(RoutineHandle h);
    void StopAll(Component* owner);
    bool IsAlive(RoutineHandle h) const;
    RoutineHandle HandleOf(uint32_t slot) const {
        return slot < slots_.size() && slots_[slot].inUse
                   ? RoutineHandle{slot, slots_[slot].generation}
                   : RoutineHandle{};
    }

    void ResumeDue(double now);  // timed waits that are due, then last frame's next-frame waits
    void ResumeEndOfFrame();
    size_t liveCount() const { return live_; }
    size_t timedCount() const { return timed_.size(); }

    // Called by the waits, for the routine that is running.
    void WaitUntil(double due);
    void WaitNextFrame();
    void WaitEndOfFrame();
    void SetCurrent(Routine::Handle h);  // nested routine started / finished
    void Finished();                     // the top routine returned
    double now = 0;

    static Scheduler* active;  // the scheduler whose routine is running
    static uint32_t runningSlot;

  private:
    struct Timed {
        double due;
        uint64_t seq;
        uint32_t slot;
        uint32_t generation;
    };
    struct Ref {
        uint32_t slot;
        uint32_t generation;
    };
    void Resume(uint32_t slot, uint32_t generation);
    void Release(uint32_t slot);
    void DestroyChain(Slot& s);

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    std::vector<Timed> timed_;
    std::vector<Ref> nextFrame_, nextFrameSwap_;
    std::vector<Ref> endOfFrame_, endOfFrameSwap_;
    uint64_t seq_ = 0;
    size_t live_ = 0;
};

}  // namespace vl
