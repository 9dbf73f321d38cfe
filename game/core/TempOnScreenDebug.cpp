#include "game/core/TempOnScreenDebug.h"

#include "game/core/ApplicationManager.h"

namespace game {

void TempOnScreenDebug::Reflect(vl::TypeBuilder<TempOnScreenDebug>& b) {
    b.Field("debugText", &TempOnScreenDebug::debugText);
}

void TempOnScreenDebug::Start() {
    if (InterfaceHooks::setAllCanvasCamera) InterfaceHooks::setAllCanvasCamera();
}

VL_REGISTER_TYPE(TempOnScreenDebug)

}  // namespace game
