#pragma once
// Stations of the little machines objects travel through: conveyors, switches, pickups,
// teleporters, distributers, hiders, holds and destroyers, and the creator that feeds them.
// A station receives an object (by its transform) and carries, holds, hides, hands on or
// destroys it. Every hand-over is a direct call of the next station's Attach.
#include <vector>

#include "engine/core/ScriptEvent.h"
#include "engine/render/RenderComponents.h"
#include "game/audio/Sound.h"
#include "game/scene/ValueBehaviour.h"

namespace game {

class Creator;

class Attachable : public ValueBehaviour {
    VL_TYPE(Attachable, ValueBehaviour)
  public:
    // Hands `obj` to this station; the caller forgets it. The base drops it where it is.
    virtual void Attach(vl::Transform* obj);

    // Hand-overs nest inside one call; a loop of stations that only hand on (A hands to B,
    // B to A) would recurse for ever, so past this depth the object is dropped where it is.
    static constexpr int kMaxHandOverDepth = 64;
    static int handOverDepth() { return depth_; }

    static void Reflect(vl::TypeBuilder<Attachable>& b);

    // Hands `obj` on to `next` (nothing when `next` is none), guarding the depth; `from`
    // names the station (or creator) letting go in the one warning a runaway loop gets.
    static void HandOver(Attachable* next, vl::Transform* obj, const vl::GameObject* from,
                         bool& warned);

  protected:
    void HandOver(Attachable* next, vl::Transform* obj) {
        HandOver(next, obj, gameObject(), warnedLoop_);
    }

  private:
    static inline int depth_ = 0;
    bool warnedLoop_ = false;
};

class AttachableConveyor : public Attachable {
    VL_TYPE(AttachableConveyor, Attachable)
  public:
    struct SortableLoad {
        vl::Ref<vl::SpriteRenderer> spriteRenderer;
        // The object's sorting group (held as its base: the group's own handle() is its
        // draw handle, not its reference).
        vl::Ref<vl::Behaviour> sortingGroup;
        vl::SortingGroup* group() const {
            return static_cast<vl::SortingGroup*>(sortingGroup.get());
        }
    };

    bool automatic = true;
    float speed = 0.3f;
    float multiplier = 1;
    // Relative to the conveyor's position.
    vl::Vec2 greenPoint{1.0f, 0.0f};
    vl::Vec2 redPoint{0.0f, 0.0f};
    vl::Ref<Attachable> attachableAfterGreen;
    vl::Ref<Attachable> attachableAfterRed;
    std::vector<vl::Ref<vl::Transform>> load;
    // One entry per carried object (a flat map: kept small and never reallocated once grown).
    std::vector<std::pair<vl::Ref<vl::Transform>, SortableLoad>> sortableLoad;
    bool autoSort = true;
    bool autoSortGroups = false;
    std::vector<vl::Ref<vl::SpriteRenderer>> autoSortBaseRenderers;
    vl::Vec3 dir{1.0f, 0.0f, 0.0f};
    vl::Vec2 greenPointWorldSpace{0.0f, 0.0f};
    vl::Vec2 redPointWorldSpace{0.0f, 0.0f};
    int sortFrame = 0;
    static inline int nextSortFrame = 0;

    static void Reflect(vl::TypeBuilder<AttachableConveyor>& b);
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Attach(vl::Transform* obj) override;

    void Move(float direction);
    void ToggleSpeed() { speed = -speed; }
    void SetMultiplier(float mult);
    bool Carries(const vl::Transform* obj) const;

  private:
    SortableLoad* SortableOf(const vl::Transform* obj);
    SortableLoad MakeSortable(vl::Transform* obj);
    void Sort(const SortableLoad& s);
    void Detach(size_t index, Attachable* next);
    bool warnedNonFinite_ = false;
};

class AttachableDestroy : public Attachable {
    VL_TYPE(AttachableDestroy, Attachable)
  public:
    std::vector<vl::Ref<Creator>> creatorsToNotify;

    static void Reflect(vl::TypeBuilder<AttachableDestroy>& b);
    void Attach(vl::Transform* obj) override;
};

class AttachableDisabler : public Attachable {
    VL_TYPE(AttachableDisabler, Attachable)
  public:
    vl::Ref<Attachable> nextAttachable;
    bool disableConveyorLoad = true;
    vl::ScriptEvent onAttach;
    vl::ScriptEvent onEmpty;
    vl::ScriptEvent onAlreadyEmpty;
    std::vector<vl::Ref<vl::Transform>> objectsToToggle;

    static void Reflect(vl::TypeBuilder<AttachableDisabler>& b);
    void Awake() override;
    void OnDestroy() override;
    void Attach(vl::Transform* obj) override;
    void EnableFirst();
};

class AttachableDistributer : public Attachable {
    VL_TYPE(AttachableDistributer, Attachable)
  public:
    vl::Ref<Attachable> forwardAttachable;
    std::vector<vl::Ref<Attachable>> branches;
    int objCountToBranch = 4;
    int objCount = 0;
    int lastBranch = -1;

    static void Reflect(vl::TypeBuilder<AttachableDistributer>& b);
    void Attach(vl::Transform* obj) override;
};

class AttachableEvent : public Attachable {
    VL_TYPE(AttachableEvent, Attachable)
  public:
    // Authored callbacks; one marked dynamic whose operation takes an object receives the
    // attached transform.
    using SendTransformEvent = vl::ScriptEvent;
    SendTransformEvent onAttach;

