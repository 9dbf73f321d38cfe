#pragma once
// A clip track tied to the object it moves on one animated hierarchy. Bound once per
// animator and clip; applying it is a key step and a write, with no look-ups by name.
#include "engine/anim/AnimationClip.h"
#include "engine/core/Object.h"

namespace vl {

class GameObject;

struct TrackBinding {
    const AnimationTrack* track = nullptr;
    Handle target;             // the Transform, SpriteRenderer, GameObject or component
    Object* object = nullptr;  // valid while the handle still names it
    float* field = nullptr;    // Field tracks: the float inside `object`
    int cursor = 0;
    int lastKey = -2;  // discrete tracks: the key last written
};

// A run of bindings taken from the pool.
struct BindingSpan {
    TrackBinding* data = nullptr;
    int capacity = 0;
    int count = 0;  // bound so far
};

// Bindings of every animator live in large blocks, handed out in order: animators made
// together have their bindings side by side, so the animation step walks memory in order
// instead of visiting one small heap block per animator. Spans given back are reused by
// spans of the same size.
class BindingPool {
  public:
    static BindingSpan Take(int capacity);
    static void Give(BindingSpan& span);
};

// Finds the track's target under `root`; false (and a reason) when there is none.
bool BindTrack(const AnimationTrack& track, GameObject* root, TrackBinding& out,
               std::string* why = nullptr);
// Writes the track's value at `time`. A target destroyed since binding is skipped.
void ApplyTrack(TrackBinding& b, float time);

}  // namespace vl
