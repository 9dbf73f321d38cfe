/*
 * Hands the main camera to the canvas helper once, in Start, and exposes the debugText reference
 * to reflection by name.
 */
#include "game/ui/TempOnScreenDebug.h"

#include "engine/render/RenderComponents.h"
#include "game/ui/CanvasHelper.h"

namespace game {

void TempOnScreenDebug::Reflect(vl::TypeBuilder<TempOnScreenDebug>& b) {
    b.Field("debugText", &TempOnScreenDebug::debugText);
}

void TempOnScreenDebug::Start() {
    CanvasHelper::SetAllCanvasCamera(vl::Camera::main());
}

VL_REGISTER_TYPE(TempOnScreenDebug)

}  // namespace game
