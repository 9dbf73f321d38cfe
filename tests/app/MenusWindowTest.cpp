// The menus in a real offscreen window, landscape and portrait, checked in pixels: a new
// player's level selection with its seven themes and level states, a tap on an open level
// that plays it, and a tap on a maker in the credits that opens their circle.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

class MenusWindow : public ::testing::Test {
  protected:
    void TearDown() override {
        if (surface_) SDL_FreeSurface(surface_);
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    // Runs the game from its start (or a scene) in an offscreen window of that size, with
    // an input script of these lines, and loads the last frame.
    void Run(int w, int h, int frames, const std::string& script, const std::string& scene = "") {
        std::string tmpl =
            (fs::temp_directory_path() / ("vl-menus-" + std::to_string(getpid()) + "-XXXXXX"))
                .string();
        dir_ = mkdtemp(tmpl.data());
        const fs::path shot = dir_ / "shot.png";
        std::ofstream(dir_ / "input.jsonl") << script;
        const std::string cmd =
            "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(VL_BINARY) +
            (scene.empty() ? "" : " --scene " + scene) + " --seed 3 --frames " +
            std::to_string(frames) + " --fixed-dt 0.016666666666666666 --screen " +
            std::to_string(w) + "x" + std::to_string(h) + " --input " +
            (dir_ / "input.jsonl").string() + " --data-dir " + (dir_ / "data").string() +
            " --config-dir " + (dir_ / "config").string() + " --cache-dir " +
            (dir_ / "cache").string() + " --capture " + shot.string() + " 2>" +
            (dir_ / "err.txt").string();
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 1 && !fs::exists(shot))
            GTEST_SKIP() << "no GL context could be had on this machine";
        ASSERT_EQ(WEXITSTATUS(status), 0);
        SDL_Surface* loaded = IMG_Load(shot.string().c_str());
        ASSERT_NE(loaded, nullptr);
        surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_EQ(surface_->w, w);
        ASSERT_EQ(surface_->h, h);
    }
    Rgb At(int x, int y) const {
        const Uint8* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return Rgb{p[0], p[1], p[2]};
    }
    static bool Near(Rgb a, Rgb b, int tolerance = 12) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }
    // Pixels of about that colour in the rectangle.
    int Count(Rgb c, int x0, int y0, int x1, int y1) const {
        x0 = std::max(x0, 0), y0 = std::max(y0, 0);
        x1 = std::min(x1, surface_->w), y1 = std::min(y1, surface_->h);
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += Near(At(x, y), c);
        return n;
    }
    std::string Log() const {
        std::ifstream f(dir_ / "err.txt");
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    static std::string Tap(int x, int y) {
        const std::string at =
            R"(,"x":)" + std::to_string(x) + R"(,"y":)" + std::to_string(y) + "}\n";
        return R"({"t":1.5,"touch":"began","id":0)" + at + R"({"t":1.6,"touch":"ended","id":0)" +
               at;
    }

    struct Point {
        int x, y;
    };
    // A first start: the first theme's card, its first level's dot open and the second's
    // locked, on the menu's sky, with nothing to warn about.
    void NewPlayer(int w, int h, Point card, Point open, Point locked) {
        Run(w, h, 60, "");
        if (IsSkipped() || HasFatalFailure()) return;
        EXPECT_TRUE(Near(At(card.x, card.y), kCard));
        EXPECT_TRUE(Near(At(open.x, open.y), kAvailable));
        EXPECT_TRUE(Near(At(locked.x, locked.y), kLocked));
        EXPECT_TRUE(Near(At(10, 10), kSky));
        EXPECT_EQ(Log().find("WARNING"), std::string::npos) << Log();
    }
    // Taps a maker's place (x, y) in the credits and finds the white ring round them, and
    // below it the name and the role.
    void CreditsTap(int w, int h, int x, int y) {
        Run(w, h, 150, Tap(x, y), "Menu-Credits");
        if (IsSkipped() || HasFatalFailure()) return;
        EXPECT_GT(Count({255, 255, 255}, x - 20, y - 200, x + 20, y - 80), 40);
        EXPECT_GT(Count(kInk, x - 220, y + 80, x + 220, y + 260), 2000);
        EXPECT_GT(Count(kYellow, x - 220, y + 80, x + 220, y + 300), 2000);
    }

    static constexpr Rgb kSky{159, 211, 242};
    static constexpr Rgb kCard{253, 246, 227};
    static constexpr Rgb kAvailable{47, 143, 216};
    static constexpr Rgb kLocked{93, 102, 112};
    static constexpr Rgb kInk{36, 71, 107};
    static constexpr Rgb kYellow{255, 216, 74};  // hover frames and the role boxes
    fs::path dir_;
    SDL_Surface* surface_ = nullptr;
};

TEST_F(MenusWindow, ANewPlayerSeesTheThemesWithTheFirstLevelOpenInLandscape) {
    NewPlayer(1280, 720, {640, 300}, {296, 425}, {497, 425});
}

TEST_F(MenusWindow, ANewPlayerSeesTheThemesWithTheFirstLevelOpenInPortrait) {
    NewPlayer(800, 1280, {400, 470}, {262, 638}, {460, 638});
}

// The pointer over a level button lights its frame: far more than the 10 % luminance change
// a hover must show.
TEST_F(MenusWindow, HoveringALevelLightsItsFrame) {
    auto luminance = [](Rgb c) { return (0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b) / 255; };
    Run(1280, 720, 80, "");
    if (IsSkipped() || HasFatalFailure()) return;
    const Rgb idle = At(145, 380);
    EXPECT_TRUE(Near(idle, kInk));
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
    fs::remove_all(dir_);
    Run(1280, 720, 80,
        R"({"t":1.0,"mouse":"move","x":236,"y":380})"
        "\n");
    if (IsSkipped() || HasFatalFailure()) return;
    const Rgb hovered = At(145, 380);
    EXPECT_TRUE(Near(hovered, kYellow)) << hovered.r << "," << hovered.g << "," << hovered.b;
    EXPECT_GT(luminance(hovered) - luminance(idle), 0.10);
}

TEST_F(MenusWindow, TappingTheOpenLevelPlaysIt) {
    Run(1280, 720, 170, Tap(236, 380));
    if (IsSkipped() || HasFatalFailure()) return;
    // The level's drawing fills the window: no menu sky or theme card is left.
    EXPECT_LT(Count(kSky, 0, 0, 1280, 720), 1280 * 720 / 50);
    EXPECT_FALSE(Near(At(640, 300), kCard));
    EXPECT_EQ(Log().find("no operation"), std::string::npos) << Log();
}

// One run of the binary per test: each takes a while under the sanitizers and software GL.
TEST_F(MenusWindow, TappingAMakerInTheCreditsOpensTheirCircleInLandscape) {
    CreditsTap(1280, 720, 527, 530);
}

TEST_F(MenusWindow, TappingAMakerInTheCreditsOpensTheirCircleInPortrait) {
    CreditsTap(800, 1280, 293, 572);
}

TEST_F(MenusWindow, TheCreditsShowNoCircleWithoutATap) {
    Run(1280, 720, 150, "", "Menu-Credits");
    if (IsSkipped() || HasFatalFailure()) return;
    EXPECT_EQ(Count(kYellow, 0, 0, 1280, 720), 0);
}

}  // namespace
