/*
 * Owns the objects and scenes and drives them one frame at a time through Step. Activation calls
 * Awake and OnEnable and queues the first Start; a component joins the update lists of its type
 * only once it has started. An immediate Destroy marks and queues its target, and FlushDestroyed,
 * late in the frame, runs the closing hooks and frees the memory. Hooks may switch, add or destroy
 * things in the middle of a walk, so update lists get null holes instead of erasures, and delayed
 * work keeps a Ref or a handle instead of a raw pointer.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <deque>

#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"

namespace vl {

namespace {
// The standard heap functions keep the greatest element in front, so comparing by "later" puts the
// earliest one there. Equal due times fall back to the sequence number and run in the order they
// were scheduled.
bool InvokeLater(const auto& a, const auto& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}
}  // namespace

World::World() : scheduler_(std::make_unique<Scheduler>()) {
    current_ = this;
    Log::SetPathResolver(&GameObject::PathOf);
    // The core's own types are named by scene files too.
    GameObject::StaticType();
    Transform::StaticType();
    Behaviour::StaticType();
    persistent_ = NewScene("DontDestroyOnLoad");
    persistent_->loaded_ = true;
    // Hidden and not marked loaded, so loadedScenes and the searches built on it pass over its
    // objects; EndBuild leaves its roots inactive as well.
    templates_ = NewScene("__templates");
    templates_->hidden_ = true;
    active_ = NewScene("Untitled");
    active_->loaded_ = true;
    startQueue_.reserve(256);
}

World::~World() {
    // Routines first: their frames may refer to components.
    scheduler_.reset();
    // Every component is flagged before the first one is freed. This path calls neither OnDisable
    // nor OnDestroy.
    for (auto& go : objects_)
        for (auto& c : go->components_) c->destroyed_ = true;
    objects_.clear();
    if (current_ == this) current_ = nullptr;
}

Scene* World::NewScene(std::string name) {
    auto s = std::make_unique<Scene>();
    s->name_ = std::move(name);
    s->handle_ = nextSceneHandle_++;
    // The scene has its own allocation, so this pointer stays valid while scenes_ grows.
    Scene* raw = s.get();
    scenes_.push_back(std::move(s));
    return raw;
}

std::vector<Scene*> World::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        if (s->loaded_ && !s->hidden_ && s.get() != persistent_) out.push_back(s.get());
    // Objects kept across loads count as loaded too; they come last.
    if (!persistent_->roots_.empty()) out.push_back(persistent_);
    return out;
}

Scene* World::GetSceneByName(std::string_view name) const {
    for (auto& s : scenes_)
        if (s->loaded_ && s->name_ == name) return s.get();
    return nullptr;
}

// ---------------------------------------------------------------- objects
GameObject* World::CreateGameObject(std::string name, Scene* scene) {
    GameObject* go = NewObject(std::move(name));
    AttachRoot(go, scene ? scene : active_);
    // During a build the object stays inactive until EndBuild, so its hooks do not run on a
    // half-built tree.
    if (!building()) go->activeInHierarchy_ = go->activeSelf_;
    return go;
}

// A negative index, or one at or past the end, appends. The object is not taken out of any earlier
// root list here, so a caller moving one must call DetachRoot first.
void World::AttachRoot(GameObject* go, Scene* s, int index) {
    go->scene_ = s;
    auto& v = s->roots_;
    if (index < 0 || index >= static_cast<int>(v.size()))
        v.push_back(go);
    else
        v.insert(v.begin() + index, go);
    // Children follow their root's scene.
    std::vector<Transform*> stack(go->transform_->children_.begin(),
                                  go->transform_->children_.end());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->gameObject()->scene_ = s;
        for (Transform* c : t->children_) stack.push_back(c);
    }
}

void World::DetachRoot(GameObject* go) {
    if (!go->scene_) return;
    auto& v = go->scene_->roots_;
    // scene_ keeps its old value; the caller then attaches the object elsewhere or frees it.
    v.erase(std::remove(v.begin(), v.end(), go), v.end());
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    Transform* root = go->transform_->root();
    if (root != go->transform_) {
        Log::Warning("only root objects can be kept across scene loads", go);
        return;
    }
    if (go->scene_ == persistent_) return;
    DetachRoot(go);
    AttachRoot(go, persistent_);
}

void World::FindObjectsOfType(const TypeInfo* type, std::vector<Component*>& out,
                              bool includeInactive) const {
    out.clear();
    for (Scene* s : loadedScenes())
        for (GameObject* go : s->roots_)
            if (!go->destroyed_) go->GetComponentsInChildren(type, includeInactive, out);
}

// The first part of the path must name a root. If the rest is not found below one root, later
// roots of the same name are tried too. Inactive objects match like active ones.
GameObject* World::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (Scene* s : loadedScenes())
        for (GameObject* go : s->roots_) {
            if (go->destroyed_ || go->name_ != first) continue;
            if (slash == std::string_view::npos) return go;
            if (Transform* t = go->transform_->Find(path.substr(slash + 1))) return t->gameObject();
        }
    return nullptr;
}

// ---------------------------------------------------------------- lifecycle
void World::AwakeAndEnable(Component* c) {
    if (c->destroyed_) return;
    GameObject* go = c->go_;
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        // Awake may destroy the component or switch its object off, and then OnEnable must not
        // follow. Since awoken_ stays set, a later activation goes straight to enabling.
        if (c->destroyed_ || !go->activeInHierarchy_) return;
    }
    if (c->enabled_ && !c->enableCalled_) EnableComponent(c);
}

void World::EnableComponent(Component* c) {
    if (c->enableCalled_) return;
    // Set before the hook, so that a nested enable returns at once and a disable made inside
    // OnEnable shows up in the test below.
    c->enableCalled_ = true;
    c->OnEnable();
    if (c->destroyed_ || !c->enableCalled_) return;
    // A component that has not started waits for RunStarts; one that is enabled again after its
    // Start goes back to updating directly.
    if (!c->started_)
        QueueStart(c);
    else
        AddToUpdateLists(c);
}

void World::DisableComponent(Component* c) {
    // enableCalled_ pairs the hooks: OnDisable runs only after an OnEnable that has not been
    // answered yet.
    if (!c->enableCalled_) return;
    c->enableCalled_ = false;
    RemoveFromUpdateLists(c);
    c->OnDisable();
}

void World::QueueStart(Component* c) {
    // Disabling does not take the entry out, so switching a component off and on before RunStarts
    // still leaves a single entry.
    if (c->startQueued_) return;
    c->startQueued_ = true;
    startQueue_.push_back(Ref<Component>(c));
}

namespace {
// Walk stacks for (de)activation, one per nesting depth (hooks may switch other trees on or
// off), kept between calls so that switching pooled objects on and off does not allocate.
// A deque keeps the outer levels' stacks in place while an inner level is added.
std::deque<std::vector<GameObject*>> gTreeStacks;
size_t gTreeDepth = 0;

// Claims the stack of the current depth and gives it back on destruction. Instances must end in
// reverse order of creation, as locals do, because the depth counter simply steps back.
class TreeStack {
  public:
    TreeStack() {
        if (gTreeStacks.size() <= gTreeDepth) gTreeStacks.emplace_back().reserve(16);
        stack_ = &gTreeStacks[gTreeDepth++];
        stack_->clear();
    }
    ~TreeStack() {
        stack_->clear();
        --gTreeDepth;
    }
    TreeStack(const TreeStack&) = delete;
    TreeStack& operator=(const TreeStack&) = delete;
    std::vector<GameObject*>& get() { return *stack_; }

  private:
    std::vector<GameObject*>* stack_;
};
}  // namespace

void World::ActivateTree(GameObject* root) {
    // Pre-order; an object whose own flag is off keeps its subtree inactive. Hooks may activate
    // other trees, so each call keeps its own stack.
    TreeStack held;
    std::vector<GameObject*>& stack = held.get();
    stack.push_back(root);
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        // An object that is already active ends the walk here, so its subtree is not visited
        // again.
        if (go->destroyed_ || !go->activeSelf_ || go->activeInHierarchy_) continue;
        Transform* p = go->transform_->parent();
        // Looked up at pop time, not at push time: a hook run in between may have switched the
        // parent off.
        if (p && !p->gameObject()->activeInHierarchy_) continue;
        go->activeInHierarchy_ = true;
        // Indexed, with the size read on each turn, because a hook may add components and make the
        // vector reallocate.
        for (size_t i = 0; i < go->components_.size(); ++i) {
            AwakeAndEnable(go->components_[i].get());
            if (!go->activeInHierarchy_) break;  // a hook turned the object off again
        }
        if (!go->activeInHierarchy_) continue;
        auto& ch = go->transform_->children_;
        // Pushed in reverse so that the first child is popped first: A, B, C go on as C, B, A, and
        // the subtree of A is finished before B begins.
        for (size_t i = ch.size(); i-- > 0;) stack.push_back(ch[i]->gameObject());
    }
}

void World::DeactivateTree(GameObject* root) {
    TreeStack held;
    std::vector<GameObject*>& stack = held.get();
    stack.push_back(root);
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        if (!go->activeInHierarchy_) continue;
        // Cleared before the hooks run, so a nested call for the same object finds nothing left to
        // do.
        go->activeInHierarchy_ = false;
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            DisableComponent(c);
            // Routines end with the deactivation, but pending invokes are not cancelled here and
            // still fire when due.
            scheduler_->StopAll(c);
        }
        auto& ch = go->transform_->children_;
        for (size_t i = ch.size(); i-- > 0;) stack.push_back(ch[i]->gameObject());
    }
}

void World::EndBuild(const std::vector<GameObject*>& roots) {
    // Builds nest. Only the call that closes the outermost one activates anything, and it does so
    // for the roots it was given.
    --buildDepth_;
    if (buildDepth_ > 0) return;
    for (GameObject* r : roots) {
        Transform* p = r->transform_->parent();
        // A root placed under an inactive parent is left for the day that parent is activated.
        if (p && !p->gameObject()->activeInHierarchy_) continue;
        if (r->scene_ == templates_) continue;
        ActivateTree(r);
    }
}

// ---------------------------------------------------------------- update lists
World::UpdateList* World::ListFor(const TypeInfo* t, int which) {
    for (UpdateList* l : updateOrder_[which])
        if (l->type == t) return l;
    auto l = std::make_unique<UpdateList>();
    l->type = t;
    l->items.reserve(64);
    UpdateList* raw = l.get();
    updateLists_.push_back(std::move(l));
    updateOrder_[which].push_back(raw);
    // Sorting happens only when a type gets its first list, so adding further components of that
    // type costs no sort.
    SortUpdateLists();
    return raw;
}

void World::SortUpdateLists() {
    for (auto& order : updateOrder_)
        std::stable_sort(order.begin(), order.end(), [](UpdateList* a, UpdateList* b) {
            if (a->type->updateOrder != b->type->updateOrder)
                return a->type->updateOrder < b->type->updateOrder;
            // Names, not registration order: that follows the link order of object files.
            return a->type->name < b->type->name;
        });
}

// Slot 0 is the position in the Update list and slot 1 that in the LateUpdate list. A negative
// slot means not listed, so a second call adds nothing.
void World::AddToUpdateLists(Component* c) {
    const TypeInfo* t = c->GetType();
    const bool has[2] = {t->hasUpdate, t->hasLateUpdate};
    for (int w = 0; w < 2; ++w) {
        if (!has[w] || c->updateSlot_[w] >= 0) continue;
        UpdateList* l = ListFor(t, w);
        c->updateSlot_[w] = static_cast<int>(l->items.size());
        l->items.push_back(c);
    }
}

void World::RemoveFromUpdateLists(Component* c) {
    const TypeInfo* t = c->GetType();
    for (int w = 0; w < 2; ++w) {
        if (c->updateSlot_[w] < 0) continue;
        for (UpdateList* l : updateOrder_[w])
            if (l->type == t) {
                // The entry is nulled, not erased, because RunUpdates may be walking this very
                // list and the slots of later components must stay true until it closes the holes.
                l->items[static_cast<size_t>(c->updateSlot_[w])] = nullptr;
                l->holes = true;
            }
        c->updateSlot_[w] = -1;
    }
}

void World::RunStarts() {
    // Components enabled during a Start start in this same pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].get();
        if (!c) continue;
        // Cleared before the tests: a component skipped here for being disabled must be able to
        // queue again when it is next enabled.
        c->startQueued_ = false;
        if (c->started_ || !c->isActiveAndEnabled() || !c->enableCalled_) continue;
        // Set before the call, so that a component that disables and enables itself inside Start
        // goes to the update lists and is not queued for a second Start.
        c->started_ = true;
        c->Start();
        // Start may have disabled or destroyed the component, in which case it must not begin
        // updating.
        if (c->isActiveAndEnabled() && c->enableCalled_) AddToUpdateLists(c);
    }
    startQueue_.clear();
}

void World::RunUpdates(int which) {
    auto& order = updateOrder_[which];
    for (size_t li = 0; li < order.size(); ++li) {
        UpdateList* l = order[li];
        // The length is fixed up front: a component that joins this list during the pass gets its
        // first call in the next frame.
        const size_t n = l->items.size();
        // Components live in separate allocations: fetch a few ahead so the dispatch is not
        // bound by memory latency on large scenes.
        Component** items = l->items.data();
        if (which == 0) {
            for (size_t i = 0; i < n; ++i) {
                if (i + 8 < n && items[i + 8]) __builtin_prefetch(items[i + 8]);
                if (Component* c = items[i]) c->Update();
                // The call may have added to this same list and moved its storage, so the pointer
                // is read afresh.
                items = l->items.data();
            }
        } else {
            for (size_t i = 0; i < n; ++i) {
                if (i + 8 < n && items[i + 8]) __builtin_prefetch(items[i + 8]);
                if (Component* c = items[i]) c->LateUpdate();
                items = l->items.data();
            }
        }
    }
    // Close the holes left by components disabled or destroyed, keeping the order stable.
    for (UpdateList* l : order) {
        if (!l->holes) continue;
        size_t out = 0;
        for (size_t i = 0; i < l->items.size(); ++i) {
            Component* c = l->items[i];
            if (!c) continue;
            // Slots must follow the move, as RemoveFromUpdateLists writes through them: [A, null,
            // C] becomes [A, C], and the slot of C goes from 2 to 1.
            c->updateSlot_[which] = static_cast<int>(out);
            l->items[out++] = c;
        }
        l->items.resize(out);
        l->holes = false;
    }
}

// ---------------------------------------------------------------- invokes
void World::ScheduleInvoke(Component* c, std::string_view method, double delay, double repeat) {
    if (!c->GetType()->FindMethod(method)) {
        Log::Warning("Invoke: no operation " + std::string(method) + " on " + c->GetType()->name,
                     c->go_);
        return;
    }
    // Written as a negated test so that NaN becomes 0 along with negative delays; a NaN due time
    // would upset the heap order.
    if (!(delay >= 0)) delay = 0;
    invokes_.push_back(Invoke{time.time + delay, invokeSeq_++, Ref<Component>(c),
                              std::string(method), repeat, false});
    std::push_heap(invokes_.begin(), invokes_.end(), InvokeLater<Invoke, Invoke>);
}

void World::CancelInvokes(Component* c, std::string_view method, bool all) {
    // Entries are only flagged, since erasing from the middle would break the heap. RunInvokes
    // drops them when they reach the front, and HasInvoke ignores them until then.
    for (auto& inv : invokes_)
        if (inv.target.handle() == c->handle() && (all || inv.method == method))
            inv.cancelled = true;
}

bool World::HasInvoke(const Component* c, std::string_view method, bool any) const {
    for (auto& inv : invokes_)
        if (!inv.cancelled && inv.target.handle() == c->handle() && (any || inv.method == method))
            return true;
    return false;
}

void World::RunInvokes() {
    const double now = time.time;
    // The small tolerance lets an entry run on time when summed frame times fall a rounding error
    // short of its due time.
    while (!invokes_.empty() && invokes_.front().due <= now + 1e-9) {
        std::pop_heap(invokes_.begin(), invokes_.end(), InvokeLater<Invoke, Invoke>);
        // Taken off the heap before the call, because the method may schedule or cancel invokes
        // itself.
        Invoke inv = std::move(invokes_.back());
        invokes_.pop_back();
        if (inv.cancelled) continue;
        Component* c = inv.target.get();
        if (!c) continue;
        if (inv.repeat > 0) {
            // The next run is queued before the method is called, so the method can stop its own
            // repetition through CancelInvokes.
            Invoke again = inv;
            again.due = inv.due + inv.repeat;
            // Counting from the due time keeps the rhythm: due 1.0, repeat 0.5, now 1.2 gives 1.5.
            // After a long frame with now = 3.0, that 1.5 is already past, so the next run is at
            // 3.5 and the missed ones are dropped.
            if (again.due <= now) again.due = now + inv.repeat;
            again.seq = invokeSeq_++;
            invokes_.push_back(std::move(again));
            std::push_heap(invokes_.begin(), invokes_.end(), InvokeLater<Invoke, Invoke>);
        }
        if (const MethodInfo* m = c->GetType()->FindMethod(inv.method)) m->call(*c, Arg{});
    }
}

// ---------------------------------------------------------------- destruction
void World::Destroy(Object* o, double delay) {
    if (!o || o->destroyed_) return;
    if (delay > 0) {
        // Only the handle is kept, so if the object goes away earlier the lookup in FlushDestroyed
        // finds nothing to destroy.
        delayedDestroy_.push_back(DelayedDestroy{time.time + delay, invokeSeq_++, o->handle()});
        std::push_heap(delayedDestroy_.begin(), delayedDestroy_.end(),
                       InvokeLater<DelayedDestroy, DelayedDestroy>);
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        // The whole subtree counts as destroyed from here on and gets no more updates, while its
        // hooks and the freeing wait for FlushDestroyed.
        MarkDestroyed(go);
        destroyObjects_.push_back(go);
        return;
    }
    auto* c = dynamic_cast<Component*>(o);
    if (!c) return;
    if (dynamic_cast<Transform*>(c)) {
        Log::Warning("a transform cannot be destroyed on its own; destroy its object", c->go_);
        return;
    }
    c->destroyed_ = true;
    RemoveFromUpdateLists(c);
    destroyComponents_.push_back(c);
}

void World::MarkDestroyed(GameObject* go) {
    go->destroyed_ = true;
    for (auto& c : go->components_) {
        c->destroyed_ = true;
        RemoveFromUpdateLists(c.get());
    }
    for (Transform* t : go->transform_->children_) MarkDestroyed(t->gameObject());
}

// Each recursive call detaches its object from the parent, which is what shrinks children_ and
// ends the loop below. Children therefore go last to first.
void World::FreeObject(GameObject* go) {
    // Children first (their hooks may still look at the parent).
    while (!go->transform_->children_.empty())
        FreeObject(go->transform_->children_.back()->gameObject());
    for (auto& c : go->components_) {
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            c->OnDisable();
        }
        scheduler_->StopAll(c.get());
        CancelInvokes(c.get(), {}, true);
        // A component that never awoke gets no OnDestroy.
        if (c->awoken_ && c.get() != go->transform_) c->OnDestroy();
    }
    if (go->transform_->parent_)
        go->transform_->DetachFromParent();
    else
        DetachRoot(go);
    // Swap-remove from the ownership table.
    const size_t idx = go->worldIndex_;
    if (idx < objects_.size() && objects_[idx].get() == go) {
        // The last object takes the freed place and must learn its new index: removing 2 of 5
        // moves object 4 to index 2. The pop then frees go, so it must not be used afterwards.
        std::swap(objects_[idx], objects_.back());
        objects_[idx]->worldIndex_ = idx;
        objects_.pop_back();
    }
}

void World::FlushDestroyed() {
    while (!delayedDestroy_.empty() && delayedDestroy_.front().due <= time.time + 1e-9) {
        std::pop_heap(delayedDestroy_.begin(), delayedDestroy_.end(),
                      InvokeLater<DelayedDestroy, DelayedDestroy>);
        Handle h = delayedDestroy_.back().target;
        delayedDestroy_.pop_back();
        // With a delay of 0 the object lands in the queues handled just below, so it is gone
        // within this same flush.
        if (Object* o = ObjectTable::Lookup(h)) Destroy(o, 0);
    }
    // Hooks run here may destroy more; keep going until nothing is left.
    for (int guard = 0; guard < 64 && (!destroyComponents_.empty() || !destroyObjects_.empty());
         ++guard) {
        std::vector<Component*> comps;
        // Swapped into a local list, so that hooks can queue further components without disturbing
        // this walk.
        comps.swap(destroyComponents_);
        for (Component* c : comps) {
            GameObject* go = c->go_;
            if (go->destroyed_) continue;  // its object goes as a whole below
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->OnDisable();
            }
            scheduler_->StopAll(c);
            CancelInvokes(c, {}, true);
            if (c->awoken_) c->OnDestroy();
            auto& v = go->components_;
            // Searched by pointer at this point, since OnDisable or OnDestroy may have shifted the
            // positions.
            for (auto it = v.begin(); it != v.end(); ++it)
                if (it->get() == c) {
                    v.erase(it);
                    break;
                }
        }
        std::vector<GameObject*> gos;
        gos.swap(destroyObjects_);
        for (GameObject* go : gos) {
            // Only roots of destroyed subtrees; children go with them.
            Transform* p = go->transform_->parent_;
            if (p && p->gameObject()->destroyed_) continue;
            // Look it up again: it may have been freed with an ancestor already.
            bool alive = go->worldIndex_ < objects_.size() && objects_[go->worldIndex_].get() == go;
            if (alive) FreeObject(go);
        }
    }
}

// ---------------------------------------------------------------- frame
int World::AddSystem(Phase phase, std::function<void()> fn, int order) {
    const int id = nextSystemId_++;
    systems_.push_back(System{id, phase, order, std::move(fn)});
    // The stable sort keeps systems of equal phase and order in the order they were added.
    std::stable_sort(systems_.begin(), systems_.end(), [](const System& a, const System& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
    });
    return id;
}

void World::RemoveSystem(int id) {
    systems_.erase(std::remove_if(systems_.begin(), systems_.end(),
                                  [id](const System& s) { return s.id == id; }),
                   systems_.end());
}

void World::RunSystems(Phase p) {
    for (size_t i = 0; i < systems_.size(); ++i)
        if (systems_[i].phase == p) systems_[i].fn();
}

void World::Step(double dt) {
    current_ = this;
    // NaN fails the comparison as well, so it counts as no time passed.
    if (!(dt >= 0)) dt = 0;
    // The first frame starts at time 0 whatever dt is. Two steps of 0.5 give time 0 with deltaTime
    // 0, then 0.5 with 0.5, while realtimeSinceStartup reads 0.5 and then 1.0.
    if (time.frameCount > 0) time.time += dt;
    time.deltaTime = time.frameCount > 0 ? dt : 0;
    time.realtimeSinceStartup += dt;
    ++time.frameCount;
    scheduler_->now = time.time;

    RunSystems(Phase::Input);
    // Starts come before updates, so a component enabled before this point has its Start and its
    // first Update in the same frame.
    RunStarts();
    RunSystems(Phase::Update);
    RunUpdates(0);
    RunSystems(Phase::Invokes);
    RunInvokes();
    RunSystems(Phase::Routines);
    scheduler_->ResumeDue(time.time);
    RunSystems(Phase::Animation);
    RunSystems(Phase::LateUpdate);
    RunUpdates(1);
    RunSystems(Phase::Render);
    RunSystems(Phase::EndOfFrame);
    scheduler_->ResumeEndOfFrame();
    RunSystems(Phase::Destroy);
    // Destruction follows the end-of-frame routines, so those still see objects destroyed during
    // this frame; scene loads come after it.
    FlushDestroyed();
    RunSystems(Phase::SceneLoad);
    ApplySceneLoads();
}

void World::SetApplicationPaused(bool paused) {
    // Gathered in full first, inactive objects included, so that hooks can rearrange the hierarchy
    // while the list is walked.
    std::vector<Component*> all;
    for (Scene* s : loadedScenes())
        for (GameObject* go : s->roots_)
            go->GetComponentsInChildren(Component::StaticType(), true, all);
    for (Component* c : all) {
        Ref<Component> r(c);
        if (r && c->awoken_) c->OnApplicationPause(paused);
    }
}

void World::Quit() {
    if (quitDone_) return;
    // Set before the hooks run, so one that calls Quit again does not start a second round.
    quitDone_ = true;
    std::vector<Component*> all;
    for (Scene* s : loadedScenes())
        for (GameObject* go : s->roots_)
            go->GetComponentsInChildren(Component::StaticType(), true, all);
    std::vector<Ref<Component>> refs(all.begin(), all.end());
    for (auto& r : refs)
        if (Component* c = r.get(); c && c->awoken_) c->OnApplicationQuit();
}

// ---------------------------------------------------------------- hash
uint64_t World::StateHash() const {
    Hasher h;
    struct NullSave : SaveContext {
        Json RefOf(const Object*) override { return nullptr; }
    };
    std::vector<const GameObject*> stack;
    for (Scene* s : loadedScenes()) {
        h.Str(s->name_);
        // Reversed for the same reason as the children below: the stack then yields roots in their
        // list order.
        for (auto it = s->roots_.rbegin(); it != s->roots_.rend(); ++it) stack.push_back(*it);
        while (!stack.empty()) {
            const GameObject* go = stack.back();
            stack.pop_back();
            // Objects waiting to be freed are left out together with their subtrees, so the hash
            // is the same before and after they are flushed, unless their hooks change something
            // else.
            if (go->destroyed_) continue;
            h.Str(go->name_);
            h.Pod(go->activeSelf_);
            const Transform* t = go->transform_;
            h.Pod(t->localPosition_);
            h.Pod(t->localRotation_);
            h.Pod(t->localScale_);
            for (auto& c : go->components_) {
                h.Str(c->GetType()->name);
                h.Pod(c->enabled_);
                c->GetType()->ForEachField([&](const FieldInfo& f) {
                    f.ops.hash(f.Get(static_cast<Object*>(c.get())), h);
                });
            }
            auto& ch = t->children_;
            for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->gameObject());
        }
    }
    return h.h;
}

}  // namespace vl
