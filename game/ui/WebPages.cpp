/*
 * Joins a configured base address and a path into a page address, or logs a warning and returns an
 * empty string when the base fails its checks.
 */
#include "game/ui/WebPages.h"

#include "engine/core/Log.h"
#include "engine/platform/OpenURL.h"

namespace game {

namespace {
bool PlainChar(char c, std::string_view extra) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           extra.find(c) != std::string_view::npos;
}
}  // namespace

std::string WebPages::Page(std::string_view base, std::string_view path,
                           const vl::GameObject* context) {
    constexpr std::string_view scheme = "https://";
    // The strict length comparison rejects a scheme with nothing after it.
    bool ok = base.size() > scheme.size() && base.substr(0, scheme.size()) == scheme &&
              vl::CheckURL(base) == vl::URLCheck::Ok;
    for (char c : base.substr(std::min(base.size(), scheme.size())))
        if (!PlainChar(c, ".-_/:")) ok = false;
    if (!ok) {
        vl::Log::Warning("The makers' web site setting is not a plain https address: \"" +
                             std::string(base) + "\"; not opening " + std::string(path),
                         context);
        return {};
    }
    while (!base.empty() && base.back() == '/') base.remove_suffix(1);
    // Trailing slashes are gone from the base by now, so the path has to bring its own leading
    // one.
    return std::string(base) + std::string(path);
}

}  // namespace game
