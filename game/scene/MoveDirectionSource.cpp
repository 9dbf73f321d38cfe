/*
 * Registers the heading base type, whose default answer is no heading.
 */
#include "game/scene/MoveDirectionSource.h"

namespace game {

VL_REGISTER_TYPE(MoveDirectionSource)

}  // namespace game