    static void Reflect(vl::TypeBuilder<AttachableEvent>& b);
    void Attach(vl::Transform* obj) override;
    void ParentObjectToThisTransform(vl::Transform* obj);
};

class AttachableHold : public Attachable {
    VL_TYPE(AttachableHold, Attachable)
  public:
    vl::Ref<Attachable> nextAttachable;
    bool pushOnAttach = false;
    std::vector<vl::Ref<vl::Transform>> load;
    std::vector<vl::Ref<vl::Transform>> heldTransforms;

    static void Reflect(vl::TypeBuilder<AttachableHold>& b);
    void Awake() override;
    void Attach(vl::Transform* obj) override;
    void Push();
};

class AttachableMatch : public Attachable {
    VL_TYPE(AttachableMatch, Attachable)
  public:
    vl::Ref<vl::Transform> match;
    vl::ScriptEvent onMatch;
    vl::Ref<Attachable> nextAttachable;

    static void Reflect(vl::TypeBuilder<AttachableMatch>& b);
    void Start() override;
    void Attach(vl::Transform* obj) override;
};

class AttachablePickup : public Attachable {
    VL_TYPE(AttachablePickup, Attachable)
  public:
    // Relative to the pickup's position before its first frame.
    vl::Vec2 redPickupLocation{0.0f, 0.0f};
    vl::Vec2 greenDropLocation{1.0f, 0.0f};
    vl::Ref<Attachable> attachableAfterGreen;
    vl::Ref<vl::Transform> carryingObject;
    vl::Ref<vl::SpriteRenderer> carryingSpriteRenderer;
    bool sortOnPickup = false;
    bool pullOnSort = true;
    Sound loadSound;
    std::vector<vl::Ref<vl::Transform>> waitingLoad;
    vl::Vec2 objectPickupWorld{0.0f, 0.0f};
    vl::Vec2 objectDropWorld{0.0f, 0.0f};
    vl::Ref<vl::SpriteRenderer> spriteRenderer;

    static void Reflect(vl::TypeBuilder<AttachablePickup>& b);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Attach(vl::Transform* obj) override;
    void Detach();
    void SortLoad();
};

class AttachableRandomNext : public Attachable {
    VL_TYPE(AttachableRandomNext, Attachable)
  public:
    std::vector<vl::Ref<Attachable>> objectsToAttachTo;

    static void Reflect(vl::TypeBuilder<AttachableRandomNext>& b);
    void Start() override;
    void Attach(vl::Transform* obj) override;
};

class AttachableRedirector : public Attachable {
    VL_TYPE(AttachableRedirector, Attachable)
  public:
    struct Direction {
        std::string arrow;  // sprite reference
        vl::Ref<Attachable> attachingObject;
        static void Reflect(vl::StructBuilder<Direction>& b) {
            b.Field("arrow", &Direction::arrow)
                .Field("attachingObject", &Direction::attachingObject);
        }
    };

    vl::Ref<vl::SpriteRenderer> arrowRenderer;
    int currentDirection = 0;
    std::vector<Direction> directions;

    static void Reflect(vl::TypeBuilder<AttachableRedirector>& b);
    void Awake() override;
    void Attach(vl::Transform* obj) override;
    void ToggleDirection();
    void SetDirection(int directionIndex);
};

class AttachableSpriteFlip : public Attachable {
    VL_TYPE(AttachableSpriteFlip, Attachable)
  public:
    vl::Ref<Attachable> nextAttachable;

    static void Reflect(vl::TypeBuilder<AttachableSpriteFlip>& b);
    void Attach(vl::Transform* obj) override;
};

class AttachableTeleporter : public Attachable {
    VL_TYPE(AttachableTeleporter, Attachable)
  public:
    vl::Vec2 positionToTeleportTo{0.0f, 0.0f};
    vl::Ref<Attachable> nextObjectToAttachTo;
    bool teleportAfterRandomDelay = true;
    float randomDelayMax = 10;

    static void Reflect(vl::TypeBuilder<AttachableTeleporter>& b);
    void Start() override;
    void Attach(vl::Transform* obj) override { Teleport(obj); }
    void Teleport(vl::Transform* obj);

  private:
    void MoveNow(vl::Transform* obj);
    vl::Routine TeleportLater(vl::Ref<vl::Transform> obj, float wait);
};

// Feeds copies of a template into a chain. Copies that reach a destroyer listing this
// creator come back into its pool and are handed out again, so a running machine does not
// make a new object for every one it carries.
class Creator : public vl::Behaviour {
    VL_TYPE(Creator, vl::Behaviour)
  public:
    vl::Ref<vl::GameObject> objectToCreate;
    bool hideObjectToCreate = true;
    vl::Vec2 createPosition{0.0f, 0.0f};
    vl::Ref<Attachable> objectToAttachTo;
    int maxObjectCount = 3;
    float cooldown = 1;
    std::vector<vl::Ref<vl::Transform>> createdObjects;
    double lastCreateTime = 0;

    static void Reflect(vl::TypeBuilder<Creator>& b);
    void Awake() override;

    void CreateObject();
    // Forgets `obj`; true when it was one of this creator's and went back into its pool.
    bool NotifyDestroy(vl::Transform* obj);
    int pooledCount() const { return static_cast<int>(pool_.size()); }

  private:
    vl::GameObject* Take();
    void ResetCopy(vl::GameObject& copy);
    std::vector<vl::Ref<vl::GameObject>> pool_;
    std::vector<vl::Component*> templateRenderers_, copyRenderers_;
    bool warnedLoop_ = false;
};

}  // namespace game
