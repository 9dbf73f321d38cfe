// The settings panel in a real offscreen window (SDL's offscreen driver, Mesa's software GL),
// driven by scripted clicks: captured frames checked in pixels, in landscape and portrait.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

struct Click {
    double t;
    int x, y;
};

class SettingsWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "vl-settings-win-XXXXXX").string();
        dir_ = mkdtemp(tmpl.data());
    }
    void TearDown() override {
        Free();
        fs::remove_all(dir_);
    }
    void Free() {
        if (surface_) SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }
    // Runs Demo-Settings for `frames` frames of 1/60 s with the clicks and loads the last one.
    void Capture(int width, int height, int frames, const std::vector<Click>& clicks = {}) {
        Free();
        const fs::path script = dir_ / "clicks.jsonl";
        {
            std::ofstream s(script);
            for (const Click& c : clicks)
                s << R"({"t":)" << c.t << R"(,"mouse":"down","x":)" << c.x << R"(,"y":)" << c.y
                  << "}\n"
                  << R"({"t":)" << c.t + 0.05 << R"(,"mouse":"up","x":)" << c.x << R"(,"y":)" << c.y
                  << "}\n";
            // The pointer leaves the panel, so no control shows its hover highlight.
            if (!clicks.empty())
                s << R"({"t":)" << clicks.back().t + 0.1 << R"(,"mouse":"move","x":2,"y":2})"
                  << "\n";
        }
        const fs::path shot = dir_ / "shot.png";
        fs::remove(shot);
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        const std::string cmd =
            "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(VL_BINARY) +
            " --scene Demo-Settings --frames " + std::to_string(frames) +
            " --fixed-dt 0.0166667 --input " + script.string() + " --screen " + size +
            " --data-dir " + (dir_ / "data").string() + " --config-dir " +
            (dir_ / "config").string() + " --cache-dir " + (dir_ / "cache").string() +
            " --capture " + shot.string() + " 2>" + (dir_ / "err.txt").string();
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 1 && !fs::exists(shot))
            GTEST_SKIP() << "no GL context could be had on this machine";
        ASSERT_EQ(WEXITSTATUS(status), 0);
        SDL_Surface* loaded = IMG_Load(shot.string().c_str());
        ASSERT_NE(loaded, nullptr);
        surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(surface_, nullptr);
        ASSERT_EQ(surface_->w, width);
        ASSERT_EQ(surface_->h, height);
    }
    Rgb At(int x, int y) const {
        const Uint8* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return Rgb{p[0], p[1], p[2]};
    }
    // Near-white text pixels in a box, and the columns they span.
    struct Ink {
        int count = 0, left = 1 << 30, right = -1;
        int width() const { return right < left ? 0 : right - left + 1; }
    };
    Ink InkIn(int x0, int y0, int x1, int y1) const {
        Ink ink;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgb c = At(x, y);
                if (c.r > 200 && c.g > 200 && c.b > 200) {
                    ++ink.count;
                    ink.left = std::min(ink.left, x);
                    ink.right = std::max(ink.right, x);
                }
            }
        return ink;
    }
    std::string Prefs() const {
        std::ifstream f(dir_ / "config" / "prefs.json");
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    bool Done() const { return IsSkipped() || HasFatalFailure(); }

    fs::path dir_;
    SDL_Surface* surface_ = nullptr;
};

bool IsButtonBlue(Rgb c) {
    return c.b > 140 && c.b > c.r + 60 && c.g > c.r + 20;
}
bool IsPanel(Rgb c) {
    return c.r < 50 && c.g < 60 && c.b < 75 && c.b > c.r;
}

// Where the shipped layout puts things on a 1280x720 screen.
constexpr Click kChangeLanguage{0.8, 640, 351};
constexpr int kTitleTop = 45, kTitleBottom = 105;

TEST_F(SettingsWindow, PanelIsLaidOutInLandscapeAndInPortrait) {
    Capture(1280, 720, 60);
    if (Done()) return;
    EXPECT_TRUE(IsPanel(At(30, 30)));
    EXPECT_TRUE(IsButtonBlue(At(200, 279)));  // colour mode, first of the toggles' row
    EXPECT_TRUE(IsButtonBlue(At(1080, 279)));
    const Ink title = InkIn(400, kTitleTop, 880, kTitleBottom);
    EXPECT_GT(title.count, 400);
    EXPECT_NEAR((title.left + title.right) / 2, 640, 6);  // centred
    // The sliders side by side in one row.
    const Rgb volume = At(300, 194), brightness = At(600, 194);
    EXPECT_GT(volume.r, 200);
    EXPECT_GT(brightness.r, 200);

    Capture(800, 1280, 60);
    if (Done()) return;
    EXPECT_TRUE(IsPanel(At(20, 20)));
    // The sliders stacked: volume above brightness, both centred in the column.
    EXPECT_GT(At(400, 362).r, 200);
    EXPECT_GT(At(400, 452).r, 200);
    EXPECT_TRUE(IsPanel(At(400, 407)));
    // Two columns of toggles.
    EXPECT_TRUE(IsButtonBlue(At(150, 649)));
    EXPECT_TRUE(IsButtonBlue(At(650, 649)));
    EXPECT_TRUE(IsPanel(At(400, 649)));
}

