#pragma once
// A clip track tied to the object it moves on one animated hierarchy. Bound once per
// animator and clip; applying it is a key step and a write, with no look-ups by name.
#include "engine/anim/AnimationClip.h"
#include "engine/core/Object.h"

#include <vector>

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
// The same for a run of bindings, all at one time.
void ApplyTracks(TrackBinding* bindings, int count, float time);

// A value worked out and waiting to be written: the step over a crowd works out every
// animator's values first and writes them all afterwards in one tight pass, so that the
// writes into scene objects overlap in memory instead of each waiting behind arithmetic.
struct PendingWrite {
    TrackBinding* binding;
    float value[4];
    float time;
};
void QueueTracks(TrackBinding* bindings, int count, float time, std::vector<PendingWrite>& out);
void FlushWrites(std::vector<PendingWrite>& queue);

}  // namespace vl
