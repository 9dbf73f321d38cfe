/*
 * Enters each object into a shared slot table on construction and takes it out on destruction, so
 * that a handle can be checked before use.
 */
#include "engine/core/Object.h"

#include "engine/core/Reflection.h"

namespace vl {

std::vector<ObjectSlot> ObjectTable::slots_(1);
std::vector<uint32_t> ObjectTable::free_;

Handle ObjectTable::Add(Object* object) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back(ObjectSlot{});
    }
    slots_[index].object = object;
    return Handle{index, slots_[index].generation};
}

void ObjectTable::Remove(Handle h) {
    if (h.index == 0 || h.index >= slots_.size()) return;
    ObjectSlot& s = slots_[h.index];
    if (s.generation != h.generation) return;
    s.object = nullptr;
    // Outdates old handles before the index is reused: {5, 1} no longer matches once slot 5 is at
    // generation 2.
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    free_.push_back(h.index);
}

size_t ObjectTable::LiveCount() {
    // Slot 0 is never handed out: 10 slots with 3 free mean 6 live objects.
    return slots_.size() - 1 - free_.size();
}

Object::Object() {
    handle_ = ObjectTable::Add(this);
}
Object::~Object() {
    ObjectTable::Remove(handle_);
}

std::string Object::ToString() const {
    const TypeInfo* t = GetType();
    return name_ + " (" + (t ? t->name : std::string("Object")) + ")";
}

}  // namespace vl
