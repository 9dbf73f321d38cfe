// The first level played by the binary with scripted taps and killed with SIGKILL in the
// middle of its saves. Whatever moment the kill hits, every save file still parses, and a
// restart keeps every find and every unlock that was on disk, and completes an unlock that the
// kill cut off.
//
// The kill moments are chosen from outside, without any hook in the game: the test watches
// the data folder with inotify and kills the game right after a randomly chosen one of the
// file events a full run makes (temporary created, written, renamed), plus a random few
// microseconds, so that kills fall inside the writes and between the files of one save.
//
// The level played is a small first level whose nine targets all lie in the opening view
// (fixtures/KillLevel.json, put in the first level's place in a copy of the content folder
// made of links), so that a grid of taps finds every one without panning, whatever the
// shipped first level looks like.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "game/interaction/Findable.h"
#include "tests/testkit/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Json = nlohmann::json;

constexpr const char* kLevel = "JungleTutorial";
constexpr const char* kNextLevel = "Jungle";
constexpr int kLevelTargets = 9;
constexpr int kKillsPerShard = 10;  // five shards: 50 kills

std::string Slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// What the save files on disk say.
struct OnDisk {
    std::set<std::string> found;     // "level/set/name" of every found target
    std::set<std::string> unlocked;  // levels
    std::string problem;             // a file that does not parse, or is not what we write
};

OnDisk Read(const fs::path& data) {
    OnDisk d;
    for (const char* name :
         {"targets.data", "sessions.data", "achievements.data", "achievements-local.json"}) {
        const fs::path p = data / name;
        if (!fs::exists(p)) continue;
        const Json j = Json::parse(Slurp(p), nullptr, false);
        if (j.is_discarded()) {
            d.problem += std::string(name) + " does not parse: " + Slurp(p) + "\n";
            continue;
        }
        if (std::string(name) == "targets.data") {
            if (!j.contains("findableData") || !j["findableData"].is_array()) {
                d.problem += "targets.data without its list\n";
                continue;
            }
            for (const Json& t : j["findableData"])
                if (t.value("found", false))
                    d.found.insert(t.value("level", "") + "/" + t.value("setString", "") + "/" +
                                   t.value("name", ""));
        } else if (std::string(name) == "sessions.data") {
            if (!j.contains("levelSessions") || !j["levelSessions"].is_array()) {
                d.problem += "sessions.data without its list\n";
                continue;
            }
            for (const Json& s : j["levelSessions"])
                if (s.value("unlocked", false)) d.unlocked.insert(s.value("level", ""));
        }
    }
    return d;
}

int FoundIn(const OnDisk& d, const std::string& level) {
    int n = 0;
    for (const std::string& f : d.found)
        if (f.rfind(level + "/One/", 0) == 0) ++n;
    return n;
}

// Files in the data folder that are neither a save file nor a screenshot folder.
std::vector<std::string> Leftovers(const fs::path& data) {
    static const std::set<std::string> known = {"targets.data", "sessions.data",
                                                "achievements.data", "achievements-local.json"};
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(data)) {
        const std::string n = e.path().filename().string();
        if (!known.count(n)) out.push_back(n);
    }
    return out;
}

class KillTest : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "vl-kill-XXXXXX").string();
        dir_ = mkdtemp(tmpl.data());
        const fs::path content = dir_ / "content";
        fs::create_directories(content / "scenes");
        for (const auto& e : fs::directory_iterator(VL_CONTENT_DIR))
            if (e.path().filename() != "scenes")
                fs::create_symlink(e.path(), content / e.path().filename());
        for (const auto& e : fs::directory_iterator(fs::path(VL_CONTENT_DIR) / "scenes"))
            if (e.path().filename() != std::string(kLevel) + ".json")
                fs::create_symlink(e.path(), content / "scenes" / e.path().filename());
        fs::copy_file(fs::path(VL_SOURCE_DIR) / "tests/game/save/fixtures/KillLevel.json",
                      content / "scenes" / (std::string(kLevel) + ".json"));
        // Taps over the whole screen, every 40 pixels, find every target of the first level.
        std::ofstream script(dir_ / "taps.jsonl");
        double t = 1.0;  // past the opening fade
        for (int y = 20; y < 720; y += 40)
            for (int x = 20; x < 1280; x += 40) {
                script << "{\"t\":" << t << ",\"mouse\":\"down\",\"x\":" << x << ",\"y\":" << y
                       << "}\n";
                script << "{\"t\":" << t + 0.05 << ",\"mouse\":\"up\",\"x\":" << x << ",\"y\":" << y
                       << "}\n";
                t += 0.1;
            }
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir_);
    }

    fs::path Fresh(const std::string& name) {
        const fs::path data = dir_ / name;
        fs::remove_all(data);
        fs::create_directories(data);
        // The last run ended in the first level, so the game opens it at once.
        std::ofstream(data / "sessions.data")
            << R"({"lastLevelName":"JungleTutorial","lastLevelSet":"One","lastResetTime":0,)"
               R"("levelSessions":[]})";
        return data;
    }

    std::vector<std::string> Args(const fs::path& data, bool play) {
        std::vector<std::string> a = {
            "--headless",  "--content-dir", (dir_ / "content").string(), "--data-dir",
            data.string(), "--config-dir",  (dir_ / "config").string()};
        if (play) {
            a.push_back("--input");
            a.push_back((dir_ / "taps.jsonl").string());
        } else {
            a.push_back("--frames");
            a.push_back("5");
        }
        return a;
    }

    // Plays the level; with `killAfter` > 0, kills it `delayUs` after that many file events in
    // the data folder. `killed` says whether the kill ended it: a run can make fewer events
    // than the full one (the kernel merges like events that are not read yet) or end just
    // before the signal lands. Returns the number of events seen.
    int Play(const fs::path& data, int killAfter, int delayUs, bool& killed, std::string& log) {
        const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        EXPECT_GE(fd, 0);
        inotify_add_watch(fd, data.c_str(),
                          IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE);
        vl::testkit::ChildProcess game;
        EXPECT_TRUE(game.Start(VL_BINARY, Args(data, true), (dir_ / "play.log").string()));
        int events = 0;
        bool signalled = false;
        alignas(inotify_event) char buf[8192];
        const auto until = std::chrono::steady_clock::now() + 120s;
        while (std::chrono::steady_clock::now() < until && !signalled) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 5) > 0) {
                const ssize_t n = ::read(fd, buf, sizeof buf);
                for (ssize_t off = 0; off < n;) {
                    auto* e = reinterpret_cast<inotify_event*>(buf + off);
                    off += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                    if (++events == killAfter) {
                        if (delayUs > 0)
                            std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
                        game.Signal(SIGKILL);
                        signalled = true;
                        break;
                    }
                }
            } else if (game.Wait(0ms)) {
                break;
            }
        }
        EXPECT_TRUE(game.Wait(60s));
        killed = game.ExitCode() == -SIGKILL;
        if (!killed) {
            EXPECT_EQ(game.ExitCode(), 0) << game.Log();
        }
        ::close(fd);
        log = game.Log();
        return events;
    }

    // Starts the game on the folder and lets it settle: start-up repair, then the quit save.
    std::string Restart(const fs::path& data) {
        vl::testkit::ChildProcess game;
        EXPECT_TRUE(game.Start(VL_BINARY, Args(data, false), (dir_ / "restart.log").string()));
        EXPECT_TRUE(game.Wait(60s));
        EXPECT_EQ(game.ExitCode(), 0) << game.Log();
        return game.Log();
    }

    fs::path dir_;
};

