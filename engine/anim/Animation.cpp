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
// A registry list: the members and, side by side in a dense array, how many more frames
// each may sleep (an animator culled under a still camera), so that a step over a sleeping
// crowd reads one byte per member instead of visiting each.
template <class T>
struct List {
    std::vector<T*> items;
    std::vector<std::uint8_t> sleep;
};

struct Registry {
    List<Animator> animators;
    List<ParticleEmitter> emitters;
    bool stepping = false;
    bool holes = false;
    long living = 0;  // animators and emitters that exist, enabled or not
    World* hooked = nullptr;
    Rect2 lastView;
    bool hadView = false;
    std::vector<PendingWrite> writes;  // kept: grows to the crowd's size once
    std::uint64_t epoch = 0;
};
Registry& R() {
    static Registry r;
    return r;
}

template <class T>
void AddTo(List<T>& list, T* item) {
    if (AnimRegistryAccess::Index(item) >= 0) return;
    AnimRegistryAccess::Index(item) = static_cast<int>(list.items.size());
    list.items.push_back(item);
    list.sleep.push_back(0);
}

template <class T>
void RemoveFrom(List<T>& list, T* item) {
    const int i = AnimRegistryAccess::Index(item);
    if (i < 0) return;
    AnimRegistryAccess::Index(item) = -1;
    const size_t at = static_cast<size_t>(i);
    if (at >= list.items.size() || list.items[at] != item) return;
    if (R().stepping) {
        // The step is walking the list: leave a hole, closed after the pass.
        list.items[at] = nullptr;
        list.sleep[at] = 0;
        R().holes = true;
        return;
    }
    list.items[at] = list.items.back();
    list.sleep[at] = list.sleep.back();
    list.items.pop_back();
    list.sleep.pop_back();
    if (at < list.items.size()) AnimRegistryAccess::Index(list.items[at]) = i;
}

template <class T>
void CloseHoles(List<T>& list) {
    size_t w = 0;
    for (size_t i = 0; i < list.items.size(); ++i) {
        if (!list.items[i]) continue;
        list.items[w] = list.items[i];
        list.sleep[w] = list.sleep[i];
        AnimRegistryAccess::Index(list.items[w]) = static_cast<int>(w);
        ++w;
    }
    list.items.resize(w);
    list.sleep.resize(w);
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
    if (!r.animators.items.empty()) {
        if (Camera* cam = Camera::main()) {
            view = cam->Math().ViewRect();
            viewPtr = &view;
            viewMoved = !r.hadView || view.min != r.lastView.min || view.max != r.lastView.max;
            r.lastView = view;
        }
    }
    r.hadView = viewPtr != nullptr;
    // Animators enabled during the pass start with the next one.
    const size_t na = r.animators.items.size();
    Animator* const* as = r.animators.items.data();
    std::uint8_t* sleep = r.animators.sleep.data();
    for (size_t i = 0; i < na; ++i) {
        if (sleep[i] != 0) {
            // A moved view wakes every sleeper to look again.
            if (!viewMoved) {
                --sleep[i];
                continue;
            }
            sleep[i] = 0;
        }
        if (Animator* a = as[i]) {
            const int rest = a->Advance(dt, viewPtr, &r.writes);
            // The pass may have added members (and moved the arrays).
            sleep = r.animators.sleep.data();
            as = r.animators.items.data();
            sleep[i] = static_cast<std::uint8_t>(rest);
        }
    }
    FlushWrites(r.writes);
    const size_t ne = r.emitters.items.size();
    for (size_t i = 0; i < ne; ++i)
        if (ParticleEmitter* e = r.emitters.items[i]) e->Advance(dt);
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
    return R().animators.items.size();
}
std::size_t AnimationSystem::EmitterCount() {
    return R().emitters.items.size();
}

}  // namespace vl
