/*
 * Turns the command line into an Options value and holds the help text. ParseOptions walks the
 * arguments once, from left to right; numbers go through two strict converters that refuse
 * anything but a complete number. Nothing is acted on here: RunApp reads the filled struct
 * afterwards, and on a false answer prints the message followed by the usage text. Optional fields
 * stay empty when their option is absent, so the caller can tell "not given" from zero.
 */
#include "app/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/platform/Screen.h"

namespace vl {

namespace {
// The whole text must be a decimal number: "12" passes, while "12x" stops at the x and fails, as
// does an empty string. v may be written even when the answer is false, so use it only after true.
bool ToLong(const std::string& s, long& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old error would make a good number
    // fail.
    errno = 0;
    v = std::strtol(s.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}
bool ToDouble(const std::string& s, double& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtod(s.c_str(), &end);
    // strtod also reads "inf" and "nan" as numbers; isfinite turns them away, so the range checks
    // in ParseOptions never meet a NaN, which would slip through every comparison.
    return errno == 0 && end && *end == '\0' && std::isfinite(v);
}
}  // namespace

std::string Usage() {
    return "usage: vorrelund [options]\n"
           "  --headless            run without a window (no GPU, recording audio sink)\n"
           "  --scene NAME          open this scene of the scene list instead of the opening one\n"
           "  --frames N            stop after N frames\n"
           "  --seconds S           stop after S seconds of game time\n"
           "  --fixed-dt S          fixed time step in seconds (headless default 1/60)\n"
           "  --input FILE          play an input script (JSON lines)\n"
           "  --data-dir DIR        persistent data folder (saves, screenshots)\n"
           "  --config-dir DIR      preference store folder\n"
           "  --cache-dir DIR       cache folder (rasterised art; safe to delete)\n"
           "  --content-dir DIR     content folder with its own scenes.json\n"
           "  --log FILE            also write log lines to FILE\n"
           "  --seed N              seed of the random source\n"
           "  --screen WxH          screen size in pixels (headless) or window size\n"
           "  --dpi N               screen density\n"
           "  --platform NAME       behave as that platform (linux, android, ios, tvos, ...)\n"
           "  --touch / --no-touch  whether the screen supports touch\n"
           "  --fullscreen          start in fullscreen\n"
           "  --capture FILE        write the last frame to a PNG (needs a window)\n"
           "  --list-types          print the registered types, their fields and operations as\n"
           "                        JSON, then stop (used by content/check_content.py)\n"
           "  --version             print the version\n"
           "  --help                this text\n";
}

// Fills o as it goes, so after a failure it holds whatever came before the bad argument. When an
// option is repeated, the last one wins.
bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value and moves i past it, so the loop does not read it
        // as an option. It is taken whatever it looks like: "--scene --headless" asks for a scene
        // called "--headless" and leaves headless off.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad argument further along still ends in an error
            // instead of the help text.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--touch") {
            o.touch = true;
        } else if (a == "--no-touch") {
            o.touch = false;
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--frames") {
            long n;
            if (!value(v)) return false;
            if (!ToLong(v, n) || n < 0) {
                error = "--frames needs a whole number of 0 or more, not " + v;
                return false;
            }
            // Zero is a real limit, not "no limit": the frame loop then stops before its first
            // step.
            o.frames = n;
        } else if (a == "--seconds" || a == "--fixed-dt") {
            double d;
            if (!value(v)) return false;
            // Zero is allowed for --seconds, where the loop still runs one frame because it tests
            // the time limit only after the first. A fixed step of zero would never advance game
            // time, so --fixed-dt must be above 0.
            if (!ToDouble(v, d) || d < 0 || (a == "--fixed-dt" && (d <= 0 || d > 1))) {
                error = a + " needs a number of seconds" +
                        (a == "--fixed-dt" ? std::string(" above 0 and at most 1") : "") +
                        ", not " + v;
                return false;
            }
            (a == "--seconds" ? o.seconds : o.fixedDt) = d;
        } else if (a == "--input") {
            if (!value(o.inputScript)) return false;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--config-dir") {
            if (!value(o.configDir)) return false;
        } else if (a == "--cache-dir") {
            if (!value(o.cacheDir)) return false;
        } else if (a == "--content-dir") {
            if (!value(o.contentDir)) return false;
        } else if (a == "--log") {
            if (!value(o.logFile)) return false;
        } else if (a == "--seed") {
            long n;
            if (!value(v)) return false;
            if (!ToLong(v, n) || n < 0) {
                error = "--seed needs a whole number of 0 or more, not " + v;
                return false;
            }
            // The cast cannot wrap, since negative numbers were refused above; the largest seed is
            // therefore the largest long.
            o.seed = static_cast<unsigned long long>(n);
        } else if (a == "--screen") {
            if (!value(v)) return false;
            if (!Screen::ParseSize(v, o.screenWidth, o.screenHeight)) {
                error = "--screen needs WIDTHxHEIGHT, not " + v;
                return false;
            }
            // Lets the window tell a size asked for here from the defaults, which give way to the
            // size saved in the preferences.
            o.screenGiven = true;
        } else if (a == "--dpi") {
            double d;
            if (!value(v)) return false;
            if (!ToDouble(v, d)) {
                error = "--dpi needs a number, not " + v;
                return false;
            }
            o.dpi = static_cast<float>(d);  // nonsense values are sanitised by the screen
        } else if (a == "--list-types") {
            o.listTypes = true;
        } else if (a == "--capture") {
            if (!value(o.capture)) return false;
        } else if (a == "--platform") {
            if (!value(o.platform)) return false;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

}  // namespace vl
