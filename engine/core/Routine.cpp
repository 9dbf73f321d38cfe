/*
 * Runs coroutines in numbered slots and resumes them when a time comes, on a later frame or at the
 * end of one. Start takes over a coroutine's frame and runs it at once through Resume, which
 * publishes the scheduler and slot in the statics active and runningSlot; the wait types read
 * these to queue the slot with its generation. ResumeDue and ResumeEndOfFrame feed queued entries
 * back into Resume, which drops those whose generation has moved on. A nested co_await makes the
 * child the slot's current frame, and its end passes control back to the parent.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/core/SlabPool.h"

namespace vl {

// ---- frame pool: 64-byte size classes up to 16 KiB; larger frames use the heap ----
namespace {
SlabPool& Frames() {
    static SlabPool pool(64, 16384, 65536);
    return pool;
}
}  // namespace

void* RoutinePool::Allocate(std::size_t n) {
    if (void* p = Frames().Allocate(n)) return p;
    return ::operator new(n);
}

// The size alone picks the way back, so n must be the size given to Allocate; the promise's sized
// operator delete supplies it.
void RoutinePool::Free(void* ptr, std::size_t n) {
    if (n <= Frames().maxSize())
        Frames().Free(ptr, n);
    else
        ::operator delete(ptr);
}

std::size_t RoutinePool::BlocksInUse() {
    return Frames().blocksInUse();
}

// ---- routine plumbing ----
void Routine::promise_type::unhandled_exception() {
    // Swallowing the exception lets the coroutine go on to its final suspend, so a parent awaiting
    // it continues as if it had ended normally.
    Log::Error("a waiting routine threw an exception; it ends here");
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    // Read before destroy, because the promise lives inside the frame that is freed. The parent's
    // Routine object gave up its handle in await_suspend, so it does not free the frame again.
    Handle parent = h.promise().parent;
    Scheduler* s = Scheduler::active;
    if (parent) {
        h.destroy();
        if (s) s->SetCurrent(parent);
        return parent;
    }
    // Top routine done: the scheduler frees the frame and the slot.
    if (s) s->Finished();
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle awaiting) {
    Handle child = Release();
    // The child is still held at its initial suspend; returning its handle starts it. The link
    // must be set first, since a child without a wait finishes before control comes back here.
    child.promise().parent = awaiting;
    child.promise().slot = awaiting.promise().slot;
    if (Scheduler::active) Scheduler::active->SetCurrent(child);
    return child;
}

void WaitSeconds::await_suspend(Routine::Handle) {
    Scheduler* s = Scheduler::active;
    if (!s) return;
    if (!(seconds > 0))  // zero, negative and NaN all mean the next frame
        s->WaitNextFrame();
    else
        s->WaitUntil(s->now + seconds);
}
void WaitNextFrame::await_suspend(Routine::Handle) {
    if (Scheduler::active) Scheduler::active->WaitNextFrame();
}
void WaitEndOfFrame::await_suspend(Routine::Handle) {
    if (Scheduler::active) Scheduler::active->WaitEndOfFrame();
}

// ---- scheduler ----
Scheduler* Scheduler::active = nullptr;
uint32_t Scheduler::runningSlot = 0;

Scheduler::Scheduler() {
    slots_.resize(1);  // slot 0 is the null routine
    timed_.reserve(256);
    nextFrame_.reserve(256);
    nextFrameSwap_.reserve(256);
    endOfFrame_.reserve(64);
    endOfFrameSwap_.reserve(64);
}

Scheduler::~Scheduler() {
    for (uint32_t i = 1; i < slots_.size(); ++i)
        if (slots_[i].inUse) DestroyChain(slots_[i]);
}

void Scheduler::DestroyChain(Slot& s) {
    Routine::Handle h = s.current;
    while (h) {
        // Frames go from the innermost routine outwards; the parent link is read first because it
        // dies with the frame.
        Routine::Handle parent = h.promise().parent;
        h.destroy();
        h = parent;
    }
    s.current = {};
    s.top = {};
}

void Scheduler::Release(uint32_t slot) {
    Slot& s = slots_[slot];
    if (s.owner) {
        auto& v = s.owner->routines_;
        auto it = std::find(v.begin(), v.end(), slot);
        if (it != v.end()) {
            *it = v.back();
            v.pop_back();
        }
    }
    s.owner = nullptr;
    s.inUse = false;
    s.running = false;
    s.stopRequested = false;
    // Makes old handles and waits still queued for this slot stale. On wrap-around 0 is passed
    // over.
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    free_.push_back(slot);
    --live_;
}

RoutineHandle Scheduler::Start(Component* owner, Routine r) {
    if (!r.valid()) return {};
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.push_back(Slot{});
    }
    Slot& s = slots_[slot];
    s.top = s.current = r.Release();
    s.top.promise().slot = slot;
    s.owner = owner;
    s.inUse = true;
    ++live_;
    if (owner) owner->routines_.push_back(slot);
    // Taken before Resume: the routine may finish at once, which moves the generation on, or grow
    // slots_, which leaves s dangling.
    const RoutineHandle h{slot, s.generation};
    Resume(slot, s.generation);
    return h;
}

void Scheduler::Resume(uint32_t slot, uint32_t generation) {
    if (slot >= slots_.size()) return;
    Slot* s = &slots_[slot];
    // The running test keeps a routine from being resumed while it is already executing, which is
    // undefined for a coroutine.
    if (!s->inUse || s->generation != generation || s->running) return;
    // Saved and restored because resumes nest: a running routine can call Start, which resumes
    // another slot.
    Scheduler* prevActive = active;
    const uint32_t prevSlot = runningSlot;
    active = this;
    runningSlot = slot;
    s->running = true;
    s->current.resume();
    s = &slots_[slot];  // a routine may have started others and grown the table
    active = prevActive;
    runningSlot = prevSlot;
    s->running = false;
    if (!s->inUse || s->generation != generation) return;
    // Finished leaves current empty, so a completed routine ends here too; a stop requested while
    // running takes effect now.
    if (!s->current || s->current.done() || s->stopRequested) {
        DestroyChain(*s);
        Release(slot);
    }
}

void Scheduler::Finished() {
    Slot& s = slots_[runningSlot];
    // The top frame sits at its final suspend; Resume frees it once control is back.
    s.current = {};
    Routine::Handle top = s.top;
    s.top = {};
    if (top) top.destroy();
}

void Scheduler::SetCurrent(Routine::Handle h) {
    slots_[runningSlot].current = h;
}

void Scheduler::WaitUntil(double due) {
    if (slots_[runningSlot].stopRequested) return;
    timed_.push_back(Timed{due, seq_++, runningSlot, slots_[runningSlot].generation});
    std::push_heap(timed_.begin(), timed_.end(), [](const Timed& a, const Timed& b) {
        // Inverted order turns the heap into a min-heap: due 2.0 comes before 3.0, and of two
        // waits due at 2.0 the one queued first wakes first. ResumeDue must pop with the same
        // order.
        return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    });
}
void Scheduler::WaitNextFrame() {
    if (slots_[runningSlot].stopRequested) return;
    nextFrame_.push_back(Ref{runningSlot, slots_[runningSlot].generation});
}
void Scheduler::WaitEndOfFrame() {
    if (slots_[runningSlot].stopRequested) return;
    endOfFrame_.push_back(Ref{runningSlot, slots_[runningSlot].generation});
}

void Scheduler::Stop(RoutineHandle h) {
    if (!h || h.index >= slots_.size()) return;
    Slot& s = slots_[h.index];
    if (!s.inUse || s.generation != h.generation) return;
    if (s.running) {
        s.stopRequested = true;  // freed when it next suspends
        return;
    }
    DestroyChain(s);
    Release(h.index);
}

void Scheduler::StopAll(Component* owner) {
    if (!owner) return;
    // Copy: Release edits the owner's list.
    uint32_t local[16];
    std::vector<uint32_t> spill;
    const size_t n = owner->routines_.size();
    uint32_t* ids = local;
    // Up to 16 ids fit on the stack; the 17th moves the copy to the heap.
    if (n > 16) {
        spill.assign(owner->routines_.begin(), owner->routines_.end());
        ids = spill.data();
    } else {
        std::copy(owner->routines_.begin(), owner->routines_.end(), local);
    }
    for (size_t i = 0; i < n; ++i) Stop(RoutineHandle{ids[i], slots_[ids[i]].generation});
}

bool Scheduler::IsAlive(RoutineHandle h) const {
    return h && h.index < slots_.size() && slots_[h.index].inUse &&
           slots_[h.index].generation == h.generation;
}

void Scheduler::ResumeDue(double t) {
    now = t;
    auto cmp = [](const Timed& a, const Timed& b) {
        return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    };
    // Timed waits first (in due order), then the routines that waited one frame.
    // Fixed steps add up with rounding error; a wait due within a nanosecond counts as due.
    while (!timed_.empty() && timed_.front().due <= t + 1e-9) {
        std::pop_heap(timed_.begin(), timed_.end(), cmp);
        // Copied and popped before Resume, since the routine may push a new wait and reorder or
        // reallocate the heap.
        Timed e = timed_.back();
        timed_.pop_back();
        Resume(e.slot, e.generation);
    }
    nextFrameSwap_.clear();
    // A routine resumed in the loop below that waits a frame again lands in nextFrame_, so the
    // loop's own list does not change under it.
    nextFrameSwap_.swap(nextFrame_);
    for (const Ref& r : nextFrameSwap_) Resume(r.slot, r.generation);
}

void Scheduler::ResumeEndOfFrame() {
    endOfFrameSwap_.clear();
    endOfFrameSwap_.swap(endOfFrame_);
    for (const Ref& r : endOfFrameSwap_) Resume(r.slot, r.generation);
}

}  // namespace vl
