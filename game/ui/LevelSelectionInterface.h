#pragma once
// The level-selection screen: the theme cards in a scroller laid out for landscape or
// portrait, the level to continue with scrolled into view, controller selection, the
// settings overlay, the logo for the language, the back key and the menu sounds.
#include <string>

#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Ui.h"
#include "game/ui/ScrollViewSnappable.h"
#include "game/ui/SettingsPanel.h"

namespace game {

class LevelSelectionButton;

class LevelSelectionInterface : public vl::Behaviour {
    VL_TYPE(LevelSelectionInterface, vl::Behaviour)
  public:
    static inline vl::Ref<LevelSelectionInterface> instance;

    std::string levelLock;
    std::string levelAvailable;
    std::string levelInProgress;
    std::string levelDone;
    vl::Ref<vl::GameObject> labelTemplate;
    std::string levelButtonNormalHover;
    std::string levelButtonControllerHover;
    vl::Ref<vl::GameObject> levelSelectionFirstSelected;
    vl::Ref<vl::GameObject> preferredSelectedLevel;
    vl::Ref<SettingsPanel> settingsPanel;
    vl::Ref<vl::RectTransform> header;
    vl::Ref<vl::RectTransform> footer;
    vl::Ref<vl::GameObject> bottomCanvas;
    vl::Ref<ScrollViewSnappable> scroller;
    vl::Ref<vl::GameObject> englishLogo;
    vl::Ref<vl::GameObject> chineseLogo;
    float lastPlayedVersion = 1;

    // The page the newsletter sign-up lives at, under the makers' site.
    static constexpr const char* subscribePath = "/subscribe";

    static void Reflect(vl::TypeBuilder<LevelSelectionInterface>& b);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SetScrollToLevelSet(vl::RectTransform* rectToScrollTo);
    void SetPreferredSelectedLevelToFirstInLevelSet(vl::RectTransform* levelSet);
    void OnLevelButtonSelected(LevelSelectionButton* button);
    void ToggleSettingsPanel();
    void OpenSubscribeForm();
    void PlayButtonSound();
    void PlayScrollTick();
    void PlayLevelStillLockedSound();
    void QuitGame();
    // The credits scene, from the footer's button.
    void OpenCredits();

    void UpdateOrientation();
    void OnLanguageChanged();
    void OnInputTypeChanged();
    void ScrollToCorrectLevel();
    void AnimateScrollToLevelSet(vl::RectTransform* rectToScrollTo);
    void SetActiveAllLevelButtons(bool active);

    bool settingsOpen() const;
    // The settings overlay of the scene, or none.
    SettingsPanel* Panel() const;
    bool landscape() const { return landscape_; }
    // "LastPlayedVersion" as a decimal number; 100 when it is not one, so nothing counts as new.
    static float ParseVersion(const std::string& text);
    // Whether the Chinese logo belongs to this language (by name or code) and system locale.
    static bool UsesChineseLogo(const std::string& languageName, const std::string& languageCode,
                                const std::string& systemLocale);

  private:
    bool IsCardOfContent(vl::RectTransform* card) const;
    void Select(vl::GameObject* go);
    bool landscape_ = true;
    bool laidOut_ = false;
    int languageListener_ = 0;
    int inputTypeListener_ = 0;
};

}  // namespace game
