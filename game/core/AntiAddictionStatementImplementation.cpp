#include "game/core/AntiAddictionStatementImplementation.h"

namespace game {

void AntiAddictionStatementImplementation::Reflect(
    vl::TypeBuilder<AntiAddictionStatementImplementation>& b) {
    b.Field("TimeToShow", &AntiAddictionStatementImplementation::TimeToShow);
}

void AntiAddictionStatementImplementation::Update() {
    vl::World* w = vl::World::Current();
    timer += static_cast<float>(w->time.deltaTime);
    // One request: the scene is replaced at the end of this frame.
    if (requested_ || !(timer > TimeToShow)) return;
    requested_ = true;
    w->LoadScene(nextScene, vl::LoadSceneMode::Single);
}

VL_REGISTER_TYPE(AntiAddictionStatementImplementation)

}  // namespace game