TEST_P(KillTest, EveryKillLeavesFilesThatParseAndLosesNoFindAndNoUnlock) {
    // A full run first: how many file events a run makes, and what it saves in the end.
    const fs::path full = Fresh("full");
    bool killed = false;
    std::string log;
    const int total = Play(full, 0, 0, killed, log);
    const OnDisk done = Read(full);
    ASSERT_EQ(done.problem, "");
    ASSERT_EQ(FoundIn(done, kLevel), kLevelTargets) << "the taps no longer find every target";
    ASSERT_TRUE(done.unlocked.count(kNextLevel));
    ASSERT_GT(total, 20) << "too few saves to aim kills at";

    // VL_KILL_SEED repeats a run (each shard adds its number).
    const unsigned seed =
        (std::getenv("VL_KILL_SEED") ? unsigned(std::atoi(std::getenv("VL_KILL_SEED")))
                                     : unsigned(std::random_device{}())) +
        unsigned(GetParam());
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pickEvent(1, total);
    std::uniform_int_distribution<int> pickDelay(0, 400);
    const int unlockAt = game::Findable::GetUnlockAmountForTargetCount(kLevelTargets);
    int midSave = 0;
    for (int k = 0; k < kKillsPerShard; ++k) {
        int at = pickEvent(rng);
        const int delay = pickDelay(rng);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", kill " + std::to_string(k) +
                     " after file event " + std::to_string(at) + " of " + std::to_string(total) +
                     " + " + std::to_string(delay) + " us");
        fs::path data;
        // A run that ended before its kill is played again, aimed within the events it made.
        for (int attempt = 0; attempt < 5; ++attempt) {
            data = Fresh("run");
            const int seen = Play(data, at, delay, killed, log);
            if (killed) break;
            at = std::uniform_int_distribution<int>(1, std::max(1, seen - 1))(rng);
        }
        ASSERT_TRUE(killed) << "five runs ended before their kill\n" << log;

        const OnDisk atKill = Read(data);
        EXPECT_EQ(atKill.problem, "");
        if (!Leftovers(data).empty()) ++midSave;

        const std::string restartLog = Restart(data);
        const OnDisk after = Read(data);
        EXPECT_EQ(after.problem, "");
        for (const std::string& f : atKill.found)
            EXPECT_TRUE(after.found.count(f)) << "find lost: " << f << "\n" << restartLog;
        for (const std::string& u : atKill.unlocked)
            EXPECT_TRUE(after.unlocked.count(u)) << "unlock lost: " << u << "\n" << restartLog;
        if (FoundIn(after, kLevel) >= unlockAt) {
            EXPECT_TRUE(after.unlocked.count(kNextLevel))
                << FoundIn(after, kLevel) << " found and " << kNextLevel << " still locked\n"
                << Slurp(data / "sessions.data") << "\n"
                << restartLog;
        }
        // Nothing set aside as damaged, and no temporaries of killed saves left behind.
        EXPECT_EQ(Leftovers(data), std::vector<std::string>{}) << restartLog;
    }
    std::printf(
        "kill shard %d: seed %u, %d file events a run, %d of %d kills left a save "
        "half-done\n",
        GetParam(), seed, total, midSave, kKillsPerShard);
}

INSTANTIATE_TEST_SUITE_P(FiftyKills, KillTest, ::testing::Range(0, 5));

}  // namespace
