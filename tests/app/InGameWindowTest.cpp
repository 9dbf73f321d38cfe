// The first level played in a real window (SDL's offscreen driver) with its interface: the
// strip with every target, a find and its found mark, the progress count, the popups, the way
// on to the next level, and Escape's options leading back to the level selection, checked in
// the captured pixels at a desktop, a 4K and a portrait phone size.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

const char* const kTargets[] = {"Parrot", "Monkey", "Toucan", "Owl",
                                "Snake",  "Frog",   "Beetle", "Lily"};

struct Size {
    int w, h;
};
const Size kSizes[] = {{1280, 720}, {3840, 2160}, {800, 1280}};

class InGameWindow : public ::testing::TestWithParam<Size> {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "vl-ingame-XXXXXX").string();
        dir_ = mkdtemp(tmpl.data());
    }
    void TearDown() override {
        if (surface_) SDL_FreeSurface(surface_);
        if (!HasFailure()) fs::remove_all(dir_);
    }

    // The last run ended in the first level, with these targets found and the camera at
    // (x, y) with this orthographic size, so the game opens the level there at once.
    void Seed(const std::vector<std::string>& found, float x, float y, float size) {
        fs::remove_all(dir_ / "data");
        fs::create_directories(dir_ / "data");
        std::ostringstream targets;
        targets << R"({"findableData":[)";
        for (size_t i = 0; i < std::size(kTargets); ++i) {
            bool f = false;
            for (const std::string& n : found) f = f || n == kTargets[i];
            targets << (i ? "," : "") << R"({"level":"JungleTutorial","setString":"One","name":")"
                    << kTargets[i] << R"(","found":)" << (f ? "true" : "false") << "}";
        }
        targets << "]}";
        std::ofstream(dir_ / "data" / "targets.data") << targets.str();
        std::ofstream(dir_ / "data" / "sessions.data")
            << R"({"lastLevelName":"JungleTutorial","lastLevelSet":"One","lastResetTime":0,)"
               R"("levelSessions":[{"level":"JungleTutorial","unlocked":true,"visited":true,)"
               R"("cameraPosition":{"x":)"
            << x << R"(,"y":)" << y << R"(,"z":-10},"cameraOrthographicSize":)" << size << "}]}";
    }

    // Plays for `seconds` with the input script (lines of JSON), then captures the frame.
    void Run(const std::string& script, double seconds) {
        const Size s = GetParam();
        const fs::path input = dir_ / "input.jsonl";
        std::ofstream(input) << script;
        const fs::path shot = dir_ / "shot.png";
        fs::remove(shot);
        const std::string cmd =
            "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(VL_BINARY) +
            " --seconds " + std::to_string(seconds) + " --fixed-dt 0.0166667 --input " +
            input.string() + " --screen " + std::to_string(s.w) + "x" + std::to_string(s.h) +
            // The portrait screen is a phone's: 7.5 inches across.
            (s.h > s.w ? " --dpi 200" : "") + " --data-dir " + (dir_ / "data").string() +
            " --config-dir " + (dir_ / "config").string() + " --cache-dir " +
            (dir_ / "cache").string() + " --capture " + shot.string() + " 2>" +
            (dir_ / "err.txt").string();
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 1 && !fs::exists(shot))
            GTEST_SKIP() << "no GL context could be had on this machine";
        ASSERT_EQ(WEXITSTATUS(status), 0) << Log();
        ASSERT_TRUE(fs::exists(shot)) << Log();
        if (surface_) SDL_FreeSurface(surface_);
        SDL_Surface* loaded = IMG_Load(shot.string().c_str());
        ASSERT_NE(loaded, nullptr);
        surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(surface_, nullptr);
        ASSERT_EQ(surface_->w, s.w);
        ASSERT_EQ(surface_->h, s.h);
        if (const char* keep = std::getenv("VL_KEEP_SHOTS")) {
            const std::string name =
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(++shots_) + ".png";
            std::string clean;
            for (char c : name) clean += (c == '/' ? '_' : c);
            fs::copy_file(shot, fs::path(keep) / clean, fs::copy_options::overwrite_existing);
        }
    }
    std::string Log() const {
        std::ifstream f(dir_ / "err.txt");
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    Rgb At(int x, int y) const {
        const Uint8* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return Rgb{p[0], p[1], p[2]};
    }
    // A tap at screen pixels (x, y) at time t.
    static std::string Tap(double t, int x, int y) {
        std::ostringstream s;
        s << R"({"t":)" << t << R"(,"mouse":"down","x":)" << x << R"(,"y":)" << y << "}\n"
          << R"({"t":)" << t + 0.05 << R"(,"mouse":"up","x":)" << x << R"(,"y":)" << y << "}\n";
        return s.str();
    }
    static std::string Key(double t, const char* name) {
        std::ostringstream s;
        s << R"({"t":)" << t << R"(,"key":"down","name":")" << name << "\"}\n"
          << R"({"t":)" << t + 0.05 << R"(,"key":"up","name":")" << name << "\"}\n";
        return s.str();
    }

    static bool Near(Rgb p, Rgb q, int tolerance) {
        return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance &&
               std::abs(p.b - q.b) <= tolerance;
    }
    // Pixels in the box around (cx, cy) (half sizes hw, hh) that pass `test`.
    template <class Test>
    int Count(int cx, int cy, int hw, int hh, Test test) const {
        int n = 0;
        for (int y = std::max(0, cy - hh); y < std::min(surface_->h, cy + hh); ++y)
            for (int x = std::max(0, cx - hw); x < std::min(surface_->w, cx + hw); ++x)
                n += test(At(x, y)) ? 1 : 0;
        return n;
    }
    // Screen pixels per canvas unit, from the strip's height: 200 units up to its brown top
    // edge, the lowest row that is brown across most of the screen.
    float Scale() const {
        for (int y = surface_->h - 1; y > surface_->h / 2; --y) {
            int brown = 0;
            for (int x = 0; x < surface_->w; ++x) brown += Near(At(x, y), kEdge, 30) ? 1 : 0;
            if (brown < surface_->w * 6 / 10) continue;
            int top = y;
            while (top > 0 && Near(At(surface_->w / 2, top - 1), kEdge, 30)) --top;
            return static_cast<float>(surface_->h - top) / 200.0f;
        }
        return 0;
    }
    // Where the tapped target (the water lily) stands on screen under the seeded camera.
    int TapX() const { return GetParam().w / 2; }
    int TapY() const { return GetParam().h / 2 + static_cast<int>(0.8f * GetParam().h / 6.0f); }

    static constexpr Rgb kEdge{107, 74, 43};
    static constexpr Rgb kStrip{255, 248, 232};
    fs::path dir_;
    SDL_Surface* surface_ = nullptr;
    int shots_ = 0;
};

