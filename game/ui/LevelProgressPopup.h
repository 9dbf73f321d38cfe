#pragma once
// The celebration panel that slides in one second after the find that unlocked the next
// level, completed the level or completed the whole game: a picture of the next level, a
// go-on button and a stay-here button. One popup at a time: a second opening while one is
// waiting or shown prepares the same popup again, and closing one that is not open does
// nothing.
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Widgets.h"
#include "game/ui/AnimatableInterfacePanel.h"

namespace game {

class LevelProgressPopup : public vl::Behaviour {
    VL_TYPE(LevelProgressPopup, vl::Behaviour)
  public:
    static inline vl::Ref<LevelProgressPopup> instance;

    // One picture per level (template paths), each template's root named after its level.
    std::vector<std::string> levelPreviewTemplates;
    vl::Ref<AnimatableInterfacePanel> panel;
    vl::Ref<vl::Text> headerLabel;
    vl::Ref<vl::Text> nextLevelNameLabel;
    vl::Ref<vl::Text> nextLevelButtonLabel;
    vl::Ref<vl::Text> stayHereButtonLabel;
    vl::Ref<vl::GameObject> levelPreviewPanel;
    vl::Ref<vl::GameObject> menuPreviewPanel;
    vl::Ref<vl::GameObject> gameCompletedPanel;
    vl::Ref<vl::RectTransform> levelPreviewLocator;
    vl::Ref<vl::GameObject> levelPreview;
    bool loadNextLevel = true;
    bool loadCredits = false;

    static void Reflect(vl::TypeBuilder<LevelProgressPopup>& b);
    void Awake() override;
    void OnDestroy() override;

    void Open(bool foundAll, bool completedChallenge, bool goToNextLevel);
    void OpenForGameCompleted();
    // The stay-here button.
    void Close();
    // The main button.
    void LoadLevel();
    // The panel's arrival and departure.
    void OnOpened();
    void OnClosed();
    void EnablePanel(bool levelPreviewShown, bool menuPreviewShown, bool gameCompletedShown);
    void OnResolutionChanged();

    // Activated: waiting to slide in, sliding or shown.
    bool IsOpen() const;
    // Seconds from the opening call to the slide.
    static constexpr double kSlideInDelay = 1.0;

  private:
    enum class State { Hidden, Waiting, Shown, Closing };
    void ShowPopup(bool show);
    void MakeLevelPreview(const std::string& level);
    void DropLevelPreview();
    void StartSlideIn();
    vl::Routine WaitAndAnimateIn();
    bool IsCurrent() const { return instance.get() == this; }
    State state_ = State::Hidden;
    vl::RoutineHandle slideIn_;
};

}  // namespace game
