/*
 * Works out the data, configuration and cache folders and creates them on first use. Each lives in
 * a function-local static Folder: Use resolves and creates it, and Override, behind the setters,
 * replaces the path and resets both steps. The getters return references into that state, so a
 * setter also changes the string an earlier caller still refers to. Nothing here is locked.
 */
#include "engine/platform/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/platform/Files.h"

namespace vl {

namespace {

constexpr const char* kAppFolder = "vorrelund";

struct Folder {
    std::string path;
    bool resolved = false;
    bool created = false;  // creation was attempted
};

Folder& DataFolder() {
    static Folder f;
    return f;
}
Folder& ConfigFolder() {
    static Folder f;
    return f;
}
Folder& CacheFolder() {
    static Folder f;
    return f;
}

std::string StripTrailingSlashes(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

const char* HomeDir() {
    // An empty HOME counts as unset, and the user database is asked next.
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) {
        return pw->pw_dir;
    }
    return nullptr;
}

const std::string& Use(Folder& f, const char* envName, const char* homeRelative) {
    if (!f.resolved) {
        // The environment is read once per folder; later changes to the variable have no effect
        // until an override resets it.
        f.path = Paths::Resolve(std::getenv(envName), HomeDir(), homeRelative);
        f.resolved = true;
    }
    // Tried once per folder choice: a failure is logged then, and the writers that use the
    // folder report their own failures naming the file.
    if (!f.created) {
        EnsureDirectory(f.path);
        f.created = true;
    }
    return f.path;
}

void Override(Folder& f, const std::string& path) {
    f.path = StripTrailingSlashes(path);
    // An empty path leaves the folder unresolved, so the next use goes back to the environment.
    f.resolved = !path.empty();
    f.created = false;
}

}  // namespace

std::string Paths::Resolve(const char* xdgValue, const char* home,
                           const std::string& homeRelative) {
    // Relative XDG values are invalid by the XDG rules and must be ignored.
    if (xdgValue && xdgValue[0] == '/') {
        return StripTrailingSlashes(xdgValue) + "/" + kAppFolder;
    }
    if (home && *home) {
        std::string h = StripTrailingSlashes(home);
        // For a home of "/" this avoids a doubled slash: the result starts with "/.config", not
        // "//.config".
        if (h == "/") h.clear();
        return h + "/" + homeRelative + "/" + kAppFolder;
    }
    // With neither variable nor home, the folder is placed under the current directory.
    return std::string(".") + "/" + kAppFolder;
}

const std::string& Paths::DataDir() {
    return Use(DataFolder(), "XDG_DATA_HOME", ".local/share");
}
const std::string& Paths::ConfigDir() {
    return Use(ConfigFolder(), "XDG_CONFIG_HOME", ".config");
}

const std::string& Paths::CacheDir() {
    return Use(CacheFolder(), "XDG_CACHE_HOME", ".cache");
}

void Paths::SetDataDir(const std::string& path) {
    Override(DataFolder(), path);
}
void Paths::SetConfigDir(const std::string& path) {
    Override(ConfigFolder(), path);
}
void Paths::SetCacheDir(const std::string& path) {
    Override(CacheFolder(), path);
}

std::string Paths::DataFile(const std::string& name) {
    return DataDir() + "/" + name;
}
std::string Paths::ConfigFile(const std::string& name) {
    return ConfigDir() + "/" + name;
}
std::string Paths::CacheFile(const std::string& name) {
    return CacheDir() + "/" + name;
}

}  // namespace vl
