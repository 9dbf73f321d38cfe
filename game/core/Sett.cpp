#include "game/core/Sett.h"

namespace game {

void Sett::Reflect(vl::TypeBuilder<Sett>& b) {
    b.Field("enableDebugShortkeys", &Sett::enableDebugShortkeys)
        .Field("allLevelsUnlocked", &Sett::allLevelsUnlocked)
        .Field("hideInterface", &Sett::hideInterface)
        .Field("eventMode", &Sett::eventMode)
        .Field("targetSetInEditor", &Sett::targetSetInEditor)
        .Field("playOpenScene", &Sett::playOpenScene);
}

void Sett::Awake() {
    if (ings && ings.get() != this) {
        vl::World::Current()->Destroy(gameObject());
        return;
    }
    ings = this;
    // Kept across scene loads only when it sits on a root object of its own; settings on a
    // child of another long-lived object travel with that object.
    if (transform()->parent() == nullptr) vl::World::Current()->DontDestroyOnLoad(gameObject());
}

VL_REGISTER_TYPE(Sett)

}  // namespace game
