#include "game/tools/ListTools.h"

#include <chrono>

namespace vl::game {

Random& ListTools::Generator() {
    static Random random(
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    return random;
}

}  // namespace vl::game
