#include "game/tools/ColorTools.h"

namespace vl::game {

Color ColorTools::WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

}  // namespace vl::game
