/*
 * Keeps one settings object for the run. The first to wake claims `ings` and later ones destroy
 * their own scene object, while Update waits for the key chord that turns on the development
 * shortcuts.
 */
#include "game/core/Sett.h"

#include "engine/core/Log.h"
#include "game/core/KeyInput.h"

namespace game {

void Sett::Reflect(vl::TypeBuilder<Sett>& b) {
    b.Field("buildNumber", &Sett::buildNumber)
        .Field("playOpenScene", &Sett::playOpenScene)
        .Field("targetSetInEditor", &Sett::targetSetInEditor)
        .Field("unlockAllLevels", &Sett::unlockAllLevels)
        .Field("enableDebugShortkeys", &Sett::enableDebugShortkeys)
        .Field("allowAnyZoomAndPosition", &Sett::allowAnyZoomAndPosition)
        .Field("hideInterface", &Sett::hideInterface)
        .Field("enableLogHandler", &Sett::enableLogHandler)
        .Field("translationBuild", &Sett::translationBuild)
        .Field("eventMode", &Sett::eventMode)
        .Field("enterpriseInstall", &Sett::enterpriseInstall)
        .Field("feedbackMailbox", &Sett::feedbackMailbox)
        .Field("webPagesBase", &Sett::webPagesBase);
}

void Sett::Awake() {
    // A scene loaded later may bring its own settings; the first keeps its values, including
    // shortcuts switched on at run time.
    if (ings && ings.get() != this) {
        vl::World::Current()->Destroy(gameObject());
        return;
    }
    ings = this;
    // Kept across scene loads only when it sits on a root object of its own; settings on a
    // child of another long-lived object travel with that object.
    if (transform()->parent() == nullptr) vl::World::Current()->DontDestroyOnLoad(gameObject());
}

void Sett::Update() {
    // Nothing is left to listen for once the shortcuts are on, and a duplicate must not react.
    if (enableDebugShortkeys || ings.get() != this) return;
    for (SDL_Keycode k : debugChordHeld)
        if (!KeyInput::GetKey(k)) return;
    // The last key counts only as it goes down, so pressing it before the three held letters does
    // nothing.
    if (!KeyInput::GetKeyDown(debugChordPress)) return;
    enableDebugShortkeys = true;
    vl::Log::Info("Development shortcuts switched on for the rest of the run", gameObject());
}

VL_REGISTER_TYPE(Sett)
VL_REGISTER_TYPE(Deeplinking)
VL_REGISTER_TYPE(LogHandler)

std::string Sett::FeedbackMailbox() {
    return ings ? ings->feedbackMailbox : std::string(kDefaultFeedbackMailbox);
}

std::string Sett::WebPagesBase() {
    return ings ? ings->webPagesBase : std::string(kDefaultWebPagesBase);
}

}  // namespace game
