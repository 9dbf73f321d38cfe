#pragma once
// The one place where raw touches and the mouse become pointer state for the rest of the
// game: per pointer where and when it went down, where it is now and where it was on the
// last frames, whether it lies over an interface widget, and the first pointer's verdicts
// (went down, went up, quick tap, past a quick tap). Every reader goes through `Inp::ut()`,
// which creates the single instance on first use. It samples before every reader in the
// frame (its update order is the lowest of the game's types).
#include <array>
#include <cstddef>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/InputState.h"
#include "engine/input/InputTypes.h"
#include "engine/ui/EventSystem.h"

namespace vl {
class Camera;
class InputState;
}  // namespace vl

namespace game {

class Inp : public vl::Behaviour {
    VL_TYPE(Inp, vl::Behaviour)
  public:
    struct PositionAtTime {
        vl::Vec2 position{0, 0};
        // Game time in seconds; kept in double so that long runs keep sub-frame precision.
        double time = 0;
        PositionAtTime() = default;
        PositionAtTime(vl::Vec2 p, double t) : position(p), time(t) {}
    };
    using History = std::array<vl::Vec2, 30>;

    static constexpr float timeToRegisterAsQuickTap = 0.4f;
    static constexpr float distanceToRegisterAsQuickTap = 20.0f;
    static constexpr int historySize = 30;
    static constexpr int mouseId = -10;
    static constexpr const char* objectName = "Inp.ut";
    static constexpr const char* tvRemoteClickAction = "tvOS-TouchAreaClick";

    static inline vl::Ref<Inp> instance;

    // One record per pointer (every finger the platform can report, and the mouse), sampled
    // in the input phase. A slot is free when it holds neither a history nor a press.
    struct Pointer {
        int id = 0;
        History history{};
        int head = 0;          // slot of the newest sample
        int count = 0;         // valid samples, at most `historySize`
        bool tracked = false;  // the history holds samples
        bool overUi = false;
        bool pressed = false;      // `start` holds the press
        bool liftPending = false;  // let go this frame; dropped by the next sample
        PositionAtTime start;
    };
    static constexpr int maxPointers = vl::InputState::kMaxTouches + 1;

    vl::Ref<vl::Camera> currentCamera;
    bool _touchEnabled = true;
    bool _mouseEnabled = true;
    std::vector<vl::RaycastResult> positionIsOverUIRaycastResults;

    // The instance; created on a scene object of its own (kept across loads) when there is
    // none, and then sampled at once so the first caller reads this frame's state. Null only
    // when no world is running.
    static Inp* ut();

    // The interface's event system of the loaded scenes, or none: then nothing is ever over
    // a widget.
    static vl::EventSystem* EventSystem();
    // Whether the device reports touch support (the screen's answer or a finger seen).
    static bool DeviceSupportsTouch();

    static void Reflect(vl::TypeBuilder<Inp>& b);
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    // ---- switches
    bool touchEnabled() const;
    void SetTouchEnabled(bool enabled) { _touchEnabled = enabled; }
    bool mouseEnabled() const;
    void SetMouseEnabled(bool enabled) { _mouseEnabled = enabled; }

    // ---- the first pointer
    bool any() const;
    bool firstDown() const;
    bool firstUp() const;
    bool firstQuickTap() const;
    bool firstIsPastQuickTap() const;
    vl::Vec2 firstPosition() const;
    vl::Vec2 firstPreviousPosition() const;
    vl::Vec2 firstDeltaPosition() const;
    float firstDownDuration() const;
    int firstHistoryCount() const;
    bool isOverUI() const;

    // ---- per pointer
    vl::Vec2 Position(int fingerId) const;
    vl::Vec2 PreviousPosition(int fingerId, int howManyBack) const;
    vl::Vec2 DeltaPosition(int fingerId) const;
    vl::Vec2 DeltaPositionSample(int fingerId, int sampleLength) const;
    bool IsOverUI(int fingerId) const;
    // The record of a pointer, or none when it holds neither history nor press.
    const Pointer* Find(int fingerId) const;
    bool HasHistory(int fingerId) const;
    bool HasPress(int fingerId) const;
    // Samples in the pointer's history; 0 without one.
    int HistoryCount(int fingerId) const;
    // Pointers with a history or a press.
    int PointerCount() const;
    vl::Vec3 To2DWorld(vl::Vec2 screenPosition, float z);

    // ---- the platform's touches
    class TouchList {
      public:
        explicit TouchList(const vl::InputState& s) : s_(&s) {}
        int size() const;
        const vl::Touch& operator[](int index) const;
        struct Iterator {
            const TouchList* list;
            int index;
            const vl::Touch& operator*() const { return (*list)[index]; }
            Iterator& operator++() {
                ++index;
                return *this;
            }
            bool operator!=(const Iterator& o) const { return index != o.index; }
        };
        Iterator begin() const { return {this, 0}; }
        Iterator end() const { return {this, size()}; }

      private:
        const vl::InputState* s_;
    };
    int touchCount() const;
    TouchList touches() const;
    const vl::Touch& GetTouch(int touchId) const;

  private:
    void RemoveEndedTouch();
    void UpdateTouch();
    void RemoveEndedMouse();
    void UpdateMouse();
    void AddInput(int fingerId, vl::Vec2 position);
    // The pointer's record, taking a free slot when it has none; null (and logged) when every
    // slot is taken.
    Pointer* Acquire(int fingerId);
    Pointer* FindMutable(int fingerId);
    void Release(Pointer& p);
    void StampPress(int fingerId, vl::Vec2 position);
    bool PositionIsOverUI(vl::Vec2 position);
    vl::Vec2 FallbackPosition(int fingerId) const;
    void Advance(int fingerId, vl::Vec2 position);
    bool TouchActive() const;
    bool MouseActive() const;
    bool PointerOverWidget(int pointerId) const;
    static double Now();
    static vl::Vec2 ScreenCentre();
    const PositionAtTime* StartOf(int fingerId) const;

    std::array<Pointer, maxPointers> pointers_{};

    // The world frame of the last sample, so a creation on first use and the regular update
    // never sample twice in one frame.
    long long sampledFrame_ = -1;
    bool removed_ = false;
};

}  // namespace game
