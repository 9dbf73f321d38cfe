#pragma once
// Opens web pages and mail drafts in the desktop's handler. Only "https:" and "mailto:"
// addresses are passed on, and always as one argument of a program started directly (no
// shell), so a crafted address can neither run commands nor open local files.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vl {

// Why an address was refused; Ok when it may be opened.
enum class URLCheck {
    Ok,
    Empty,
    BadScheme,           // not https: or mailto:
    NothingAfterScheme,  // "https://" or "mailto:" alone
    ForbiddenCharacter,  // a control character, whitespace or a byte outside ASCII
};

URLCheck CheckURL(std::string_view url);

// Hands the address to the launcher (by default "xdg-open <url>"). Refused addresses log a
// warning naming them; a launcher failure logs an error. True when the launcher took it.
bool OpenURL(std::string_view url);

// Percent-encodes everything outside the unreserved set (letters, digits, "-._~"), for
// building query values such as mail subjects and bodies.
std::string EncodeURLComponent(std::string_view text);

// Starts a program given as an argument vector; returns whether it was started.
using URLLauncher = std::function<bool(const std::vector<std::string>& argv)>;

// Replaces the launcher (tests record argument vectors instead of spawning); an empty
// function restores the default, which is SpawnDetached.
void SetURLLauncher(URLLauncher launcher);

// Starts argv[0] found on PATH with posix_spawnp and does not wait for it; a background
// thread reaps it when it ends. Logs and returns false when it cannot be started.
bool SpawnDetached(const std::vector<std::string>& argv);

}  // namespace vl
