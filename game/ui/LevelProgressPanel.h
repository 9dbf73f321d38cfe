#pragma once
// The last entry of the targets strip: while the next level is locked it counts the targets
// still needed (or, in a level without targets, shows the challenge hint); once the next
// level is open it turns into the next-area button (next level, level selection or credits).
// Its current term is what the target info shows for it.
#include <string>

#include "engine/core/World.h"
#include "engine/ui/Widgets.h"

namespace game {

class LevelProgressPanel : public vl::Behaviour {
    VL_TYPE(LevelProgressPanel, vl::Behaviour)
  public:
    static inline vl::Ref<LevelProgressPanel> instance;

    vl::Ref<vl::GameObject> progressPanel;
    vl::Ref<vl::GameObject> progressTargetsPanel;
    vl::Ref<vl::GameObject> progressChallengePanel;
    vl::Ref<vl::GameObject> nextAreaButton;
    vl::Ref<vl::GameObject> nextAreaForControllers;
    vl::Ref<vl::GameObject> nextAreaController;
    vl::Ref<vl::GameObject> nextAreaTvOS;
    vl::Ref<vl::Text> targetsLeftToUnlockLabel;
    // Optional: shows the translation of `progressTerm` with "%count%" filled in, again
    // after every language change.
    vl::Ref<vl::Text> progressLabel;

    std::string progressTerm;
    bool nextAreaUnlocked = false;
    bool nextAreaCompleted = false;
    bool loadCredits = false;

    static void Reflect(vl::TypeBuilder<LevelProgressPanel>& b);
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void ShowTheCorrectStuff();
    void ShowTargetsLeft();
    void ShowLoadLevelButton();
    void ShowCreditsNext();
    void ShowChallenge();
    void CheckCompletionAndLocks();
    void ShowProgressPanel(bool show);
    void ShowTargetsPanel(bool show);
    const std::string& GetProgressTerm() const { return progressTerm; }
    bool IsNextAreaUnlocked() const { return nextAreaUnlocked; }
    // The next-area button.
    void LoadLevel();
    // The progress buttons' way out of the level: the in-game interface's one road to the
    // credits, the level selection or the next level.
    static void LeaveLevel(bool toCredits, bool toLevelSelection, const vl::Component& button);

    // The text `progressLabel` shows now.
    std::string ProgressText() const;

  private:
    void SetTerm(std::string term);
    void RefreshLabel();
    bool IsCurrent() const { return instance.get() == this; }
    int languageListener_ = 0;
    bool started_ = false;
};

}  // namespace game
