/*
 * Finds the game's data folder by testing candidates in turn and stopping at the first that holds
 * a scene list. The form without arguments gathers the running binary's path and the compiled-in
 * folders and hands them to the longer form, which works only from what it is given. The result
 * also carries the folders looked at, which RunApp prints when none fits.
 */
#include "app/ContentDir.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#ifndef VL_CONTENT_BESIDE_BINARY
#define VL_CONTENT_BESIDE_BINARY "../share/vorrelund"
#endif
#ifndef VL_BUILD_DIR
#define VL_BUILD_DIR ""
#endif
#ifndef VL_SOURCE_CONTENT_DIR
#define VL_SOURCE_CONTENT_DIR ""
#endif
#ifndef VL_INSTALLED_CONTENT_DIR
#define VL_INSTALLED_CONTENT_DIR "/usr/share/vorrelund"
#endif

namespace vl {

namespace fs = std::filesystem;

namespace {

bool HoldsSceneList(const std::string& dir) {
    struct stat st {};
    // stat follows links, so a link to a regular file counts, while a directory of that name does
    // not.
    return !dir.empty() && ::stat((dir + "/scenes.json").c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// True when `path` lies inside `folder` (both made absolute and normal first).
bool Inside(const fs::path& path, const std::string& folder) {
    if (folder.empty()) return false;
    std::error_code ec;
    const fs::path f = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    const fs::path p = fs::weakly_canonical(path, ec);
    if (ec) return false;
    auto fi = f.begin();
    auto pi = p.begin();
    // Compared part by part: /a/build2 is not inside /a/build, though its text starts the same.
    for (; fi != f.end(); ++fi, ++pi) {
        if (pi == p.end() || *fi != *pi) return false;
    }
    return true;
}

}  // namespace

ContentSearch FindGameContent(const std::string& exePath, const std::string& besideBinary,
                              const std::string& buildDir, const std::string& sourceContent,
                              const std::string& installed) {
    ContentSearch s;
    auto consider = [&](const std::string& dir) {
        // Once a folder is found, later candidates are neither tested nor added to tried.
        if (!s.found.empty() || dir.empty()) return;
        const fs::path normal = fs::path(dir).lexically_normal();
        std::string shown = normal.string();
        while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
        s.tried.push_back(shown);
        if (HoldsSceneList(shown)) s.found = shown;
    };
    if (!exePath.empty()) {
        const fs::path exeDir = fs::path(exePath).parent_path();
        consider((exeDir / besideBinary).string());
        if (Inside(exePath, buildDir)) consider(sourceContent);
    }
    consider(installed);
    return s;
}

ContentSearch FindGameContent() {
    std::error_code ec;
    // If the link cannot be read the path stays empty, which leaves only the installed folder as a
    // candidate.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return FindGameContent(ec ? std::string() : exe.string(), VL_CONTENT_BESIDE_BINARY,
                           VL_BUILD_DIR, VL_SOURCE_CONTENT_DIR, VL_INSTALLED_CONTENT_DIR);
}

}  // namespace vl
