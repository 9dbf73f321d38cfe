/*
 * Replaces files by way of temporaries and reads whole files under a size cap. WriteFilesAtomic
 * carries every replacement: WriteTemporary runs for all files before the first rename, and
 * SyncFolder runs after the last one. The name built in WriteTemporary is taken apart again by
 * TemporaryOwner for RemoveStaleTemporaries, so the two must change together. On the reading side
 * ReadFileQuietly does the work and ReadFile adds the logging.
 */
#include "engine/platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"

namespace vl {

namespace {

std::string ParentOf(const std::string& path) {
    // "saves/a.json" gives "saves", "/a.json" gives "/" and a bare "a.json" gives ".", so the
    // result can always be opened as a folder name.
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void Fail(const std::string& path, std::string_view what, int err) {
    Log::Write(LogLevel::Error,
               "Cannot write file " + path + ": " + std::string(what) + ": " + ErrnoText(err),
               path);
}

// Writes everything, riding over short writes and signals.
int WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // Zero bytes taken from a non-empty request is no progress; reporting an error keeps the
        // loop from spinning forever.
        if (n == 0) return EIO;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return 0;
}

}  // namespace

std::string ErrnoText(int err) {
    // Goes through the standard error category instead of strerror, whose result may sit in a
    // buffer shared between threads.
    std::error_code ec(err, std::generic_category());
    return ec.message();
}

namespace {

// Step one of a replacement: the bytes in a new temporary file beside `path`, flushed to the
// device. On failure nothing is left behind and the failure is logged.
bool WriteTemporary(const std::string& path, std::string_view bytes, std::string& temp) {
    // A path ending in a slash has no file name from which to build the temporary's name.
    if (path.empty() || path.back() == '/') {
        Fail(path, "not a file path", EINVAL);
        return false;
    }
    // A name unique within this process and across processes; the leading dot keeps it out
    // of casual listings should a crash leave one behind (RemoveStaleTemporaries knows it).
    static std::atomic<unsigned> counter{0};
    const auto slash = path.find_last_of('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string prefix =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    // The temporary sits in the target's own folder because rename cannot cross file systems. For
    // "saves/a.json", process 412 and counter 0 the name is "saves/.a.json.tmp-412-0".
    temp = prefix + "." + base + ".tmp-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1));

    // Keep the permissions of the file being replaced; a new file gets the usual 0644.
    mode_t mode = 0644;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        // Caught here, before any bytes are written, since renaming a file over a folder would
        // fail anyway.
        if (S_ISDIR(st.st_mode)) {
            Fail(path, "target is a folder", EISDIR);
            return false;
        }
        // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type
        // bits that st_mode also holds.
        mode = st.st_mode & 07777;
    }

    // O_EXCL makes the open fail when the name already exists, so nothing is written into a file
    // or through a link that is already there.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        Fail(path, "cannot create temporary file", errno);
        return false;
    }
    // The error number comes in as an argument, taken before close and unlink can overwrite errno.
    auto abandon = [&](std::string_view what, int err) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        Fail(path, what, err);
        return false;
    };
    if (int err = WriteAll(fd, bytes); err != 0) return abandon("write failed", err);
    // The data has to reach the device before the rename; otherwise a power cut could leave the
    // new name pointing at missing contents.
    if (::fsync(fd) != 0) return abandon("fsync failed", errno);
    int closeResult = ::close(fd);
    // Cleared before the result is looked at, so abandon does not close the same number again
    // after another thread may have been given it.
    fd = -1;
    if (closeResult != 0) return abandon("close failed", errno);
    return true;
}

// Makes the renames in a folder durable. Some file systems cannot sync a folder (EINVAL); the
// data is in place there and nothing more can be done, so that is not a failure.
bool SyncFolder(const std::string& dir, const std::string& path) {
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) {
        Fail(path, "cannot open folder to sync it", errno);
        return false;
    }
    int syncResult = ::fsync(dfd);
    // Saved at once, because the close below may change errno.
    int syncErr = errno;
    ::close(dfd);
    if (syncResult != 0 && syncErr != EINVAL && syncErr != EROFS) {
        Fail(path, "folder fsync failed after the file was replaced", syncErr);
        return false;
    }
    return true;
}

// "." + name + ".tmp-" + pid + "-" + counter: the pid of the writer, or 0 when not that form.
long TemporaryOwner(const std::string& name) {
    if (name.size() < 2 || name[0] != '.') return 0;
    // The last tag counts, since the target's own name may contain ".tmp-" too. In
    // ".a.json.tmp-412-0" the tag is at 7, the rest is "412-0", the dash is at 3 and the result is
    // 412. A tag below 2 would leave no target name after the leading dot.
    const auto tag = name.rfind(".tmp-");
    if (tag == std::string::npos || tag < 2) return 0;
    const std::string rest = name.substr(tag + 5);
    const auto dash = rest.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 >= rest.size()) return 0;
    // Only the first dash is exempt, so a second one is refused like any other non-digit.
    for (size_t i = 0; i < rest.size(); ++i)
        if (i != dash && (rest[i] < '0' || rest[i] > '9')) return 0;
    // Nine digits fit even a 32-bit long, so stol cannot throw for range.
    if (dash > 9) return 0;
    return std::stol(rest.substr(0, dash));
}

}  // namespace

bool WriteFileAtomic(const std::string& path, std::string_view bytes) {
    const FileWrite one{path, bytes};
    return WriteFilesAtomic(std::span<const FileWrite>(&one, 1));
}

