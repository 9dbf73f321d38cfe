#pragma once
// Fixed-size blocks carved from large chunks, one free list per size class (multiples of a
// granule up to a maximum). Blocks of one chunk are handed out in address order, so objects
// made together lie together; a freed block is reused by the next request of its class. The
// chunks live as long as the pool.
#include <cstddef>
#include <memory>
#include <vector>

namespace vl {

class SlabPool {
  public:
    SlabPool(std::size_t granule, std::size_t maxSize, std::size_t chunkBytes);
    SlabPool(const SlabPool&) = delete;
    SlabPool& operator=(const SlabPool&) = delete;

    // Null when n is above the maximum: the caller uses the heap.
    void* Allocate(std::size_t n);
    // n as given to Allocate.
    void Free(void* p, std::size_t n);
    std::size_t maxSize() const { return maxSize_; }
    std::size_t blocksInUse() const { return inUse_; }

  private:
    struct FreeBlock {
        FreeBlock* next;
    };
    std::size_t granule_, maxSize_, chunkBytes_;
    std::vector<FreeBlock*> heads_;
    std::vector<std::unique_ptr<std::byte[]>> chunks_;
    std::size_t inUse_ = 0;
};

}  // namespace vl
