#pragma once
// A generational handle: the index of a slot in a table and the generation the slot had when
// the handle was handed out. A table moves a slot's generation on when it frees the slot and
// never hands out generation 0, so a stale handle never reaches a newer occupant of its slot,
// and the default handle (generation 0) is none. `Tag` keeps the handles of different tables
// apart: a sprite's handle does not convert to a collider's.
#include <cstdint>

namespace vl {

template <class Tag>
struct GenerationalHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: none
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(const GenerationalHandle&, const GenerationalHandle&) = default;
};

}  // namespace vl
