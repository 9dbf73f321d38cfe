#include "engine/anim/Animation.h"

#include <cstdint>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/core/World.h"
#include "engine/render/RenderComponents.h"

namespace vl {

// The registry's bookkeeping slot inside each animator and emitter.
struct AnimRegistryAccess {
    template <class T>
    static int& Index(T* t) {
        return t->registryIndex_;
    }
};

namespace {
struct Registry {
    std::vector<Animator*> animators;
    std::vector<ParticleEmitter*> emitters;
    bool stepping = false;
    bool holes = false;
    long living = 0;  // animators and emitters that exist, enabled or not
    World* hooked = nullptr;
    Rect2 lastView;
    bool hadView = false;
    std::uint64_t epoch = 0;
};
Registry& R() {
    static Registry r;
    return r;
}

template <class T>
void AddTo(std::vector<T*>& list, T* item) {
    if (AnimRegistryAccess::Index(item) >= 0) return;
    AnimRegistryAccess::Index(item) = static_cast<int>(list.size());
    list.push_back(item);
}

template <class T>
void RemoveFrom(std::vector<T*>& list, T* item) {
    const int i = AnimRegistryAccess::Index(item);
    if (i < 0) return;
    AnimRegistryAccess::Index(item) = -1;
    if (static_cast<size_t>(i) >= list.size() || list[static_cast<size_t>(i)] != item) return;
    if (R().stepping) {
        // The step is walking the list: leave a hole, closed after the pass.
        list[static_cast<size_t>(i)] = nullptr;
        R().holes = true;
        return;
    }
    list[static_cast<size_t>(i)] = list.back();
    list.pop_back();
    if (static_cast<size_t>(i) < list.size())
        AnimRegistryAccess::Index(list[static_cast<size_t>(i)]) = i;
}

template <class T>
void CloseHoles(std::vector<T*>& list) {
    size_t w = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) continue;
        list[w] = list[i];
        AnimRegistryAccess::Index(list[w]) = static_cast<int>(w);
        ++w;
    }
    list.resize(w);
}
}  // namespace

void AnimationSystem::Add(Animator* a) {
    Hook();
    AddTo(R().animators, a);
}
void AnimationSystem::Remove(Animator* a) {
    RemoveFrom(R().animators, a);
}
void AnimationSystem::Add(ParticleEmitter* e) {
    Hook();
    AddTo(R().emitters, e);
}
void AnimationSystem::Remove(ParticleEmitter* e) {
    RemoveFrom(R().emitters, e);
}

void AnimationSystem::Retain() {
    ++R().living;
}

void AnimationSystem::Release() {
    // With the last animator or emitter gone (the world that held them may be gone too),
    // the next one hooks the step into whatever world is running then.
    if (--R().living <= 0) {
        R().living = 0;
        R().hooked = nullptr;
    }
}

void AnimationSystem::Hook() {
    World* w = World::Current();
    Registry& r = R();
    if (!w || w == r.hooked) return;
    r.hooked = w;
    // A step hooked earlier into a world that lives on stands down: only the newest runs.
    const std::uint64_t epoch = ++r.epoch;
    w->AddSystem(Phase::Animation, [epoch, w] {
        if (epoch == R().epoch) Step(static_cast<float>(w->time.deltaTime));
    });
}

void AnimationSystem::Step(float dt) {
    Registry& r = R();
    if (r.stepping) return;
    r.stepping = true;
    Rect2 view;
    const Rect2* viewPtr = nullptr;
    bool viewMoved = true;
    if (!r.animators.empty()) {
        if (Camera* cam = Camera::main()) {
            view = cam->Math().ViewRect();
            viewPtr = &view;
            viewMoved = !r.hadView || view.min != r.lastView.min || view.max != r.lastView.max;
            r.lastView = view;
        }
    }
    r.hadView = viewPtr != nullptr;
    // Animators enabled during the pass start with the next one.
    const size_t na = r.animators.size();
    constexpr size_t kAhead = 4;
    for (size_t i = 0; i < na; ++i) {
        if (kAhead && i + kAhead < na)
            if (const Animator* ahead = r.animators[i + kAhead]) ahead->PrefetchTargets();
        if (Animator* a = r.animators[i]) a->Advance(dt, viewPtr, viewMoved);
    }
    const size_t ne = r.emitters.size();
    for (size_t i = 0; i < ne; ++i)
        if (ParticleEmitter* e = r.emitters[i]) e->Advance(dt);
    r.stepping = false;
    if (r.holes) {
        CloseHoles(r.animators);
        CloseHoles(r.emitters);
        r.holes = false;
    }
}

void AnimationSystem::RegisterTypes() {
    Animator::StaticType();
    ParticleEmitter::StaticType();
}

std::size_t AnimationSystem::AnimatorCount() {
    return R().animators.size();
}
std::size_t AnimationSystem::EmitterCount() {
    return R().emitters.size();
}

}  // namespace vl
