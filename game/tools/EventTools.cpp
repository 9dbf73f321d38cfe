#include "game/tools/EventTools.h"

namespace vl::game {

bool EventTools::HasListener(const ScriptEvent& e, std::string_view className,
                             std::string_view methodName) {
    return e.HasListener(className, methodName);
}

}  // namespace vl::game
