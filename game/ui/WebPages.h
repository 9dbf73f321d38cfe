#pragma once
// Addresses the menus open in the system's handlers. A web page is a fixed path under the
// makers' site, a setting of the build that must be an https address. Nothing a player typed
// or the save data holds ever becomes part of an address.
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"

namespace game {

class WebPages {
  public:
    // base + path when base is a plain https address (no query, fragment, spaces or
    // non-ASCII); otherwise a warning naming the object and an empty address, which the URL
    // opener refuses.
    static std::string Page(std::string_view base, std::string_view path,
                            const vl::GameObject* context);
};

}  // namespace game
