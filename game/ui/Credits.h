#pragma once
// The credits scene: the makers stand in it like the inhabitants of a level. At the start
// they swap places and voices at random, a tap on one opens a circle over them with their
// name and translated role, and the back button or the controller's cancel returns to the
// level selection.
#include <string>

#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "engine/ui/Widgets.h"
#include "game/interaction/TriggerCredits.h"

namespace game {

class CreditsInterface : public vl::Behaviour {
    VL_TYPE(CreditsInterface, vl::Behaviour)
  public:
    vl::Ref<vl::GameObject> buttonBack;

    static void Reflect(vl::TypeBuilder<CreditsInterface>& b);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void BackToMenu();
    void OnInputTypeChanged();
    // Swaps the makers' places and voices: for each one in turn, with a uniformly chosen one
    // (itself included).
    static void Shuffle(std::vector<TriggerCredits*>& makers);

  private:
    int inputTypeListener_ = 0;
    bool leaving_ = false;
};

class CreditsCircle;

class CreditsFeedback : public vl::Behaviour {
    VL_TYPE(CreditsFeedback, vl::Behaviour)
  public:
    static inline vl::Ref<CreditsFeedback> instance;
    vl::Ref<vl::GameObject> creditsCircleTemplate;
    vl::Ref<vl::RectTransform> canvasRect;

    static void Reflect(vl::TypeBuilder<CreditsFeedback>& b);
    void Awake() override;
    void OnDestroy() override;
    // A circle over the maker; none without a feedback in the scene or a template.
    static CreditsCircle* Show(TriggerCredits* trigger);
};

class CreditsCircle : public vl::Behaviour {
    VL_TYPE(CreditsCircle, vl::Behaviour)
  public:
    vl::Ref<vl::RectTransform> panelToPosition;
    vl::Ref<vl::RectTransform> namePanel;
    vl::Ref<vl::RectTransform> rolePanel;
    vl::Ref<vl::RectTransform> circleTransform;
    vl::Ref<vl::RectTransform> characterLocator;
    vl::Ref<vl::Text> targetName;
    vl::Ref<vl::Text> targetRole;
    vl::Ref<TriggerCredits> connectedCharacter;
    bool revertToLastKnownPosition = false;
    vl::Vec3 lastKnownPosition{0, 0, 0};

    // Seconds from the start: the circle opens, the name and role open, stay, close, and the
    // circle closes and goes.
    static constexpr double kNameOpenAt = 0.3, kNameCloseAt = 3.3, kCircleCloseAt = 3.4,
                            kGoneAt = 3.8;

    static void Reflect(vl::TypeBuilder<CreditsCircle>& b);
    void PlayFoundAnimation(TriggerCredits* trigger);
    void UpdatePositionAndSize();
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    void Flip(vl::RectTransform* rt, double from, double duration, bool open, double t);
    double startTime_ = -1;
};

}  // namespace game
