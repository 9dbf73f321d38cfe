#pragma once
// The cover every scene change goes under: the level manager asks the scene's cover to cover
// the screen and load the next scene. The interface's screen fade is the cover; a scene
// without one is replaced at once.
#include <string_view>

#include "engine/core/World.h"

namespace game {

class SceneCover : public vl::Behaviour {
    VL_TYPE(SceneCover, vl::Behaviour)
  public:
    // The cover of the loaded scene; set by the cover when it wakes.
    static inline vl::Ref<SceneCover> current;

    // Covers the screen after `delay` seconds, then has the level manager load `scene`.
    static void CoverAndLoad(std::string_view scene, float delay);
    // Covers the screen at once (nothing of the last screen may show).
    static void CoverNow();

  protected:
    virtual void StartCoverAndLoad(std::string_view scene, float delay);
    virtual void StartCoverNow() {}
};

}  // namespace game
