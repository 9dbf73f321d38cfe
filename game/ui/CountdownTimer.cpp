#include "game/ui/CountdownTimer.h"

#include <SDL2/SDL_keycode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ui/Widgets.h"
#include "game/core/KeyInput.h"
#include "game/tools/FrameTools.h"

namespace game {

void CountdownTimer::Reflect(vl::TypeBuilder<CountdownTimer>& b) {
    b.Field("showStartsText", &CountdownTimer::showStartsText)
        .Field("timerText", &CountdownTimer::timerText)
        .Field("secondsLeft", &CountdownTimer::secondsLeft);
}

std::string CountdownTimer::Format(float seconds) {
    const long whole = static_cast<long>(std::floor(std::max(0.0f, seconds)));
    // Whole minutes, not the minutes of the hour: a show two hours away reads 120m.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02ldm, %02lds", whole / 60, whole % 60);
    return buf;
}

void CountdownTimer::Update() {
    const bool wasCounting = secondsLeft >= 0;
    if (KeyInput::GetKeyDown(SDLK_KP_PLUS)) {
        secondsLeft += 60;
        if (vl::Text* t = showStartsText.get()) t->SetText(startsInText);
    }
    if (KeyInput::GetKeyDown(SDLK_KP_MINUS)) secondsLeft -= 10;

    bool ended = false;
    if (secondsLeft >= 0) {
        secondsLeft -= FrameTools::DeltaTime();
        if (secondsLeft >= 0) {
            if (vl::Text* t = timerText.get()) t->SetText(Format(secondsLeft));
        } else {
            ended = true;
        }
    } else {
        // Keypad minus may take the last seconds off at once; the show starts then too.
        ended = wasCounting;
    }
    if (!ended) return;
    if (vl::Text* t = showStartsText.get()) t->SetText(startsText);
    if (vl::Text* t = timerText.get()) t->SetText(anyTimeText);
}

VL_REGISTER_TYPE(CountdownTimer)

}  // namespace game
