#pragma once
// Where the game keeps its files: progress and screenshots in the persistent data folder,
// preferences in the config folder, rebuildable files (rasterised art) in the cache folder.
// All follow the XDG base-directory rules and can be overridden from the command line
// (--data-dir, --config-dir, --cache-dir).
#include <string>

namespace vl {

class Paths {
  public:
    // The folder path without a trailing slash; the folder is created on first use. The
    // save code appends "/targets.data" and the like to it.
    static const std::string& DataDir();
    static const std::string& ConfigDir();
    // Files that can always be made again; losing them costs only time.
    static const std::string& CacheDir();

    // Overrides; an empty text goes back to the XDG default. The new folder is created the
    // next time it is asked for.
    static void SetDataDir(const std::string& path);
    static void SetConfigDir(const std::string& path);
    static void SetCacheDir(const std::string& path);

    // "<folder>/<name>" (name without a leading slash).
    static std::string DataFile(const std::string& name);
    static std::string ConfigFile(const std::string& name);
    static std::string CacheFile(const std::string& name);

    // The XDG rule on its own, for tests: `xdgValue` is used when it is an absolute path,
    // otherwise `home` + "/" + `homeRelative`; both joined with "/vorrelund". Null or empty
    // values count as unset. With no usable home either, the current folder is used.
    static std::string Resolve(const char* xdgValue, const char* home,
                               const std::string& homeRelative);
};

}  // namespace vl
