#include "engine/platform/Files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>

#include "engine/core/Log.h"
#include "tests/engine/platform/TempDir.h"

namespace vl {
namespace {

using test::TempDir;

std::string Slurp(const std::string& path) {
    std::string out;
    EXPECT_TRUE(ReadFile(path, out)) << path;
    return out;
}

TEST(WriteFileAtomic, CreatesThenReplacesWithoutLeavingTemporaries) {
    TempDir dir;
    const std::string path = dir / "save.data";
    ASSERT_TRUE(WriteFileAtomic(path, "first version, rather long\n"));
    EXPECT_EQ(Slurp(path), "first version, rather long\n");
    ASSERT_TRUE(WriteFileAtomic(path, "v2"));
    EXPECT_EQ(Slurp(path), "v2");  // shorter content must not keep a tail of the old one
    std::string binary("a\0b\xff", 4);
    ASSERT_TRUE(WriteFileAtomic(path, binary));
    EXPECT_EQ(Slurp(path), binary);
    ASSERT_TRUE(WriteFileAtomic(path, ""));
    EXPECT_EQ(Slurp(path), "");
    EXPECT_EQ(dir.EntryCount(), 1);
}

// Tests run as root, so permission bits cannot make a folder unwritable. A parent that is a
// regular file, a missing folder and a target that is a folder fail for any user.
TEST(WriteFileAtomic, ImpossibleTargetsFailAndLeaveTheOldFileIntact) {
    TempDir dir;
    const std::string blocker = dir / "not-a-folder";
    ASSERT_TRUE(WriteFileAtomic(blocker, "old contents"));
    ASSERT_TRUE(std::filesystem::create_directory(dir / "a-folder"));

    struct Case {
        std::string path;
        std::string errnoText;
    };
    const Case cases[] = {
        {blocker + "/save.data", ErrnoText(ENOTDIR)},
        {dir / "missing/save.data", ErrnoText(ENOENT)},
        {dir / "a-folder", ErrnoText(EISDIR)},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(WriteFileAtomic(c.path, "new contents")) << c.path;
        ASSERT_EQ(log.Count(LogLevel::Error), 1) << log.Dump();
        EXPECT_TRUE(log.Contains(c.path)) << log.Dump();
        EXPECT_TRUE(log.Contains(c.errnoText)) << log.Dump();
    }
    EXPECT_EQ(Slurp(blocker), "old contents");
    EXPECT_EQ(dir.EntryCount(), 2);
}

// A write that runs out of room half-way: the file-size limit makes the kernel refuse the
// rest of the data exactly as a full disk would (EFBIG instead of ENOSPC).
TEST(WriteFileAtomic, WriteCutOffHalfWayKeepsTheOldFile) {
    TempDir dir;
    const std::string path = dir / "sessions.data";
    const std::string old(100, 'o');
    ASSERT_TRUE(WriteFileAtomic(path, old));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool written;
    {
        // Standard error may itself be a file over the limit; keep the log line in memory.
        Log::SetEcho(false);
        LogCapture log;
        written = WriteFileAtomic(path, std::string(64 * 1024, 'n'));
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        Log::SetEcho(true);
        EXPECT_TRUE(log.Contains(path)) << log.Dump();
        EXPECT_TRUE(log.Contains(ErrnoText(EFBIG))) << log.Dump();
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(Slurp(path), old);
    EXPECT_EQ(dir.EntryCount(), 1) << "temporary file left behind";
}

TEST(ReadFile, MissingIsQuietOtherFailuresAreLogged) {
    TempDir dir;
    std::string out = "stale";
    {
        LogCapture log;
        EXPECT_FALSE(ReadFile(dir / "absent", out));
        EXPECT_EQ(out, "");
        EXPECT_EQ(log.Lines().size(), 0u);
    }
    LogCapture log;
    EXPECT_FALSE(ReadFile(dir.Path(), out));
    EXPECT_EQ(log.Count(LogLevel::Error, dir.Path()), 1);
}

TEST(ReadFile, AFifoOrADeviceIsRefusedWithoutBlocking) {
    TempDir dir;
    const std::string fifo = dir / "prefs.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string out;
    LogCapture log;
    // Nothing ever writes to the FIFO: a blocking open would hang here for good.
    EXPECT_FALSE(ReadFile(fifo, out));
    EXPECT_FALSE(ReadFile("/dev/zero", out));
    EXPECT_EQ(log.Count(LogLevel::Error, fifo + ": not a regular file"), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Error, "/dev/zero: not a regular file"), 1) << log.Dump();
}

TEST(ReadFile, FilesOverTheLimitAreRefusedNamingTheFile) {
    TempDir dir;
    const std::string path = dir / "scene.json";
    {
        std::ofstream f(path, std::ios::binary);
        f << std::string(3 << 20, ' ');
    }
    std::string out;
    LogCapture log;
    EXPECT_FALSE(ReadFile(path, out, 2 << 20));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(log.Count(LogLevel::Error, path + ": larger than 2 MB"), 1) << log.Dump();
    EXPECT_TRUE(ReadFile(path, out, 3 << 20));
    EXPECT_EQ(out.size(), size_t{3} << 20);
}

TEST(SetAside, RenamesReplacingAnOlderCopy) {
    TempDir dir;
    const std::string path = dir / "prefs.json";
    ASSERT_TRUE(WriteFileAtomic(path + ".corrupt", "older damage"));
    ASSERT_TRUE(WriteFileAtomic(path, "new damage"));
    EXPECT_EQ(SetAside(path, ".corrupt"), path + ".corrupt");
    EXPECT_FALSE(FileExists(path));
    EXPECT_EQ(Slurp(path + ".corrupt"), "new damage");

    LogCapture log;
    EXPECT_EQ(SetAside(path, ".corrupt"), "");  // nothing left to move
    EXPECT_EQ(log.Count(LogLevel::Error, path), 1);
}

TEST(EnsureDirectory, CreatesParentsAndRefusesAFileInTheWay) {
    TempDir dir;
    EXPECT_TRUE(EnsureDirectory(dir / "a/b/c"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
    EXPECT_TRUE(EnsureDirectory(dir / "a/b/c"));  // already there
    ASSERT_TRUE(WriteFileAtomic(dir / "file", "x"));
    LogCapture log;
    EXPECT_FALSE(EnsureDirectory(dir / "file"));
    EXPECT_FALSE(EnsureDirectory(dir / "file/sub"));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

}  // namespace
}  // namespace vl
