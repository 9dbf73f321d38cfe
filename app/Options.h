#pragma once
// Command-line options of the game binary.
#include <optional>
#include <string>
#include <vector>

namespace vl {

struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    std::string scene;  // empty: the scene list's opening scene
    std::optional<long> frames;
    std::optional<double> seconds;
    std::optional<double> fixedDt;  // headless always steps; default 1/60
    std::string inputScript;
    std::string dataDir;
    std::string configDir;
    std::string cacheDir;
    std::string contentDir;
    // Not an option: the game's own content, found at start; engine assets that an outside
    // content folder lacks come from here.
    std::string gameContentDir;
    std::string logFile;
    std::optional<unsigned long long> seed;
    bool screenGiven = false;
    int screenWidth = 1280;
    int screenHeight = 720;
    std::optional<float> dpi;
    std::string platform;  // pretend to be another platform (tests of its branches)
    std::optional<bool> touch;
    bool fullscreen = false;
    std::string capture;     // PNG of the last frame (windowed runs)
    bool listTypes = false;  // print the registered types as JSON and stop (content checker)
};

// False with a message for bad arguments.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
std::string Usage();

}  // namespace vl
