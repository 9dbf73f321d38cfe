#pragma once
// The settings overlay of the level selection and of the in-game interface: sliders for the
// volume, the scroll-zoom sensitivity, the brightness and (desktop) the window resolution;
// toggles for the colour mode, the targets strip's side, the interface size, full screen,
// screen rotation, vibrations, controller input, inverted movement and the on-screen
// controller legend; the language list, the reset behind its are-you-sure panel, the credits
// and the translation report. Each control shows only where it applies (platform, input
// type, menu or level); every toggle stores its choice in the preference store and applies
// it at once. The public operations are the actions of the panel's controls.
#include <string>
#include <string_view>

#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Widgets.h"

namespace game {

class SettingsPanel : public vl::Behaviour {
    VL_TYPE(SettingsPanel, vl::Behaviour)
  public:
    enum class TargetsSide { Bottom = 0, Left = 1, Right = 2 };

    static inline vl::Ref<SettingsPanel> instance;

    vl::Ref<vl::GameObject> settingsContentPanel;
    vl::Ref<vl::Button> backButton;
    vl::Ref<vl::GameObject> sliderPanel;
    vl::Ref<vl::Slider> volumeSlider;
    vl::Ref<vl::GameObject> scrollSensitivitySliderObject;
    vl::Ref<vl::Slider> scrollSensitivitySlider;
    vl::Ref<vl::Slider> brightnessSlider;
    vl::Ref<vl::GameObject> resolutionSliderObject;
    vl::Ref<vl::Slider> resolutionSlider;
    vl::Ref<vl::Text> resolutionSliderLabel;
    vl::Ref<vl::Text> changeLanguageButtonLabel;
    vl::Ref<vl::GameObject> languagePanel;
    vl::Ref<vl::GameObject> languagePanelFirstSelected;
    vl::Ref<vl::GameObject> selectedAfterLanguagePanel;
    vl::Ref<vl::GameObject> updateLanguageButton;
    vl::Ref<vl::Text> updateLanguageButtonLabel;
    vl::Ref<vl::GameObject> interfacePositionButton;
    vl::Ref<vl::Text> interfacePositionButtonLabel;
    vl::Ref<vl::GameObject> interfaceScaleButton;
    vl::Ref<vl::GameObject> fullscreenButton;
    vl::Ref<vl::GameObject> screenRotationButton;
    vl::Ref<vl::Text> screenRotationLabel;
    vl::Ref<vl::GameObject> controllerInputButton;
    vl::Ref<vl::Text> controllerInputLabel;
    vl::Ref<vl::GameObject> invertedControlsButton;
    vl::Ref<vl::Text> invertedControlsLabel;
    vl::Ref<vl::GameObject> onScreenControlsButton;
    vl::Ref<vl::Text> onScreenControlsLabel;
    vl::Ref<vl::GameObject> resetButton;
    vl::Ref<vl::Text> resetButtonLabel;
    vl::Ref<vl::GameObject> resetAreYouSure;
    vl::Ref<vl::Text> resetAreYouSureLabel;
    vl::Ref<vl::GameObject> resetButtonNo;
    vl::Ref<vl::GameObject> vibrationsButton;
    vl::Ref<vl::Text> vibrationsLabel;
    vl::Ref<vl::GameObject> creditsButton;

    // The mail draft of a translation report. The placeholders stay in the template; each
    // report fills a copy, with the values percent-encoded.
    std::string translationFeedbackURL =
        "mailto:[mailbox]?Subject=Feedback%20on%20Vorrelund&Body=%0A%0A--%0AVersion%3A%20["
        "version]%0ALanguage%3A%20[language]";
    bool isUpdating = false;

    // Whether the screen turns with the device (phones and tablets); locked by the rotation
    // toggle to the orientation in use.
    static inline bool autoRotation = true;
    static inline bool autoRotationLockedLandscape = true;

    static constexpr float kMinScrollSensitivity = 0.01f;
    static constexpr float kMaxScrollSensitivity = 0.4f;
    static constexpr float kMinBrightness = 0.25f;
    static constexpr float kUpdateTimeoutSeconds = 15;
    static constexpr float kSliderPanelSpacing = 40;

    static void Reflect(vl::TypeBuilder<SettingsPanel>& b);
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    // ---- the controls' actions
    void SetSelectedSettings();
    void SetVolume(float volume);
    void SetScrollSensitivity(float scrollSensitivity);
    void SetBrightness(float brightness);
    void TogglePostProcessingEffect();
    void ToggleInvertControls();
    void ToggleOnScreenControls();
    void ToggleVibrations();
    void ToggleInterfacePosition();
    void UpdateInterfacePositionLabel();
    void ToggleInterfaceScale();
    void ToggleControllerInput();
    void ToggleScreenRotation();
    void ToggleFullscreen();
    void SetWantedResolution(float option);
    void ApplyResolution();
    vl::Routine OpenLanguagePanel();
    void SetSelectedLanguagePanel();
    void SetLanguage(std::string lang);
    void CloseLanguagePanel();
    void UpdateLanguage();
    void ReportTranslationProblem();
    void ToggleResetInterface();
    void ResetGame();
    void LoadCredits();
    void CloseSettings();

    // ---- queries
    static bool InLevel();
    static bool IsPhone();
    // The side after the current one a press of the side button chooses on this device.
    static TargetsSide NextTargetsSide(TargetsSide current);
    // "local@domain.tld" with the characters mail addresses commonly use; nothing that could
    // add a header or another recipient to a mail draft.
    static bool IsValidMailbox(std::string_view address);
    // The draft a translation report opens, or empty when the mailbox setting is unusable.
    std::string TranslationReportURL() const;
    // The back key is used once a frame, by whichever panel sees it first.
    static bool ClaimBackKey();
    bool languagePanelOpen() const;
    bool resetConfirmationOpen() const;

  private:
    void ApplyOrientation();
    void ApplyInputType();
    void RenewSelection();
    void UpdateLabels();
    void ShowResolution(int index);
    void PlayButtonSound();
    void PlayErrorSound();
    void Select(vl::GameObject* go);
    void EndUpdate();
    vl::Routine SelectBackButtonNextFrame();
    vl::Routine SetNavigationNextFrame();
    vl::Routine UpdateTimeout();

    int inputTypeListener_ = -1;
    int languageListener_ = 0;
    int updateListener_ = 0;
    int lastWidth_ = -1;
    int lastHeight_ = -1;
    std::string resolutionTerm_;
    std::string resolutionSuffix_;
    static inline std::uint64_t backKeyFrame_ = ~std::uint64_t{0};
};

}  // namespace game
