#pragma once
// Bounded lock-free queue for one producer thread and one consumer thread. Storage is
// allocated once at construction; pushing and popping never allocate or block.
#include <atomic>
#include <cstddef>
#include <memory>
#include <new>

namespace vl {

template <typename T>
class SpscQueue {
  public:
    // Capacity is rounded up to a power of two.
    explicit SpscQueue(size_t capacity) {
        size_t c = 2;
        while (c < capacity) c <<= 1;
        mask_ = c - 1;
        items_ = std::make_unique<T[]>(c);
    }

    size_t Capacity() const { return mask_ + 1; }

    // Producer side. Answers false when the queue is full.
    bool Push(const T& item) {
        const size_t head = head_.load(std::memory_order_relaxed);
        if (head - tailCache_ > mask_) {
            tailCache_ = tail_.load(std::memory_order_acquire);
            if (head - tailCache_ > mask_) return false;
        }
        items_[head & mask_] = item;
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

    // Consumer side. Answers false when the queue is empty.
    bool Pop(T& item) {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == headCache_) {
            headCache_ = head_.load(std::memory_order_acquire);
            if (tail == headCache_) return false;
        }
        item = items_[tail & mask_];
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Either side: nothing queued as of this moment.
    bool Empty() const {
        return head_.load(std::memory_order_acquire) == tail_.load(std::memory_order_acquire);
    }

  private:
    static constexpr size_t kLine = 64;
    std::unique_ptr<T[]> items_;
    size_t mask_ = 0;
    alignas(kLine) std::atomic<size_t> head_{0};  // written by the producer
    size_t tailCache_ = 0;                        // producer's view of tail_
    alignas(kLine) std::atomic<size_t> tail_{0};  // written by the consumer
    size_t headCache_ = 0;                        // consumer's view of head_
};

}  // namespace vl
