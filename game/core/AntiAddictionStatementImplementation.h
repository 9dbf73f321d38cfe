#pragma once
// A statement screen shown for a fixed time before the first level; then the first level
// replaces it directly (no fade, nothing to save yet).
#include "engine/core/World.h"

namespace game {

class AntiAddictionStatementImplementation : public vl::Behaviour {
    VL_TYPE(AntiAddictionStatementImplementation, vl::Behaviour)
  public:
    static constexpr const char* nextScene = "JungleTutorial";

    float TimeToShow = 3;
    float timer = 0;

    static void Reflect(vl::TypeBuilder<AntiAddictionStatementImplementation>& b);
    void Update() override;

  private:
    bool requested_ = false;
};

}  // namespace game
