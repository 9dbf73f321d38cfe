#pragma once
// What a find shows: a circle flips open round the target's place on the screen with the
// target's name on a plate and a living copy of the target inside, the target's voice plays,
// a check mark ticks in with a "Pling", and after a pause everything flips shut. The circle
// follows the target while the camera moves and scales with the zoom.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/ui/Widgets.h"

namespace game {

class Findable;
class FoundCircle;

// Makes the circles; one in the in-game interface. New circles become its children, and
// it moves them after the camera every frame.
class FoundFeedback : public vl::Behaviour {
    VL_TYPE(FoundFeedback, vl::Behaviour)
  public:
    static inline vl::Ref<FoundFeedback> instance;
    // Template whose root carries a FoundCircle.
    std::string foundCircleTemplate;

    static void Reflect(vl::TypeBuilder<FoundFeedback>& b);
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // The circle for this find; none without a feedback or a usable template.
    static FoundCircle* Show(Findable& findable);
};

class FoundCircle : public vl::Behaviour {
    VL_TYPE(FoundCircle, vl::Behaviour)
  public:
    vl::Ref<vl::RectTransform> panelToPosition;
    vl::Ref<vl::RectTransform> namePlate;
    vl::Ref<vl::Text> targetName;
    vl::Ref<vl::RectTransform> circleTransform;
    vl::Ref<vl::RectTransform> checkmark;
    vl::Ref<vl::RectTransform> findableLocator;
    vl::Ref<Findable> connectedFindable;
    vl::Ref<vl::GameObject> findableInInterface;
    bool revertToLastKnownPosition = false;
    vl::Vec3 lastKnownPosition{0, 0, 0};

    // Step lengths of the found sequence, in seconds.
    static constexpr double kCircleOpen = 0.5, kAfterCircleOpen = 0.3;
    static constexpr double kPlateOpen = 0.3, kAfterPlateOpen = 0.3;
    static constexpr double kShortVoiceWait = 0.7, kAfterVoice = 0.2, kShortVoice = 0.5;
    static constexpr double kCheckedPause = 2.5;
    static constexpr double kPlateShut = 0.3, kAfterPlateShut = 0.1;
    static constexpr double kCircleShut = 0.4, kCopyShut = 0.3, kCheckShut = 0.2;
    static constexpr double kAfterShut = 0.4;

    static void Reflect(vl::TypeBuilder<FoundCircle>& b);

    void PlayFoundAnimation(Findable& findable);
    void UpdatePositionAndSize();
    void UpdatePosition();
    void UpdateSizes();

    // Canvas units per world unit at the camera's zoom: k × s of the sizes below.
    float InterfaceUnitsPerWorldUnit() const;
    // The flat rotation: the element seen edge-on.
    static vl::Quat Flat();
    // Where the check mark stands in its sequence (for tests and the development aid).
    bool checkmarkShown() const;

  private:
    vl::Routine FoundSequence();
    vl::Routine Flip(vl::Ref<vl::Transform> target, vl::Quat from, vl::Quat to, double length);
    void StartFlip(const vl::Ref<vl::RectTransform>& rect, vl::Quat from, vl::Quat to,
                   double length);
    vl::Transform* CopyTransform() const;
    const vl::Canvas* OwnCanvas() const;
    vl::Vec2 CanvasSizeNow() const;
};

}  // namespace game
