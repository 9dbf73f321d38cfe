// Soak: the first level played for an hour with taps all over the screen, by the real binary,
// headless and in a window under software GL. Reports resident memory over the hour and the
// number of log lines (a warning that repeats would show here). Not run in CI: a full run takes
// more than an hour. Run one with, e.g.
//   build/release/bench/bench_app --benchmark_filter=Soak
// VL_SOAK_MINUTES shortens the windowed run (the samples move with it) for a quick try.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/testkit/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct SoakFolder {
    fs::path dir;
    SoakFolder() {
        std::string tmpl = (fs::temp_directory_path() / "vl-soak-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        fs::create_directories(dir / "data");
        std::ofstream(dir / "data" / "sessions.data")
            << R"({"lastLevelName":"JungleTutorial","lastLevelSet":"One","lastResetTime":0,)"
               R"("levelSessions":[]})";
        // A tap every 0.1 s over a 40-pixel grid of the screen, over and over for the hour.
        std::ofstream script(dir / "taps.jsonl");
        double t = 1.0;
        while (t < 3600.0)
            for (int y = 20; y < 720 && t < 3600.0; y += 40)
                for (int x = 20; x < 1280 && t < 3600.0; x += 40) {
                    script << "{\"t\":" << t << ",\"mouse\":\"down\",\"x\":" << x << ",\"y\":" << y
                           << "}\n{\"t\":" << t + 0.05 << ",\"mouse\":\"up\",\"x\":" << x
                           << ",\"y\":" << y << "}\n";
                    t += 0.1;
                }
    }
    ~SoakFolder() { fs::remove_all(dir); }

    std::vector<std::string> Args(double seconds, bool headless) const {
        std::vector<std::string> a = {"--content-dir", VL_CONTENT_DIR,
                                      "--data-dir",    (dir / "data").string(),
                                      "--config-dir",  (dir / "config").string(),
                                      "--input",       (dir / "taps.jsonl").string(),
                                      "--seconds",     std::to_string(seconds)};
        if (headless) a.insert(a.begin(), "--headless");
        return a;
    }
};

long RssKb(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// Log lines, and how often the most repeated one came.
void CountLog(const std::string& log, benchmark::State& state) {
    std::map<std::string, int> seen;
    std::istringstream in(log);
    std::string line;
    long lines = 0;
    while (std::getline(in, line)) {
        if (line.rfind("INFO: ", 0) != 0 && line.rfind("WARNING: ", 0) != 0 &&
            line.rfind("ERROR: ", 0) != 0)
            continue;  // driver chatter, sanitizer summaries
        ++lines;
        ++seen[line];
    }
    int most = 0;
    for (auto& [text, n] : seen) most = std::max(most, n);
    state.counters["log_lines"] = double(lines);
    state.counters["most_repeated_line"] = double(most);
}

// Headless: an hour of game time runs much faster than an hour. Each run plays `minutes` of
// the level; the peak resident memory of each tells whether memory grows with play time.
void BM_SoakHeadless(benchmark::State& state) {
    const double minutes = double(state.range(0));
    SoakFolder folder;
    for (auto _ : state) {
        vl::testkit::ChildProcess game;
        if (!game.Start(VL_BINARY, folder.Args(minutes * 60, true),
                        (folder.dir / "log.txt").string())) {
            state.SkipWithError("cannot start the game");
            return;
        }
        rusage usage{};
        int status = 0;
        ::wait4(game.Pid(), &status, 0, &usage);
        game.Wait(0ms);
        state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
        CountLog(game.Log(), state);
    }
}
BENCHMARK(BM_SoakHeadless)->Arg(1)->Arg(10)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);

// In a window (SDL's offscreen driver: Mesa's software GL), at the real clock: resident memory
// sampled at 1, 10 and 60 minutes of one run.
void BM_SoakWindowed(benchmark::State& state) {
    double minutes = 60;
    if (const char* m = std::getenv("VL_SOAK_MINUTES")) minutes = std::atof(m);
    const double scale = minutes / 60.0;
    SoakFolder folder;
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    for (auto _ : state) {
        vl::testkit::ChildProcess game;
        if (!game.Start(VL_BINARY, folder.Args(minutes * 60 + 5, false),
                        (folder.dir / "log.txt").string())) {
            state.SkipWithError("cannot start the game");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        for (int at : {1, 10, 60}) {
            const auto when = start + std::chrono::duration<double>(at * 60.0 * scale);
            while (std::chrono::steady_clock::now() < when && !game.Wait(0ms))
                std::this_thread::sleep_for(100ms);
            state.counters["rss_MB_at_" + std::to_string(at) + "min"] =
                double(RssKb(game.Pid())) / 1024.0;
        }
        game.Wait(std::chrono::milliseconds(long(120'000 + minutes * 60'000)));
        CountLog(game.Log(), state);
    }
}
BENCHMARK(BM_SoakWindowed)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
