/*
 * Checks addresses and hands the accepted ones to a launcher as a two-element argument vector.
 * OpenURL lets CheckURL decide, then calls the function stored by SetURLLauncher or, when none is
 * set, SpawnDetached. The stored launcher is process-wide state without a lock, and OpenURL calls
 * it through a reference, so it must not be replaced while a call is running.
 */
#include "engine/platform/OpenURL.h"
#include "engine/core/AsciiCase.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

extern char** environ;

namespace vl {

namespace {

URLLauncher& Launcher() {
    static URLLauncher launcher;
    return launcher;
}

const char* Describe(URLCheck check) {
    switch (check) {
        case URLCheck::Ok:
            return "accepted";
        case URLCheck::Empty:
            return "it is empty";
        case URLCheck::BadScheme:
            return "only https: and mailto: addresses are opened";
        case URLCheck::NothingAfterScheme:
            return "it has nothing after the scheme";
        case URLCheck::ForbiddenCharacter:
            return "it contains whitespace, a control character or a non-ASCII byte";
    }
    return "unknown";
}

// Shows the address in a log line without letting control characters break the line.
std::string Printable(std::string_view url) {
    std::string out;
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : url) {
        // A newline, 0x0A, becomes the four characters \x0A. The loop variable is unsigned so that
        // bytes from 0x80 up give valid indexes into the digit table.
        if (c < 0x20 || c >= 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

URLCheck CheckURL(std::string_view url) {
    if (url.empty()) return URLCheck::Empty;
    for (unsigned char c : url) {
        // Space is the only printable character refused; everything below it is control.
        if (c <= 0x20 || c >= 0x7f) return URLCheck::ForbiddenCharacter;
    }
    size_t schemeLength = 0;
    if (StartsWithIgnoreCaseAscii(url, "https://")) {
        schemeLength = 8;
    } else if (StartsWithIgnoreCaseAscii(url, "mailto:")) {
        schemeLength = 7;
    } else {
        return URLCheck::BadScheme;
    }
    // "mailto:" has size 7, which is not above 7, so it is refused; "mailto:a" has size 8 and
    // passes.
    return url.size() > schemeLength ? URLCheck::Ok : URLCheck::NothingAfterScheme;
}

bool OpenURL(std::string_view url) {
    URLCheck check = CheckURL(url);
    if (check != URLCheck::Ok) {
        Log::Write(LogLevel::Warning,
                   "Refusing to open URL \"" + Printable(url) + "\": " + Describe(check),
                   Printable(url));
        return false;
    }
    std::vector<std::string> argv{"xdg-open", std::string(url)};
    const URLLauncher& launcher = Launcher();
    // An empty std::function tests false, which selects the default.
    bool started = launcher ? launcher(argv) : SpawnDetached(argv);
    if (!started) {
        Log::Write(LogLevel::Error, "Could not open URL \"" + std::string(url) + "\"",
                   std::string(url));
    }
    return started;
}

std::string EncodeURLComponent(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        // Spelled out as ranges instead of isalnum, whose answer depends on the locale. Multi-byte
        // characters are encoded byte by byte: a space gives "%20" and the UTF-8 bytes C3 A9 give
        // "%C3%A9".
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void SetURLLauncher(URLLauncher launcher) {
    Launcher() = std::move(launcher);
}

bool SpawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    // The pointers borrow from argv, which outlives the spawn call, and the list must end in a
    // null pointer. The const_cast is there because posix_spawnp takes pointers to non-const char.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so errno is not consulted.
    int err = ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (err != 0) {
        Log::Write(LogLevel::Error, "Cannot start " + argv[0] + ": " + ErrnoText(err), argv[0]);
        return false;
    }
    // The opener may live as long as the browser it starts; reap it without blocking the
    // frame loop so it never lingers as a zombie.
    std::thread([pid] {
        int status = 0;
        // Only an interrupting signal repeats the wait; any other error ends the thread. The pid
        // is captured by value because the function has returned by then.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace vl