TEST_F(SettingsWindow, ChoosingArabicOrJapaneseShowsTheirScriptAsAStartInThemWould) {
    struct Case {
        const char* code;
        int width, height;
        Click changeLanguage, language;
        int titleTop, titleBottom;
        int minWidth, maxWidth;  // of the title's ink
    };
    // "الإعدادات" is about as wide as "Settings"; "設定" is two square glyphs.
    const Case cases[] = {
        {"ar", 1280, 720, kChangeLanguage, {1.0, 640, 396}, kTitleTop, kTitleBottom, 120, 220},
        {"ja", 1280, 720, kChangeLanguage, {1.0, 640, 324}, kTitleTop, kTitleBottom, 70, 110},
        {"ar", 800, 1280, {0.8, 243, 794}, {1.0, 267, 821}, 225, 300, 120, 220},
        {"ja", 800, 1280, {0.8, 243, 794}, {1.0, 532, 677}, 225, 300, 70, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.width));
        fs::remove_all(dir_ / "config");  // English
        Capture(c.width, c.height, 80);
        if (Done()) return;
        const Ink english = InkIn(0, c.titleTop, c.width, c.titleBottom);

        Capture(c.width, c.height, 80, {c.changeLanguage, c.language});
        if (Done()) return;
        EXPECT_NE(Prefs().find(std::string("\"Localization.Language\": \"") + c.code + "\""),
                  std::string::npos)
            << Prefs();
        const Ink title = InkIn(0, c.titleTop, c.width, c.titleBottom);
        EXPECT_GT(title.count, 200);
        EXPECT_GE(title.width(), c.minWidth);
        EXPECT_LE(title.width(), c.maxWidth);
        EXPECT_NEAR((title.left + title.right) / 2, c.width / 2, 8);
        EXPECT_NE(title.count, english.count);
        // The same frame as a run that starts in that language.
        std::vector<Rgb> switched;
        for (int y = 0; y < c.height; y += 7)
            for (int x = 0; x < c.width; x += 5) switched.push_back(At(x, y));
        Capture(c.width, c.height, 80);
        if (Done()) return;
        int differing = 0;
        size_t i = 0;
        for (int y = 0; y < c.height; y += 7)
            for (int x = 0; x < c.width; x += 5, ++i) {
                const Rgb a = switched[i], b = At(x, y);
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30)
                    ++differing;
            }
        EXPECT_LT(differing, 20);
    }
}

TEST_F(SettingsWindow, VolumeAndColourModeChangeAtOnce) {
    Capture(1280, 720, 60);
    if (Done()) return;
    const Rgb fillBefore = At(400, 194);
    const Rgb backgroundBefore = At(30, 30);
    ASSERT_GT(fillBefore.r, 200);
    // A click near the volume slider's left end, then the colour mode button.
    Capture(1280, 720, 70, {{0.6, 240, 194}, {0.8, 327, 279}});
    if (Done()) return;
    EXPECT_LT(At(400, 194).r, 80) << "the fill has shrunk to the handle";
    const std::string prefs = Prefs();
    EXPECT_NE(prefs.find("\"masterVolume\": 0.0"), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("\"PostProcessingEffect\": \"flux\""), std::string::npos) << prefs;
    // The warm tint of the flux mode: blue falls most.
    const Rgb background = At(30, 30);
    EXPECT_LT(background.b, backgroundBefore.b - 8);
    EXPECT_LE(background.r, backgroundBefore.r);
}

TEST_F(SettingsWindow, ResetAsksFirstThenLoadsTheLevelAgain) {
    const Click reset{0.8, 327, 424}, yes{1.0, 527, 410};
    Capture(1280, 720, 58, {reset});
    if (Done()) return;
    // The question over a darkened panel, with its two answers.
    const Rgb yesButton = At(527, 410);
    EXPECT_GT(yesButton.r, 140);
    EXPECT_LT(yesButton.g, 90);
    EXPECT_TRUE(IsButtonBlue(At(752, 410)));
    EXPECT_GT(InkIn(420, 290, 860, 345).count, 300);
    // Yes: the screen covers while the level loads again ...
    Capture(1280, 720, 75, {reset, yes});
    if (Done()) return;
    const Rgb covered = At(640, 360);
    EXPECT_GT(covered.r + covered.g + covered.b, 600);
    // ... and opens on the settings without the question.
    Capture(1280, 720, 140, {reset, yes});
    if (Done()) return;
    EXPECT_TRUE(IsPanel(At(527, 410)));
    EXPECT_TRUE(IsButtonBlue(At(200, 279)));
}

}  // namespace
