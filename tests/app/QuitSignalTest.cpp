// Ending a run from outside with SIGTERM, SIGHUP or SIGINT is a quit: progress and preferences
// are saved as when the window is closed.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/testkit/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Slurp(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

class QuitSignal : public ::testing::TestWithParam<std::tuple<int, bool>> {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "vl-signal-XXXXXX").string();
        dir_ = mkdtemp(tmpl.data());
        fs::create_directories(dir_ / "data");
        // The last run ended in the first level, so this one opens it again.
        std::ofstream(dir_ / "data" / "sessions.data")
            << R"({"lastLevelName":"JungleTutorial","lastLevelSet":"One","lastResetTime":0,)"
               R"("levelSessions":[]})";
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_P(QuitSignal, RunsTheQuitSaveAndExitsNormally) {
    const auto [sig, windowed] = GetParam();
    std::vector<std::string> args = {"--seconds",     "100000",
                                     "--content-dir", VL_CONTENT_DIR,
                                     "--data-dir",    (dir_ / "data").string(),
                                     "--config-dir",  (dir_ / "config").string()};
    if (windowed) {
        // Mesa's software GL through SDL's offscreen driver: a real window without a display.
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    } else {
        args.insert(args.begin(), "--headless");
    }
    vl::testkit::ChildProcess p;
    ASSERT_TRUE(p.Start(VL_BINARY, args, (dir_ / "log.txt").string()));
    // The audio line comes after the window (or the headless front end) is set up.
    const bool started = p.WaitForLog(windowed ? "udio device" : "headless run", 60s);
    if (windowed && p.Log().find("no window could be opened") != std::string::npos)
        GTEST_SKIP() << "no GL here: " << p.Log();
    ASSERT_TRUE(started) << p.Log();
    // Time for the level to replace the opening scene and play a while.
    std::this_thread::sleep_for(2s);
    ASSERT_FALSE(p.Exited()) << p.Log();
    // Until the quit the level's record is only in memory.
    EXPECT_EQ(Slurp(dir_ / "data" / "sessions.data").find("\"visited\":true"), std::string::npos);
    p.Signal(sig);
    ASSERT_TRUE(p.Wait(60s)) << "still running after the signal\n" << p.Log();
    EXPECT_EQ(p.ExitCode(), 0) << p.Log();
    const std::string name = sig == SIGTERM ? "SIGTERM" : sig == SIGHUP ? "SIGHUP" : "SIGINT";
    EXPECT_NE(p.Log().find("INFO: quit on " + name + ": saving and ending the run"),
              std::string::npos)
        << p.Log();
    const std::string sessions = Slurp(dir_ / "data" / "sessions.data");
    EXPECT_NE(sessions.find(R"({"level":"JungleTutorial","unlocked":true,"visited":true)"),
              std::string::npos)
        << sessions;
    EXPECT_NE(sessions.find("\"cameraOrthographicSize\""), std::string::npos) << sessions;
    EXPECT_TRUE(fs::is_regular_file(dir_ / "config" / "prefs.json"));
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignal,
                         ::testing::Values(std::tuple{SIGTERM, false}, std::tuple{SIGHUP, false},
                                           std::tuple{SIGINT, false}, std::tuple{SIGTERM, true}),
                         [](const auto& info) {
                             const int sig = std::get<0>(info.param);
                             return std::string(sig == SIGTERM  ? "Term"
                                                : sig == SIGHUP ? "Hup"
                                                                : "Int") +
                                    (std::get<1>(info.param) ? "Windowed" : "Headless");
                         });

}  // namespace
