/*
 * Builds the shared shuffle generator on first use, seeded from the clock.
 */
#include "game/tools/ListTools.h"

#include <chrono>

namespace game {

vl::Random& ListTools::Generator() {
    static vl::Random random(
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    return random;
}

}  // namespace game