bool WriteFilesAtomic(std::span<const FileWrite> files) {
    std::vector<std::string> temps;
    temps.reserve(files.size());
    // Entries before `from` have already been renamed to their targets and no longer exist under
    // their temporary names.
    auto dropTemps = [&](size_t from) {
        for (size_t i = from; i < temps.size(); ++i) ::unlink(temps[i].c_str());
    };
    for (const FileWrite& f : files) {
        std::string temp;
        if (!WriteTemporary(f.path, f.bytes, temp)) {
            // The file that failed has removed its own temporary; this clears those of the files
            // before it.
            dropTemps(0);
            return false;
        }
        temps.push_back(std::move(temp));
    }
    bool ok = true;
    for (size_t i = 0; i < files.size(); ++i) {
        if (::rename(temps[i].c_str(), files[i].path.c_str()) != 0) {
            Fail(files[i].path, "rename failed", errno);
            // With three files and a failure on the second, i is 1: temporaries 1 and 2 are
            // removed, file 0 stays replaced, and the span shrinks to file 0 so that its folder is
            // still synced below.
            dropTemps(i);
            ok = false;
            files = files.first(i);
            break;
        }
    }
    std::vector<std::string> synced;
    for (const FileWrite& f : files) {
        const std::string dir = ParentOf(f.path);
        bool seen = false;
        for (const std::string& d : synced) seen = seen || d == dir;
        if (seen) continue;
        synced.push_back(dir);
        // SyncFolder stands on the left of the && so that it runs for the remaining folders even
        // when ok is already false.
        ok = SyncFolder(dir, f.path) && ok;
    }
    return ok;
}

int RemoveStaleTemporaries(const std::string& folder) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return 0;
    int removed = 0;
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        const long pid = TemporaryOwner(name);
        // Zero marks a name of another form, and must not reach kill, where it would mean the
        // caller's whole process group. Signal 0 below only probes: success means the process
        // exists, and EPERM means it exists under another user.
        if (pid <= 0) continue;
        // A writer that still runs (another copy of the game) owns its temporary.
        if (pid == static_cast<long>(::getpid()) ||
            (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM))
            continue;
        std::error_code kindEc;
        // A folder or device that happens to carry such a name is left alone.
        if (!entry.is_regular_file(kindEc)) continue;
        const std::string path = entry.path().string();
        if (::unlink(path.c_str()) == 0) {
            ++removed;
            Log::Write(LogLevel::Info,
                       "Removed " + name + ", left behind by a save that was interrupted", path);
        } else {
            Log::Write(LogLevel::Warning,
                       "Cannot remove " + name +
                           ", left behind by an interrupted save: " + ErrnoText(errno),
                       path);
        }
    }
    return removed;
}

bool ReadFile(const std::string& path, std::string& out, size_t limit) {
    std::string whyNot;
    if (ReadFileQuietly(path, out, limit, whyNot)) return true;
    if (!whyNot.empty()) Log::Write(LogLevel::Error, whyNot, path);
    return false;
}

bool ReadFileQuietly(const std::string& path, std::string& out, size_t limit, std::string& whyNot) {
    out.clear();
    whyNot.clear();
    // Non-blocking, so that opening a FIFO with no writer returns at once; the type is then
    // checked on the open descriptor, so nothing can be swapped in between.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        int err = errno;
        if (err != ENOENT) whyNot = "Cannot open file " + path + ": " + ErrnoText(err);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        whyNot = "Cannot read " + path + ": not a regular file";
        return false;
    }
    // Shared by the check on the reported size and the one inside the loop. It gives the buffer's
    // memory back, and the shift turns bytes into megabytes: 67108864 >> 20 is 64.
    auto tooLarge = [&] {
        ::close(fd);
        out.clear();
        out.shrink_to_fit();
        whyNot = "Cannot read " + path + ": larger than " + std::to_string(limit >> 20) + " MB";
        return false;
    };
    // The sign is tested first, as the cast would turn a negative size into a huge one.
    if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > limit) return tooLarge();
    // The size is only a hint for the reservation; the loop reads until end of file, whatever was
    // reported.
    if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            // Callers get either the whole file or an empty string, not a partial read.
            out.clear();
            whyNot = "Cannot read file " + path + ": " + ErrnoText(err);
            return false;
        }
        if (n == 0) break;
        // The file may grow while it is read.
        if (out.size() + static_cast<size_t>(n) > limit) return tooLarge();
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts as one.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string SetAside(const std::string& path, std::string_view suffix) {
    std::string target = path + std::string(suffix);
    // An empty suffix would rename the file onto itself and report success, so it is refused
    // without calling rename and logged as EINVAL.
    if (suffix.empty() || ::rename(path.c_str(), target.c_str()) != 0) {
        int err = suffix.empty() ? EINVAL : errno;
        Log::Write(LogLevel::Error,
                   "Cannot set aside " + path + " as " + target + ": " + ErrnoText(err), path);
        return {};
    }
    return target;
}

bool EnsureDirectory(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    std::error_code statEc;
    // The outcome is judged by what is there now, not by ec, so a folder that already existed or
    // that another process just made counts as success.
    if (std::filesystem::is_directory(path, statEc)) return true;
    Log::Write(LogLevel::Error,
               "Cannot create folder " + path + ": " +
                   (ec ? ec.message() : std::string("a file of that name is in the way")),
               path);
    return false;
}

}  // namespace vl
