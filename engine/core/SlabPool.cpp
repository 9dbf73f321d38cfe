/*
 * Serves small blocks from free lists: a size is rounded up to whole granules, that count indexes
 * a list head, and an empty list is refilled by carving a new chunk.
 */
#include "engine/core/SlabPool.h"

#include <algorithm>

namespace vl {

SlabPool::SlabPool(std::size_t granule, std::size_t maxSize, std::size_t chunkBytes)
    : granule_(granule),
      maxSize_(maxSize),
      chunkBytes_(chunkBytes),
      heads_(maxSize / granule + 1) {}

void* SlabPool::Allocate(std::size_t n) {
    if (n > maxSize_) return nullptr;
    // With a granule of 16, n = 17 gives (17 + 15) / 16 = 2, a 32-byte block; n = 0 counts as 1.
    const std::size_t c = (std::max<std::size_t>(n, 1) + granule_ - 1) / granule_;
    if (!heads_[c]) {
        const std::size_t size = c * granule_;
        const std::size_t count = std::max<std::size_t>(4, chunkBytes_ / size);
        auto chunk = std::make_unique<std::byte[]>(size * count);
        // Pushing the last block first leaves the lowest address at the head.
        for (std::size_t i = count; i-- > 0;) {
            auto* b = reinterpret_cast<FreeBlock*>(chunk.get() + i * size);
            b->next = heads_[c];
            heads_[c] = b;
        }
        chunks_.push_back(std::move(chunk));
    }
    FreeBlock* b = heads_[c];
    heads_[c] = b->next;
    ++inUse_;
    return b;
}

void SlabPool::Free(void* p, std::size_t n) {
    if (!p) return;
    const std::size_t c = (std::max<std::size_t>(n, 1) + granule_ - 1) / granule_;
    auto* b = static_cast<FreeBlock*>(p);
    b->next = heads_[c];
    heads_[c] = b;
    --inUse_;
}

}  // namespace vl
