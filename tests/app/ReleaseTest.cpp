// The binary as a package puts it on disk: its version, and finding its content from where it
// was installed or unpacked.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/ContentDir.h"
#include "tests/testkit/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Gives each test a fresh temporary folder in which it builds a small install tree, then checks
// either the lookup function directly or a copy of the real binary run as a child process. A run
// leaves its exit code and a log, and the tests match text in that log to learn which content
// folder was chosen. Trees, logs, data and config share the one folder, so removing it undoes the
// whole test.
class Release : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so the template has to be a mutable string.
        std::string tmpl = (fs::temp_directory_path() / "vl-release-XXXXXX").string();
        dir_ = mkdtemp(tmpl.data());
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes a scene list and the one scene it names. Both streams are temporaries that close at
    // the end of their statement, so the files are complete before the next lookup.
    void TinyContent(const fs::path& at) {
        fs::create_directories(at / "scenes");
        std::ofstream(at / "scenes.json")
            << R"({"opening":"Tiny","scenes":[{"name":"Tiny","path":"scenes/tiny.json"}]})";
        std::ofstream(at / "scenes" / "tiny.json") << R"({"objects":[{"name":"Only"}]})";
    }

    // Runs a copy of the binary placed at `exe` (no --content-dir); returns the exit code.
    int RunCopy(const fs::path& exe, std::string& log) {
        // copy_file does not create missing parent folders.
        fs::create_directories(exe.parent_path());
        fs::copy_file(VL_BINARY, exe, fs::copy_options::overwrite_existing);
        vl::testkit::ChildProcess p;
        // EXPECT rather than ASSERT, because a fatal assertion can only return from a void
        // function.
        EXPECT_TRUE(p.Start(exe.string(),
                            {"--headless", "--frames", "3", "--data-dir", (dir_ / "data").string(),
                             "--config-dir", (dir_ / "config").string()},
                            (dir_ / "log.txt").string()));
        EXPECT_TRUE(p.Wait(60s));
        log = p.Log();
        return p.ExitCode();
    }

    fs::path dir_;
};

TEST_F(Release, VersionPrintsTheProjectVersion) {
    vl::testkit::ChildProcess p;
    ASSERT_TRUE(p.Start(VL_BINARY, {"--version"}, (dir_ / "out.txt").string()));
    ASSERT_TRUE(p.Wait(30s));
    EXPECT_EQ(p.ExitCode(), 0);
    const std::string out = p.Log();
    // Compares the first line with its newline. Without a newline, npos + 1 wraps to 0 and the
    // empty substring fails the comparison.
    EXPECT_EQ(out.substr(0, out.find('\n') + 1), std::string("vorrelund ") + VL_VERSION + "\n");
}

TEST_F(Release, ContentIsLookedForBesideTheBinaryThenTheBuildTreeThenThePrefix) {
    const fs::path beside = dir_ / "usr" / "share" / "vorrelund";
    const fs::path source = dir_ / "src" / "content";
    const fs::path prefix = dir_ / "prefix" / "share" / "vorrelund";
    const std::string exeInstalled = (dir_ / "usr" / "bin" / "vorrelund").string();
    const std::string exeInBuild = (dir_ / "build" / "app" / "vorrelund").string();
    const std::string build = (dir_ / "build").string();
    auto find = [&](const std::string& exe) {
        return vl::FindGameContent(exe, "../share/vorrelund", build, source.string(),
                                   prefix.string());
    };

    // Nothing anywhere: every candidate that applies is named, none found.
    auto none = find(exeInBuild);
    EXPECT_TRUE(none.found.empty());
    // The relative path starts from the executable's folder and comes out normalised: build/app
    // plus ../share/vorrelund gives build/share/vorrelund.
    EXPECT_EQ(none.tried, (std::vector<std::string>{(dir_ / "build/share/vorrelund").string(),
                                                    source.string(), prefix.string()}));

    // Folders are filled from lowest to highest priority, so each later lookup shows the new one
    // winning over those already there.
    TinyContent(prefix);
    EXPECT_EQ(find(exeInstalled).found, prefix.string());
    TinyContent(source);
    // The source tree only serves a binary inside its build tree.
    EXPECT_EQ(find(exeInBuild).found, source.string());
    EXPECT_EQ(find(exeInstalled).found, prefix.string());
    TinyContent(beside);
    EXPECT_EQ(find(exeInstalled).found, beside.string());

    // A folder without a scene list, or a scene list that is not a regular file, is no content.
    const fs::path odd = dir_ / "odd" / "share" / "vorrelund";
    // This makes scenes.json itself a directory.
    fs::create_directories(odd / "scenes.json");
    EXPECT_EQ(
        vl::FindGameContent((dir_ / "odd/bin/vorrelund").string(), "../share/vorrelund", "", "", "")
            .found,
        "");
}

TEST_F(Release, AnUnpackedBinaryRunsOnTheContentBesideIt) {
    const fs::path root = dir_ / "unpacked" / "usr";
    // The recursive copy creates only the last folder of its target, so share must exist first.
    fs::create_directories(root / "share");
    fs::copy(VL_CONTENT_DIR, root / "share" / "vorrelund", fs::copy_options::recursive);
    std::string log;
    EXPECT_EQ(RunCopy(root / "bin" / "vorrelund", log), 0) << log;
    // Exit code 0 alone would not show which folder the content came from.
    EXPECT_NE(log.find("content from " + (root / "share" / "vorrelund").string()),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
}

TEST_F(Release, NoContentAnywhereIsAClearErrorAndExitOne) {
    // The probe's own path does not exist, so only an installed copy can match; such a copy would
    // keep the run below from failing.
    if (vl::FindGameContent("/nonexistent/bin/vorrelund", "../share/vorrelund", "", "",
                            VL_INSTALLED_CONTENT_DIR)
            .found.size())
        GTEST_SKIP() << "the game is installed in " << VL_INSTALLED_CONTENT_DIR;
    std::string log;
    EXPECT_EQ(RunCopy(dir_ / "lonely" / "bin" / "vorrelund", log), 1) << log;
    // The expected text stops after the first folder, so the places listed after it may differ
    // between builds.
    EXPECT_NE(log.find("ERROR: no game content folder with a scenes.json (looked in " +
                       (dir_ / "lonely" / "share" / "vorrelund").string()),
              std::string::npos)
        << log;
}

}  // namespace
