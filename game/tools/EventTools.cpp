/*
 * Forwards the listener query to the event itself, which does the matching.
 */
#include "game/tools/EventTools.h"

namespace game {

bool EventTools::HasListener(const vl::ScriptEvent& e, std::string_view className,
                             std::string_view methodName) {
    return e.HasListener(className, methodName);
}

}  // namespace game
