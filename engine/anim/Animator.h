#pragma once
// The animator: named states, each playing a clip at a speed, one at a time (no blending).
// A state may name the state that follows when its clip ends (or when a trigger parameter
// fires). Float, int, bool and trigger parameters are kept by name; a state's speed may be
// scaled by a float parameter. Clips can be replaced one by one at run time. With culling
// on, an animator whose sprite renderers are all outside the main camera's view does no
// work at all (its time stands still).
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/TrackBinding.h"
#include "engine/core/Component.h"
#include "engine/render/Camera2D.h"

namespace vl {

class SpriteRenderer;
class Transform;

enum class AnimatorCullingMode : std::uint8_t { AlwaysAnimate = 0, CullCompletely = 1 };
enum class AnimatorParameterType : std::uint8_t { Float = 0, Int = 1, Bool = 2, Trigger = 3 };

struct AnimatorState {
    std::string name;
    std::string clip;  // content path of the clip file
    float speed = 1;
    std::string next;            // state entered when the clip ends (not for looping clips)
    std::string speedParameter;  // a float parameter the speed is multiplied by
    std::string exitTrigger;     // a trigger parameter that moves on to `next` at once
    static void Reflect(StructBuilder<AnimatorState>& b);
};

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float value = 0;  // the default; ints and bools are held as floats
    static void Reflect(StructBuilder<AnimatorParameter>& b);
};

// Plays `replacement` (a clip path) wherever a state would play the clip named `original`.
struct AnimatorClipOverride {
    std::string original;
    std::string replacement;
    static void Reflect(StructBuilder<AnimatorClipOverride>& b);
};

class Animator : public Behaviour {
    VL_TYPE(Animator, Behaviour)
  public:
    // Play's default time: a state already playing goes on, another starts at 0.
    static constexpr float kContinue = -INFINITY;

    std::vector<AnimatorState> states;
    std::string defaultState;  // empty: the first state
    float speed = 1;
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;

  private:
    // What a step reads of the current state, declared beside `speed` and `cullingMode`
    // so that stepping a crowd touches one stretch of each animator.
    struct ClipSlot;
    ClipSlot* hotSlot_ = nullptr;
    const AnimationClip* hotClip_ = nullptr;
    TrackBinding* hotBindings_ = nullptr;
    int hotCount_ = 0;
    double hotRate_ = 1;  // the state's own speed
    double time_ = 0;     // seconds into the current state, scaled by the speeds
    int hotNext_ = -1;
    int hotSpeedParam_ = -1;
    int hotExit_ = -1;

  public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorClipOverride> overrides;

    Animator();
    ~Animator() override;
    static void Reflect(TypeBuilder<Animator>& b);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // ---- states ----
    // layer -1 means the first layer that has the state; there is one layer, 0.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kContinue);
    // Script-event and animation-event forms.
    void PlayByName(const std::string& stateName) { Play(stateName); }
    void SetTriggerByName(const std::string& name) { SetTrigger(name); }
    void ResetTriggerByName(const std::string& name) { ResetTrigger(name); }
    void SetSpeed(float value) { speed = value; }
    bool HasState(std::string_view stateName) const;
    bool IsInState(std::string_view stateName) const;
    // Empty before the first state is entered.
    const std::string& currentStateName() const;
    // Seconds into the current state divided by its clip's length: 2.5 is halfway through
    // the third pass of a loop. 0 without a state.
    float normalizedTime() const;
    // Length in seconds of the current state's clip (as played, overrides included).
    float currentStateLength() const;
    const AnimationClip* currentClip() const;
    // Enters a state at its first frame and poses the object there at once.
    void ResetToState(std::string_view stateName);

