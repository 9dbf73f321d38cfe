#pragma once
// Waiting routines on C++20 coroutines. A routine is a function returning Routine that
// co_awaits waits: seconds of game time, one frame, the end of the frame, or another routine.
// Frames come from a pool, so resuming never allocates.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/core/Handle.h"

namespace vl {

class Component;

// A running routine's handle (slot 0 of the scheduler is never used).
using RoutineHandle = GenerationalHandle<struct RoutineSlotTag>;

// Size-class pool for coroutine frames.
class RoutinePool {
  public:
    static void* Allocate(std::size_t n);
    static void Free(void* p, std::size_t n);
    static std::size_t BlocksInUse();
};

class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        static void* operator new(std::size_t n) { return RoutinePool::Allocate(n); }
        static void operator delete(void* p, std::size_t n) { RoutinePool::Free(p, n); }

        std::coroutine_handle<promise_type> parent;  // the routine awaiting this one
        uint32_t slot = 0;
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() { return std::exchange(h_, {}); }
    bool valid() const { return static_cast<bool>(h_); }

    // co_await another routine: runs it as a step of this one.
    bool await_ready() const noexcept { return !h_; }
    std::coroutine_handle<> await_suspend(Handle awaiting);
    void await_resume() const noexcept {}

  private:
    Handle h_;
};

// Waits. co_await WaitSeconds{0} waits one frame.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
// Runs a callable on scope exit: the cleanup of a routine that may be stopped.
template <class F>
class Finally {
  public:
    explicit Finally(F f) : f_(std::move(f)) {}
    ~Finally() { f_(); }
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;

  private:
    F f_;
};

}  // namespace vl