// A bright gold like the found circle's ring.
bool Gold(Rgb p) {
    return p.r > 200 && p.g > 140 && p.g < 220 && p.b < 90;
}
// The green of a found mark's disc.
bool MarkGreen(Rgb p) {
    return p.g > 140 && p.r < 120 && p.b < 140 && p.g > p.r + 40;
}
bool Dark(Rgb p) {
    return p.r < 90 && p.g < 80 && p.b < 70;
}
bool Cream(Rgb p) {
    return p.r > 235 && p.g > 225 && p.b > 200 && p.b < 245;
}

// Every target has its living copy in the strip; a find opens its circle with the name plate
// and marks its entry; the fifth find of eight brings the popup.
TEST_P(InGameWindow, StripShowsEveryTargetAndTheUnlockingFindItsCircleMarkAndPopup) {
    Seed({"Parrot", "Monkey", "Toucan", "Owl"}, -1.5f, -2.5f, 3);
    Run("", 1.5);
    if (IsSkipped() || HasFatalFailure()) return;
    const float s = Scale();
    ASSERT_GT(s, 0.1f) << "no strip found";
    const int entry = static_cast<int>(200 * s), stripY = GetParam().h - static_cast<int>(100 * s);
    // Arrived on Snake, the first target still to find: the eight entries stand side by side.
    // (A portrait phone shows the ones that fit; the rest are a swipe away.)
    int shown = 0;
    for (int i = 0; i < 8; ++i) {
        const int cx = GetParam().w / 2 + (i - 4) * entry;
        if (cx - entry / 2 < 0 || cx + entry / 2 > GetParam().w) continue;
        ++shown;
        const int drawn = Count(cx, stripY, entry * 2 / 5, entry * 2 / 5,
                                [](Rgb p) { return !Near(p, kStrip, 40); });
        EXPECT_GT(drawn, entry * entry / 40) << kTargets[i] << "'s copy in the strip";
    }
    EXPECT_GE(shown, GetParam().w > GetParam().h ? 8 : 5);
    const int markX = GetParam().w / 2 + entry / 3, markY = GetParam().h - static_cast<int>(40 * s);
    const int hw = entry / 5;
    EXPECT_LT(Count(markX, markY, hw, hw, MarkGreen), hw * hw / 2) << "Snake is not found yet";

    // The fourth find (not yet the unlocking one, so no popup rises over the strip).
    const std::string tap = Tap(1.6, TapX(), TapY());
    Seed({"Parrot", "Monkey", "Toucan"}, -1.5f, -2.5f, 3);
    Run(tap, 4.0);  // the circle checked: its check mark and the entry's mark are in
    if (IsSkipped() || HasFatalFailure()) return;
    const int r = GetParam().h / 12;
    EXPECT_GT(Count(TapX(), TapY() - r / 2, r * 2, r * 2, Gold), r * 2)
        << "the found circle's ring";
    EXPECT_GT(Count(TapX(), TapY() + r / 2, r * 2, r, Dark), r / 2) << "the name on its plate";
    // The strip moved to Lily's entry in the middle, which now carries the mark.
    EXPECT_GT(Count(markX, markY, hw, hw, MarkGreen), hw * hw / 3) << "Lily's found mark";

    // The fifth find unlocks the next level: the popup arrives.
    Seed({"Parrot", "Monkey", "Toucan", "Owl"}, -1.5f, -2.5f, 3);
    Run(tap, 4.5);
    if (IsSkipped() || HasFatalFailure()) return;
    const int cx = GetParam().w / 2, headerY = GetParam().h / 2 - static_cast<int>(380 * s);
    EXPECT_GT(Count(cx, headerY, static_cast<int>(300 * s), static_cast<int>(60 * s), Dark),
              static_cast<int>(200 * s))
        << "the popup's heading";
    EXPECT_GT(
        Count(cx, GetParam().h / 2, static_cast<int>(600 * s), static_cast<int>(300 * s), Cream),
        static_cast<int>(20000 * s * s))
        << "the popup's paper";
}

