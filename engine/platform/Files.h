#pragma once
// Whole-file reads and crash-safe writes. A write either replaces the target completely or
// leaves the old file untouched: a full disk, a missing folder or a power cut never leaves a
// half-written save behind.
#include <span>
#include <cstddef>
#include <string>
#include <string_view>

namespace vl {

// Writes `bytes` to a temporary file beside `path`, flushes it to the device, renames it over
// `path` and flushes the folder entry. On failure the temporary file is removed, the old file
// stays as it was, an error naming the path and the system's reason is logged, and false is
// returned.
bool WriteFileAtomic(const std::string& path, std::string_view bytes);

struct FileWrite {
    std::string path;
    std::string_view bytes;
};
// Several files replaced as one save: every temporary is written and flushed first, and only
// when all of them are on the device are they renamed over their targets, in the order given,
// then each folder is flushed once. A failure before the renames leaves every old file as it
// was (and no temporary); a crash can only fall between two renames, which leaves the files
// before it new and the ones after it old, each whole. False (logged) on any failure.
bool WriteFilesAtomic(std::span<const FileWrite> files);

// Removes the temporaries of WriteFileAtomic in `folder` whose writing process is gone (a save
// killed half-way), each with an info line. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& folder);
// Size caps for files read from outside: a save or preferences file, a scene, any other
// data file (tables, lists, scripts).
inline constexpr size_t kSaveFileLimit = size_t{64} << 20;
inline constexpr size_t kSceneFileLimit = size_t{256} << 20;
inline constexpr size_t kDataFileLimit = size_t{64} << 20;

// Reads the whole file into `out` (cleared first). False when it does not exist, is not a
// regular file (a FIFO, a device, a folder: refused without blocking), is larger than
// `limit` bytes or cannot be read; a missing file is not logged (callers treat it as "use
// defaults"), other failures are, naming the file.
bool ReadFile(const std::string& path, std::string& out, size_t limit = kSaveFileLimit);
// The same, logging nothing: the reason of a failure (empty for a missing file) goes to
// `whyNot`. For worker threads, whose callers log on their own thread.
bool ReadFileQuietly(const std::string& path, std::string& out, size_t limit, std::string& whyNot);

// True when `path` names an existing regular file.
bool FileExists(const std::string& path);

// Moves a damaged file out of the way to `path + suffix` (replacing an older copy there) so
// that the next save does not destroy the evidence. Returns the new path, or empty when the
// rename failed (logged).
std::string SetAside(const std::string& path, std::string_view suffix);

// Creates the folder and any missing parents. True when it exists as a folder afterwards.
bool EnsureDirectory(const std::string& path);

// The text of an errno value, e.g. "No space left on device".
std::string ErrnoText(int err);

}  // namespace vl
