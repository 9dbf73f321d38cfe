#pragma once
// The world: owns every scene object, runs the one frame loop, schedules routines and delayed
// calls, destroys at the end of the frame and replaces scenes there too.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace vl {

// Phases of one frame, in order. Engine modules hook their own work into them.
enum class Phase {
    Input,       // sample devices / the input script
    Update,      // before-first-frame hooks, then every-frame updates by type order
    Invokes,     // delayed calls that are due
    Routines,    // waiting routines whose wait is over
    Animation,   // animators and tweens
    LateUpdate,  // after-update hooks
    Render,
    EndOfFrame,  // routines waiting for the end of the frame
    Destroy,     // deferred destruction
    SceneLoad,   // requested scene loads applied
};

struct SceneEntry {
    std::string name;
    std::string path;  // relative to the content folder
};

class Scheduler;
class Template;

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The running world (one at a time).
    static World* Current() { return current_; }

    GameTime time;
    Random random;

    // ---- objects ----
    GameObject* CreateGameObject(std::string name, Scene* scene = nullptr);
    // Marks dead at once (references read as none), frees at the end of the frame.
    void Destroy(Object* o, double delay = 0);
    // A deep copy of a hierarchy; references inside it point at the copies.
    GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                            bool worldPositionStays = false);
    GameObject* Instantiate(const Template& t, Transform* parent = nullptr);
    // Scene objects kept when scenes are replaced.
    void DontDestroyOnLoad(GameObject* go);

    // Every component of a type in the loaded scenes: scene load order, then pre-order.
    void FindObjectsOfType(const TypeInfo* type, std::vector<Component*>& out,
                           bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<Component*> tmp;
        FindObjectsOfType(T::StaticType(), tmp, includeInactive);
        std::vector<T*> out;
        out.reserve(tmp.size());
        for (auto* c : tmp) out.push_back(static_cast<T*>(c));
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        auto v = FindObjectsOfType<T>(includeInactive);
        return v.empty() ? nullptr : v.front();
    }
    GameObject* Find(std::string_view path) const;  // "Root/Child" in the loaded scenes

    // ---- frame ----
    void Step(double dt);
    int AddSystem(Phase phase, std::function<void()> fn, int order = 0);
    void RemoveSystem(int id);
    void SetApplicationPaused(bool paused);
    void Quit();  // the quit moment: every component's OnApplicationQuit
    bool quitRequested = false;

    // ---- scenes ----
    void SetContentRoot(std::string dir);
    const std::string& contentRoot() const { return contentRoot_; }
    // Reads the scene list (scenes.json in the content folder). False when unusable.
    bool LoadSceneList();
    void SetSceneList(std::vector<SceneEntry> list) { sceneList_ = std::move(list); }
    const std::vector<SceneEntry>& sceneList() const { return sceneList_; }
    const std::string& openingScene() const { return openingScene_; }
    // A look-up in the scene list, never a path made from a name.
    bool CanLoad(std::string_view name) const;
    // Applied at the end of the frame.
    bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Applies a load now; for start-up and tests, never from inside a component.
    bool LoadSceneImmediate(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Builds a scene from JSON text (the name need not be in the list).
    Scene* LoadSceneFromText(std::string_view name, const std::string& text,
                             LoadSceneMode mode = LoadSceneMode::Single,
                             const std::string& fileLabel = "<text>");
    Scene* activeScene() const { return active_; }
    void SetActiveScene(Scene* s) { active_ = s; }
    std::vector<Scene*> loadedScenes() const;
    Scene* GetSceneByName(std::string_view name) const;
    int AddSceneLoadedListener(std::function<void(Scene&, LoadSceneMode)> fn);
    void RemoveSceneLoadedListener(int id);
    bool HasPendingSceneLoad() const { return !pendingLoads_.empty(); }

    // Templates: loaded once from their files, kept as inactive prototypes.
    const Template* LoadTemplate(const std::string& path);

    // ---- determinism ----
    uint64_t StateHash() const;

    // ---- internals used by components ----
    Scheduler& scheduler() { return *scheduler_; }
    void ScheduleInvoke(Component* c, std::string_view method, double delay, double repeat);
    void CancelInvokes(Component* c, std::string_view method, bool all);
    bool HasInvoke(const Component* c, std::string_view method, bool any) const;
    size_t objectCount() const { return objects_.size(); }
    bool building() const { return buildDepth_ > 0; }
    void SortUpdateLists();

  private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class SceneLoader;

    struct UpdateList {
        const TypeInfo* type;
        std::vector<Component*> items;
        bool holes = false;
    };
    struct System {
        int id;
        Phase phase;
        int order;
        std::function<void()> fn;
    };
    struct Invoke {
        double due;
        uint64_t seq;
        Ref<Component> target;
        std::string method;
        double repeat;
        bool cancelled;
    };
    struct DelayedDestroy {
        double due;
        uint64_t seq;
        Handle target;
    };
    struct PendingLoad {
        std::string name;
        LoadSceneMode mode;
    };

    // lifecycle plumbing
    void ActivateTree(GameObject* go);    // became active in hierarchy
    void DeactivateTree(GameObject* go);  // became inactive in hierarchy
    void AwakeAndEnable(Component* c);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void QueueStart(Component* c);
    void AddToUpdateLists(Component* c);
    void RemoveFromUpdateLists(Component* c);
    UpdateList* ListFor(const TypeInfo* t, int which);
    void RunStarts();
    void RunUpdates(int which);
    void RunInvokes();
    void RunSystems(Phase p);
    void MarkDestroyed(GameObject* go);
    void FlushDestroyed();
    void FreeObject(GameObject* go);
    void ApplySceneLoads();
    void UnloadScene(Scene* s);
    Scene* NewScene(std::string name);
    void AttachRoot(GameObject* go, Scene* s, int index = -1);
    void DetachRoot(GameObject* go);
    void BeginBuild() { ++buildDepth_; }
    void EndBuild(const std::vector<GameObject*>& roots);
    GameObject* NewObject(std::string name);
    static void CopyFields(const std::vector<std::pair<const Component*, Component*>>& comps,
                           CopyContext& ctx);
    GameObject* CloneTree(const GameObject* src, std::unordered_map<Object*, Object*>& map,
                          std::vector<std::pair<const Component*, Component*>>& comps);

    static inline World* current_ = nullptr;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    Scene* persistent_ = nullptr;  // "DontDestroyOnLoad"
    Scene* templates_ = nullptr;
    int nextSceneHandle_ = 1;
    int buildDepth_ = 0;

    std::vector<UpdateList*> updateOrder_[2];
    std::vector<std::unique_ptr<UpdateList>> updateLists_;
    std::vector<Ref<Component>> startQueue_;
    std::vector<System> systems_;
    int nextSystemId_ = 1;
    std::vector<Invoke> invokes_;  // heap by (due, seq)
    uint64_t invokeSeq_ = 0;
    std::vector<DelayedDestroy> delayedDestroy_;
    std::vector<GameObject*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
    std::vector<PendingLoad> pendingLoads_;
    std::vector<std::pair<int, std::function<void(Scene&, LoadSceneMode)>>> sceneListeners_;
    int nextListenerId_ = 1;
    std::unique_ptr<Scheduler> scheduler_;
    std::string contentRoot_ = "content";
    std::vector<SceneEntry> sceneList_;
    std::string openingScene_;
    std::unordered_map<std::string, std::unique_ptr<Template>> templateCache_;
    bool updatesDirty_ = false;
    bool quitDone_ = false;
};

// A template's prototype hierarchy and the ids its file gave its parts.
class Template {
  public:
    GameObject* root = nullptr;
    std::unordered_map<int64_t, Object*> ids;
    std::string path;
};

}  // namespace vl
