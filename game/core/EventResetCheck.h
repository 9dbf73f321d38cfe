#pragma once
// Event mode's idle watch: after 20 seconds without input a notice counts down, and at 30
// seconds the game goes back to the first level with empty progress, ready for the next
// visitor.
#include <string>

#include "engine/core/World.h"

namespace game {

class EventResetCheck : public vl::Behaviour {
    VL_TYPE(EventResetCheck, vl::Behaviour)
  public:
    static constexpr float noticeAfterSeconds = 20;
    static constexpr float resetAfterSeconds = 30;
    static constexpr const char* resetTerm = "Interface/ResettingInX";

    static inline vl::Ref<EventResetCheck> instance;

    // The object carrying the countdown's text widget, and the panel around it.
    vl::Ref<vl::GameObject> resetHeader;
    vl::Ref<vl::GameObject> noticePanel;
    // Game time of the last input; 0 while not counting (the first level waits for a first
    // input). Kept in double so that long events keep whole-second countdowns exact.
    double lastInteractionTime = 0;
    std::string resetText;

    static void StartChecking();

    static void Reflect(vl::TypeBuilder<EventResetCheck>& b);
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    static bool AnyInteraction();
    void ShowNotice(bool show);
    void UpdateHeader(int secondsLeft);
    int shownCount_ = -1;
};

}  // namespace game
