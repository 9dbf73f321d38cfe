#pragma once
// Operations a level's script events call to finish its challenge or move on.
#include "engine/core/World.h"

namespace game {

class LoadLevelHelper : public vl::Behaviour {
    VL_TYPE(LoadLevelHelper, vl::Behaviour)
  public:
    float loadLevelDelay = 0;

    static void Reflect(vl::TypeBuilder<LoadLevelHelper>& b);
    void LoadNextLevel();
    void FinishChallenge();
};

}  // namespace game
