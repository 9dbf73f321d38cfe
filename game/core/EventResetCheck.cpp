/*
 * Measures the time since the last input and drives both the countdown notice and the reset. Start
 * begins the watch in event mode and otherwise disables the component; StartChecking can enable it
 * again later. Each Update renews lastInteractionTime on input, then compares the idle time with
 * the two limits.
 */
#include "game/core/EventResetCheck.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "game/core/ApplicationManager.h"
#include "game/core/LevelManager.h"
#include "game/core/SaveGame.h"
#include "game/core/Sett.h"
#include "game/input/Inp.h"

namespace game {

void EventResetCheck::Reflect(vl::TypeBuilder<EventResetCheck>& b) {
    b.Field("resetHeader", &EventResetCheck::resetHeader)
        .Field("noticePanel", &EventResetCheck::noticePanel);
}

void EventResetCheck::Awake() {
    instance = this;
}

void EventResetCheck::Start() {
    if (Sett::ings && Sett::ings->eventMode)
        StartChecking();
    else
        SetEnabled(false);
}

void EventResetCheck::StartChecking() {
    EventResetCheck* self = instance.get();
    if (!self) return;
    self->SetEnabled(true);
    self->resetText = InterfaceText::Translate(resetTerm);
    self->shownCount_ = -1;
    // The time is left alone on the first level, so a fresh watch stays at 0 and counts only after
    // an input.
    if (LevelManager::CurrectLevelIsFirstLevel()) return;
    const double now = vl::World::Current()->time.time;
    // 0 means "not counting", so a watch started at the very first instant counts from 0.1.
    self->lastInteractionTime = now == 0 ? 0.1 : now;
}

bool EventResetCheck::AnyInteraction() {
    Inp* inp = Inp::ut();
    // A moving finger counts as input too, not only a touch as such.
    if (inp && (inp->any() || inp->firstDeltaPosition() != vl::Vec2{0, 0})) return true;
    return vl::Input::State().AnyKey() || vl::Input::Actions().AnyButton();
}

void EventResetCheck::ShowNotice(bool show) {
    vl::GameObject* panel = noticePanel.get();
    if (panel && panel->activeSelf() != show) panel->SetActive(show);
}

void EventResetCheck::Update() {
    const double now = vl::World::Current()->time.time;
    if (AnyInteraction()) lastInteractionTime = now;
    const double idle = now - lastInteractionTime;
    if (lastInteractionTime != 0 && idle > noticeAfterSeconds) {
        ShowNotice(true);
        // Rounded up: 20.3 idle seconds leave 9.7 and show 10.
        const int left = static_cast<int>(std::ceil(resetAfterSeconds - idle));
        if (left != shownCount_) UpdateHeader(left);
        if (idle > resetAfterSeconds) {
            // Zeroed first, so the next frames do not ask for the reset again. LoadFirstLevel
            // still writes a camera view and the last level to the save data, so clearing follows
            // it.
            lastInteractionTime = 0;
            LevelManager::LoadFirstLevel();
            SaveGame::ClearAllData(false);
        }
    } else {
        ShowNotice(false);
        shownCount_ = -1;
    }
}

void EventResetCheck::UpdateHeader(int secondsLeft) {
    // Only when the number changes: the text is rebuilt once a second, not every frame.
    shownCount_ = secondsLeft;
    // Works on a copy, as resetText must keep its placeholder for the next number. The search goes
    // on behind the inserted digits.
    std::string text = resetText;
    static constexpr std::string_view kCount = "%count%";
    for (auto at = text.find(kCount); at != std::string::npos; at = text.find(kCount, at)) {
        const std::string n = std::to_string(secondsLeft);
        text.replace(at, kCount.size(), n);
        at += n.size();
    }
    InterfaceText::SetText(resetHeader.get(), text);
}

VL_REGISTER_TYPE(EventResetCheck)

}  // namespace game
