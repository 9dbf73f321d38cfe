#pragma once
// Counts heap allocations by replacing the global operator new and delete of the program
// that includes this header. The replacements are weak, so several source files of one test
// or benchmark program may include it and the linker keeps one copy. Only allocations made on a
// thread while a CountAllocations lives on that thread are counted, so a mixer's audio thread or
// the test framework does not disturb a count.
#include <atomic>
#include <cstdlib>
#include <new>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#define VL_COUNTED_ALLOC __attribute__((weak))

namespace vl::test {
inline thread_local int gCountingDepth = 0;
inline std::atomic<long> gCountedAllocations{0};

inline void* CountedMalloc(std::size_t n) {
    if (gCountingDepth > 0) gCountedAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}

// While it lives, allocations on this thread are counted from zero.
class CountAllocations {
  public:
    CountAllocations() : start_(gCountedAllocations.load()) { ++gCountingDepth; }
    ~CountAllocations() { --gCountingDepth; }
    CountAllocations(const CountAllocations&) = delete;
    CountAllocations& operator=(const CountAllocations&) = delete;
    long Count() const { return gCountedAllocations.load() - start_; }

  private:
    long start_;
};
}  // namespace vl::test

VL_COUNTED_ALLOC void* operator new(std::size_t n) {
    if (void* p = vl::test::CountedMalloc(n)) return p;
    throw std::bad_alloc();
}
VL_COUNTED_ALLOC void* operator new[](std::size_t n) {
    if (void* p = vl::test::CountedMalloc(n)) return p;
    throw std::bad_alloc();
}
VL_COUNTED_ALLOC void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return vl::test::CountedMalloc(n);
}
VL_COUNTED_ALLOC void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return vl::test::CountedMalloc(n);
}
VL_COUNTED_ALLOC void operator delete(void* p) noexcept {
    std::free(p);
}
VL_COUNTED_ALLOC void operator delete[](void* p) noexcept {
    std::free(p);
}
VL_COUNTED_ALLOC void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
VL_COUNTED_ALLOC void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
VL_COUNTED_ALLOC void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
VL_COUNTED_ALLOC void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
