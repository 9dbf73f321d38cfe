#pragma once
// Questions about the callbacks of script events.
#include <string_view>

#include "engine/core/ScriptEvent.h"

namespace game {

class EventTools {
  public:
    EventTools() = delete;

    // True when an authored callback of e targets an object whose text form ("name (Type)")
    // contains className and calls exactly methodName. Listeners added by code are not
    // looked at, and callbacks whose target is gone never match.
    static bool HasListener(const vl::ScriptEvent& e, std::string_view className,
                            std::string_view methodName);
};

}  // namespace game
