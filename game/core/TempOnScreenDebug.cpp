/*
 * Start publishes the class-wide event without a payload; the text field is only registered here.
 */
#include "game/core/TempOnScreenDebug.h"

namespace game {

void TempOnScreenDebug::Reflect(vl::TypeBuilder<TempOnScreenDebug>& b) {
    b.Field("debugText", &TempOnScreenDebug::debugText);
}

void TempOnScreenDebug::Start() {
    onStart.Publish();
}

VL_REGISTER_TYPE(TempOnScreenDebug)

}  // namespace game
