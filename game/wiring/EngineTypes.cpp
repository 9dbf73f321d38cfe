// The engine's component types that scenes name; the game is an object library, so these
// registrations always reach the binary and the game's tests.
#include "engine/anim/Animation.h"
#include "engine/audio/AudioComponents.h"
#include "engine/physics/Colliders2D.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Ui.h"

namespace {
[[maybe_unused]] const bool kEngineTypes = [] {
    vl::Physics2D::RegisterTypes();
    vl::RegisterAudioTypes();
    vl::Graphics::RegisterTypes();
    vl::RegisterUiTypes();
    vl::AnimationSystem::RegisterTypes();
    return true;
}();
}  // namespace
