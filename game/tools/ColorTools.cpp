/*
 * Copies a colour with a new alpha, leaving the original unchanged.
 */
#include "game/tools/ColorTools.h"

namespace game {

vl::Color ColorTools::WithAlpha(vl::Color c, float a) {
    return {c.r, c.g, c.b, a};
}

}  // namespace game
