#pragma once
// Where a pad's focus is on the in-game screen: in the game (camera and centred pointer
// live), in the targets strip, in the options, in the settings, or in the level-progress or
// not-localised popup. Each focus decides whether the camera moves, whether taps reach the
// drawing, whether the pointer shows, whether the strip scrolls, what is selected and what the
// on-screen legend says. Cancel, the secondary stick and next-area are mapped onto the
// interface here, and the legend of the platform (pad, the handheld's controllers, the TV
// remote) is shown. Every operation is static and acts on the registered instance; without one
// it does nothing, so panels may call it in any scene.
#include <string>

#include "engine/core/World.h"
#include "engine/ui/Widgets.h"
#include "game/ui/TargetsPanel.h"

namespace game {

class AnimatableInterfacePanel;
class ScrollViewSnappable;
class SettingsPanel;

class InGameControllerInterface : public vl::Behaviour {
    VL_TYPE(InGameControllerInterface, vl::Behaviour)
  public:
    enum class Focus { Game, Scroll, Options, Settings, ProgressPopup, NotLocalizedPopup };

    static inline vl::Ref<InGameControllerInterface> instance;
    // The raw secondary stick past this opens the target info.
    static constexpr float kSecondaryThreshold = 0.2f;

    vl::Ref<ScrollViewSnappable> scroller;
    vl::Ref<vl::GameObject> optionsPanelInScroller;
    vl::Ref<vl::GameObject> optionsFirstSelected;
    vl::Ref<SettingsPanel> settingsPanel;
    vl::Ref<vl::GameObject> progressPopupFirstSelected;
    vl::Ref<vl::GameObject> notTranslatedFirstSelected;
    vl::Ref<vl::GameObject> controlsPanel;
    vl::Ref<AnimatableInterfacePanel> controlHintsAnimatable;
    vl::Ref<vl::GameObject> controllerHintsPanel;
    vl::Ref<vl::GameObject> nintendoSwitchJoyconHintsPanel;
    vl::Ref<vl::GameObject> tvOSHintsPanel;
    vl::Ref<vl::GameObject> controllerNextAreaButtonPanel;
    vl::Ref<vl::GameObject> tvOSPlayButtonButtonPanel;
    vl::Ref<vl::GameObject> nintendoSwitchNextAreaButtonPanel;
    vl::Ref<vl::Text> tvOSTouchAreaLabel;
    vl::Ref<vl::Text> tvOSMenuButtonLabel;

    bool inGame = true;
    bool inScroll = false;
    bool inOptions = false;
    bool inSettings = false;
    bool inProgressPopup = false;
    bool inNotLocalizedPopup = false;

    static bool isActive();
    static void ContinueInGame();
    static void SetSelectedScroll();
    static void SetSelectedOptions();
    static void SetSelectedSettings();
    static void SetSelectedLevelProgressPopup();
    static void SetSelectedNotLocalizedPopup();
    static void ShowOnScreenControls(bool show);
    static void AnimateOnScreenControls(bool animateIn);
    static void UpdateControlHintsPanelPosition(TargetsPanel::PanelPosition position);
    static void ShowNextAreaControlsHint();

    // The focus now (Game when no instance is registered).
    static Focus focus();

    // The legend's anchored positions, shown and hidden, beside the strip on that side.
    struct LegendPlaces {
        vl::Vec2 shown, hidden;
    };
    static LegendPlaces LegendPlacesFor(TargetsPanel::PanelPosition position);

    static void Reflect(vl::TypeBuilder<InGameControllerInterface>& b);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void SetFocus(Focus f);
    void UpdateInterfaceState();
    void OnInputTypeChange();
    void Select(vl::GameObject* go);
    void CancelPressed();
    void ContinueInGameMember() { ContinueInGame(); }
    void SetSelectedScrollMember() { SetSelectedScroll(); }
    void SetSelectedOptionsMember() { SetSelectedOptions(); }
    void SetSelectedLevelProgressPopupMember() { SetSelectedLevelProgressPopup(); }
    void SetSelectedNotLocalizedPopupMember() { SetSelectedNotLocalizedPopup(); }
    void SetSelectedSettingsMember() { SetSelectedSettings(); }
    void ShowOnScreenControlsMember(bool show) { ShowOnScreenControls(show); }
    void AnimateOnScreenControlsMember(bool animateIn) { AnimateOnScreenControls(animateIn); }
    void ShowNextAreaControlsHintMember() { ShowNextAreaControlsHint(); }
    TargetsPanel::PanelPosition panelSide_ = TargetsPanel::PanelPosition::Bottom;
    int listener_ = 0;
    bool listening_ = false;
    bool registered_ = false;
};

}  // namespace game
