#pragma once
// The targets strip along one screen edge: a snapping list of an options entry, one living
// copy per target and the level-progress entry. Found targets carry a mark; a tap on a found
// target scrolls the strip to it. It slides in when the level starts, centred on the first
// target still to find, and out before the level is left; it sits at the bottom, the left or
// the right by the player's choice and the device's shape.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "game/ui/AnimatableInterfacePanel.h"
#include "game/ui/ScrollViewSnappable.h"

namespace vl {
class RectTransform;
}

namespace game {

class Findable;

// One target's entry in the strip.
class TargetPreview : public vl::Behaviour {
    VL_TYPE(TargetPreview, vl::Behaviour)
  public:
    // Where the living copy of the target sits.
    vl::Ref<vl::RectTransform> findableLocator;
    vl::Ref<vl::GameObject> foundImage;
    vl::Ref<vl::RectTransform> rect;
    vl::Ref<Findable> connectedFindable;
    // The living copy made for this entry.
    vl::Ref<vl::GameObject> interfaceCopy;

    static void Reflect(vl::TypeBuilder<TargetPreview>& b);
    void Awake() override;
    void SetFindable(Findable& findable);
    void SetFound(bool isFound);
};

class TargetsPanel : public vl::Behaviour {
    VL_TYPE(TargetsPanel, vl::Behaviour)
  public:
    enum class PanelPosition { Bottom = 0, Left = 1, Right = 2 };

    static inline vl::Ref<TargetsPanel> instance;
    static constexpr const char* notAddedWarning =
        "This findable wasn't added to the interface, for some reason...";

    // Template file of one entry (it carries a TargetPreview).
    std::string targetPreviewTemplate;
    vl::Ref<vl::RectTransform> previewContainer;
    vl::Ref<vl::RectTransform> windowPanel;
    vl::Ref<ScrollViewSnappable> scroller;
    vl::Ref<AnimatableInterfacePanel> animatablePanel;
    // Bottom until the first placement: the first call must lay the strip out for real, so
    // it starts at a value no edge has.
    PanelPosition currentTargetsPanelPosition = static_cast<PanelPosition>(-1);
    bool allowTargetInfoToBeOpened = false;
    bool hideForControllerInput = false;

    static void Reflect(vl::TypeBuilder<TargetsPanel>& b);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void AddPreviewToContainer(Findable& findable);
    void FindTarget(Findable& findable);
    static PanelPosition GetWantedPanelPosition();
    void DetermineTargetPanelPosition();
    void PositionTargetsPanel(PanelPosition newPosition);
    void SnapScrollerToClosestActiveRect(bool invokeOnRectCentered);
    void AnimateScrollerToOptions();
    void PlaySoundForRect(vl::RectTransform* rect);
    void PlayHapticIfAvailable();

    // The entry of a target, or null.
    TargetPreview* PreviewOf(const Findable& findable) const;

  private:
    vl::Routine WaitAndShowInterface(float waitTime);
    vl::RectTransform* EntryToArriveOn() const;
    void OnRectCentered(vl::RectTransform* rect);
    void DebugShortcuts();
};

}  // namespace game
