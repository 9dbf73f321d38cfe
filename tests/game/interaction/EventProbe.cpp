/*
 * Registers the probe and exposes its methods to script events by name.
 */
#include "tests/game/interaction/EventProbe.h"

namespace game::test {

void EventProbe::Reflect(vl::TypeBuilder<EventProbe>& b) {
    b.Method("Hit", &EventProbe::Hit).Method("Value", &EventProbe::Value);
}
VL_REGISTER_TYPE(EventProbe)

}  // namespace game::test