// The last target completes the level: the popup comes again; its "next level" button leads on
// to the next level (the session file names it as the last one played).
// The longer flows run at the desktop and the phone size (a 4K window takes a minute and a
// half a run in the test build).
class InGameWindowFlow : public InGameWindow {};

TEST_P(InGameWindowFlow, LastFindBringsThePopupAndItsNextLevelButtonLeadsOn) {
    const std::vector<std::string> seven = {"Parrot", "Monkey", "Toucan", "Owl",
                                            "Snake",  "Frog",   "Beetle"};
    Seed(seven, -1.5f, -2.5f, 3);
    const int w = GetParam().w, h = GetParam().h;
    std::string script = Tap(1.6, TapX(), TapY());
    Run(script, 4.5);
    if (IsSkipped() || HasFatalFailure()) return;
    const float s = Scale();
    ASSERT_GT(s, 0.1f);
    const int headerY = h / 2 - static_cast<int>(380 * s);
    EXPECT_GT(Count(w / 2, headerY, static_cast<int>(300 * s), static_cast<int>(60 * s), Dark),
              static_cast<int>(200 * s))
        << "the popup's heading after the last find";
    // Its right-hand button goes to the next level.
    script += Tap(4.6, w / 2 + static_cast<int>(278 * s), h / 2 + static_cast<int>(378 * s));
    Seed(seven, -1.5f, -2.5f, 3);
    Run(script, 6.5);
    if (IsSkipped() || HasFatalFailure()) return;
    std::ifstream f(dir_ / "data" / "sessions.data");
    std::stringstream text;
    text << f.rdbuf();
    EXPECT_NE(text.str().find(R"("lastLevelName":"Jungle")"), std::string::npos) << text.str();
}

// Escape closes the hint, a second Escape opens the options page; its level-selection button
// leads there once the strip has left.
TEST_P(InGameWindowFlow, EscapeOpensTheOptionsAndTheyLeadBackToTheLevelSelection) {
    Seed({}, -1.5f, -2.5f, 3);
    const int w = GetParam().w, h = GetParam().h;
    std::string script = Key(1.5, "Escape") + Key(1.8, "Escape");
    Run(script, 2.4);
    if (IsSkipped() || HasFatalFailure()) return;
    const float s = Scale();
    ASSERT_GT(s, 0.1f);
    // Three wide buttons stand above the strip, each a cream face in a brown frame.
    for (const int units : {650, 550, 450}) {
        const int y = h - static_cast<int>(units * s);
        EXPECT_GT(Count(w / 2, y, static_cast<int>(150 * s), static_cast<int>(20 * s), Cream),
                  static_cast<int>(2000 * s * s))
            << "an options button at " << units << " units";
    }
    script += Tap(2.5, w / 2, h - static_cast<int>(550 * s));
    Seed({}, -1.5f, -2.5f, 3);
    Run(script, 4.5);
    if (IsSkipped() || HasFatalFailure()) return;
    std::ifstream f(dir_ / "data" / "sessions.data");
    std::stringstream text;
    text << f.rdbuf();
    EXPECT_NE(text.str().find(R"("lastLevelName":"Menu-LevelSelection")"), std::string::npos)
        << text.str();
}

std::string SizeName(const ::testing::TestParamInfo<Size>& i) {
    return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
}
INSTANTIATE_TEST_SUITE_P(Sizes, InGameWindow, ::testing::ValuesIn(kSizes), SizeName);
INSTANTIATE_TEST_SUITE_P(Sizes, InGameWindowFlow,
                         ::testing::Values(Size{1280, 720}, Size{800, 1280}), SizeName);

}  // namespace
