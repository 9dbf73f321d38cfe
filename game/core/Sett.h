#pragma once
// The build settings: switches that differ between builds (development shortcuts, all levels
// open, hidden interface, event mode). One lives for the whole run; readers test it exists.
#include "engine/core/World.h"
#include "game/interaction/Findable.h"

namespace game {

class Sett : public vl::Behaviour {
    VL_TYPE(Sett, vl::Behaviour)
  public:
    static inline vl::Ref<Sett> ings;
    // True while running inside the authoring editor; this build has none, so it stays false
    // unless a tool or test says otherwise.
    static inline bool inEditor = false;

    bool enableDebugShortkeys = false;
    bool allLevelsUnlocked = false;
    bool hideInterface = false;
    bool eventMode = false;
    // Editor only: the set to play and whether to stay in the scene that was opened.
    Findable::Set targetSetInEditor = Findable::Set::One;
    bool playOpenScene = true;

    static void Reflect(vl::TypeBuilder<Sett>& b);
    void Awake() override;
};

}  // namespace game
