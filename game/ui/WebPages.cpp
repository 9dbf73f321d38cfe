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
    return std::string(base) + std::string(path);
}

bool WebPages::IsMailAddress(std::string_view address) {
    const size_t at = address.find('@');
    if (at == std::string_view::npos || at == 0 ||
        address.find('@', at + 1) != std::string_view::npos)
        return false;
    const std::string_view domain = address.substr(at + 1);
    if (domain.size() < 3 || domain.find('.') == std::string_view::npos || domain.front() == '.' ||
        domain.back() == '.')
        return false;
    for (char c : address.substr(0, at))
        if (!PlainChar(c, ".-_+")) return false;
    for (char c : domain)
        if (!PlainChar(c, ".-")) return false;
    return true;
}

}  // namespace game
