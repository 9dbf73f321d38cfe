#pragma once
// The notice, shown once per installation two seconds after a level opens, that the current
// language lacks a translation of one of the level's target descriptions (or of the level's
// hint when it has no targets); it invites the player to help translating.
#include <string>

#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "game/ui/AnimatableInterfacePanel.h"

namespace game {

class NotLocalizedPopup : public vl::Behaviour {
    VL_TYPE(NotLocalizedPopup, vl::Behaviour)
  public:
    static inline vl::Ref<NotLocalizedPopup> instance;
    static constexpr double kDelaySeconds = 2;
    static constexpr const char* kHelpPath = "/translating";

    // Below the screen's lower edge while hidden: half the interface's height and this more.
    static constexpr float kHiddenBelow = 400;

    // The sliding panel holding the popup.
    vl::Ref<AnimatableInterfacePanel> panel;

    static void Reflect(vl::TypeBuilder<NotLocalizedPopup>& b);
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void HelpTranslate();
    void Close();
    void OnOpened();
    void OnClosed();

    // Whether the current language lacks a text the loaded level shows: the first target
    // whose description is untranslated, or the level's hint without targets. The term
    // found is written to `term`.
    static bool LevelLacksTranslation(std::string& term);
    // The translation-help page, or empty (logged against `context`) when the web base is no
    // plain https address.
    static std::string HelpPageURL(const vl::GameObject* context = nullptr);

    // The panel's hidden position for the interface scale in use.
    void RecalculateHiddenPosition();

  private:
    vl::Routine ShowAfterDelay();
    void SetPanelActive(bool active);
};

}  // namespace game
