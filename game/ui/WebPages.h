#pragma once
// Addresses the menus open in the system's handlers. A web page is a fixed path under the
// makers' site, a setting of the build that must be an https address; a mail draft goes to
// an address from a setting that must look like one. Nothing a player typed or the save data
// holds ever becomes part of an address.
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
    // One local part, "@", and a domain with a dot, of letters, digits and ".-_+" only.
    static bool IsMailAddress(std::string_view address);
};

}  // namespace game
