#pragma once
// The animation step: every enabled animator and particle emitter, once per frame in the
// world's Animation phase (after routines, before LateUpdate). The first animator or
// emitter of a world hooks the step into it, so nothing needs setting up.
#include <cstddef>

namespace vl {

class Animator;
class ParticleEmitter;

class AnimationSystem {
  public:
    // Advances every enabled animator and emitter by dt seconds. The world's Animation
    // phase calls it with the frame's time; benchmarks and tools may call it directly.
    static void Step(float dt);
    static void RegisterTypes();
    static std::size_t AnimatorCount();
    static std::size_t EmitterCount();

  private:
    friend class Animator;
    friend class ParticleEmitter;
    static void Add(Animator* a);
    static void Remove(Animator* a);
    static void Add(ParticleEmitter* e);
    static void Remove(ParticleEmitter* e);
    // Called by every animator and emitter made and freed, to follow the world's life.
    static void Retain();
    static void Release();
    static void Hook();
};

}  // namespace vl