    // ---- parameters (a name never set and not authored reads 0) ----
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    // ---- clips ----
    // Every distinct clip the states play, overrides applied, in state order.
    const std::vector<const AnimationClip*>& clips();
    const AnimationClip* FindClip(std::string_view clipName);
    // Replaces the clip named `originalName` wherever a state plays it; none restores the
    // original. False (and a warning) when no state plays a clip of that name.
    bool OverrideClip(std::string_view originalName, std::shared_ptr<const AnimationClip> clip);
    bool OverrideClip(std::string_view originalName, std::string_view replacementPath);
    void ClearOverrides();
    // Poses `target` (this object when none) at a moment of one of the clips, with no
    // events and without changing the state. False when there is no clip of that name.
    bool SampleClip(std::string_view clipName, float normalizedTime, GameObject* target = nullptr);

    // Judged off screen by the last animation step (culling mode CullCompletely).
    bool culled() const { return culled_; }

    // One step of game time; the animation phase calls it for every enabled animator.
    // Answers how many frames the step may skip this animator while the view stays still
    // (it is off screen), 0 to be called every frame.
    // With `queue`, the pose of a plain step (no event due, no hand-over) is worked out into
    // it for the caller to write; otherwise it is written at once.
    int Advance(float dt, const Rect2* view, std::vector<PendingWrite>* queue = nullptr);

  private:
    struct ClipSlot {
        std::shared_ptr<const AnimationClip> source;   // what the states name
        std::shared_ptr<const AnimationClip> playing;  // source or its override
        BindingSpan bindings;
        bool bound = false;
        std::uint64_t warnedEvents = 0;  // events already reported as unheard
        // Operations found for (event, component type): looked up by name once, so a
        // steady frame that fires events allocates nothing.
        struct Receiver {
            std::uint32_t event;
            const TypeInfo* type;
            const MethodInfo* method;
        };
        std::vector<Receiver> receivers;
    };
    struct StateRt {
        int slot = -1;
        int next = -1;
        int speedParam = -1;
        int exitTrigger = -1;
    };
    void Build();
    int FindState(std::string_view name) const;
    int FindParam(std::string_view name) const;
    int EnsureParam(std::string_view name, AnimatorParameterType type, float value);
    void Enter(int state, double time);
    void BindSlot(ClipSlot& slot);
    void Pose(ClipSlot& slot, double time);
    void PoseHot(double time);
    // Fires the events between two times of the current state; false when a callback
    // changed the state or switched the animator off.
    bool FireEvents(ClipSlot& slot, double from, double to, bool includeFrom);
    static bool EventsDue(const AnimationClip& clip, double from, double to);
    void SendEvent(ClipSlot& slot, size_t index);
    bool JudgeCulled(const Rect2& view);
    void MeasureBounds();
    void ReleaseBindings();
    // What the step needs of the current state, copied here so that a frame reads this
    // object and the bindings only.
    void RefreshHot();
    void RefreshClipList();

    bool built_ = false;
    std::vector<StateRt> rt_;
    std::vector<ClipSlot> slots_;
    std::vector<float> values_;  // parameter values, parallel to `parameters`
    std::vector<const AnimationClip*> clipList_;
    bool clipListDirty_ = true;
    int current_ = -1;
    bool includeStart_ = false;
    std::uint32_t serial_ = 0;  // bumped by every state change
    // culling: the renderers' box, kept relative to this object's position
    Transform* root_ = nullptr;  // this object's transform, owned with it
    std::vector<Handle> renderers_;
    Rect2 bounds_;
    bool boundsValid_ = false;
    bool boundsEmpty_ = true;
    bool culled_ = false;
    std::uint32_t rootVersion_ = 0;
    int boundsAge_ = 0;
    // animation registry slot
    friend class AnimationSystem;
    friend struct AnimRegistryAccess;
    int registryIndex_ = -1;
};

template <>
struct EnumNames<AnimatorCullingMode> {
    static constexpr const char* kNames[] = {"AlwaysAnimate", "CullCompletely"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 2;
};
template <>
struct EnumNames<AnimatorParameterType> {
    static constexpr const char* kNames[] = {"Float", "Int", "Bool", "Trigger"};
    static constexpr const char* const* names = kNames;
    static constexpr int count = 4;
};

}  // namespace vl
