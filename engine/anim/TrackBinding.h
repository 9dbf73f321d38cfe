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

// Finds the track's target under `root`; false (and a reason) when there is none.
bool BindTrack(const AnimationTrack& track, GameObject* root, TrackBinding& out,
               std::string* why = nullptr);
// Writes the track's value at `time`. A target destroyed since binding is skipped.
void ApplyTrack(TrackBinding& b, float time);

}  // namespace vl
