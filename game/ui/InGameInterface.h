#pragma once
// The root of the interface shown over a level: it owns the settings panel and the event-mode
// demo cover, plays the interface's button sounds and is the one road from the interface to
// the level selection, the next level or the credits: every panel leaves first, then the
// level manager loads. Escape (Android's back button) opens the options or leaves.
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/World.h"

namespace vl {
class Canvas;
}

namespace game {

class InGameInterface : public vl::Behaviour {
    VL_TYPE(InGameInterface, vl::Behaviour)
  public:
    // Where a leave request goes.
    enum class Destination { LevelSelection, NextLevel, Credits };

    static inline vl::Ref<InGameInterface> instance;
    // Seconds the event-mode cover stays up at the start of the first level.
    static constexpr float demoPanelSeconds = 1.5f;

    std::vector<vl::Ref<vl::Canvas>> canvases;
    vl::Ref<vl::GameObject> settingsPanel;
    vl::Ref<vl::GameObject> demoPanel;
    bool levelLoading = false;

    static void Reflect(vl::TypeBuilder<InGameInterface>& b);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OpenSettings();
    void CloseSettings();
    bool SettingsOpen() const;
    void PlaySoundButton();
    void PlaySoundError();
    void PlaySound(std::string soundName);
    void PlayAnySound(std::string soundGroupName);
    void GoToLevelSelect() { Leave(Destination::LevelSelection); }
    void GoToNextLevel() { Leave(Destination::NextLevel); }
    void GoToCredits() { Leave(Destination::Credits); }
    void CloseAndHideAllInterface();

  private:
    void Leave(Destination where);
    vl::Routine LeaveAfterPanels(Destination where, float wait);
    vl::Routine ShowDemoCover();
    void EscapePressed();
};

}  // namespace game
