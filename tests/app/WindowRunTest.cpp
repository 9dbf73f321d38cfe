// The game binary in a real window under SDL's offscreen driver (Mesa's software GL, no
// display): captured frames checked in pixels.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The surface is RGBA32 (converted once after loading).
Rgb PixelAt(SDL_Surface* s, int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return Rgb{p[0], p[1], p[2]};
}

class WindowRun : public ::testing::Test {
  protected:
    void TearDown() override {
        if (surface_) SDL_FreeSurface(surface_);
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    // Runs a scene for three frames in an offscreen window and loads the captured frame.
    void Capture(const std::string& scene, const std::string& extra = "") {
        std::string tmpl = (fs::temp_directory_path() / "vl-win-XXXXXX").string();
        dir_ = mkdtemp(tmpl.data());
        const fs::path shot = dir_ / "shot.png";
        const std::string cmd =
            "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(VL_BINARY) +
            " --scene " + scene + (extra.empty() ? " --frames 3" : extra) +
            " --screen 1280x720 --data-dir " + (dir_ / "data").string() + " --config-dir " +
            (dir_ / "config").string() + " --cache-dir " + (dir_ / "cache").string() +
            " --capture " + shot.string() + " 2>" + (dir_ / "err.txt").string();
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        // Exit 1 with no picture: this machine has no GL at all (the window could not open).
        if (WEXITSTATUS(status) == 1 && !fs::exists(shot))
            GTEST_SKIP() << "no GL context could be had on this machine";
        ASSERT_EQ(WEXITSTATUS(status), 0);
        ASSERT_TRUE(fs::exists(shot));
        SDL_Surface* loaded = IMG_Load(shot.string().c_str());
        ASSERT_NE(loaded, nullptr);
        surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(surface_, nullptr);
        ASSERT_EQ(surface_->w, 1280);
        ASSERT_EQ(surface_->h, 720);
    }
    fs::path dir_;
    SDL_Surface* surface_ = nullptr;
};

TEST_F(WindowRun, DemoDrawingRendersItsLayersInOrder) {
    Capture("Demo-Drawing");
    if (IsSkipped() || HasFatalFailure()) return;
    const Rgb sky = PixelAt(surface_, 10, 10);
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(sky.b, 150);
    // A flower on the foreground layer stands in front of the background hills.
    const Rgb flower = PixelAt(surface_, 485, 562);
    EXPECT_GT(flower.r, 180);
    EXPECT_LT(flower.g, 150);
    // The bird's layer draws over the trees of the default layer.
    const Rgb bird = PixelAt(surface_, 322, 268);
    EXPECT_GT(bird.r, 180);
    EXPECT_LT(bird.g, 100);
    // Inside the cart's sorting group the rock (order 2) covers the barrel (order 1).
    const Rgb rock = PixelAt(surface_, 690, 555);
    EXPECT_NEAR(rock.r, rock.g, 20);
    EXPECT_NEAR(rock.g, rock.b, 20);
}

TEST_F(WindowRun, DemoScrollMasksItsListAndDrawsVectorArt) {
    Capture("Demo-Scroll");
    if (IsSkipped() || HasFatalFailure()) return;
    // The list's viewport ends at y 640 (900 canvas units tall at 0.625 pixels a unit, centred):
    // items go on below it but are masked away, so the sky shows there.
    const Rgb inside = PixelAt(surface_, 1100, 625);
    EXPECT_GT(inside.r, 200) << "a light item inside the viewport";
    for (const int y : {645, 680, 700, 715}) {  // (the position bar lies at 654..669)
        const Rgb below = PixelAt(surface_, 1100, y);
        EXPECT_GT(below.b, below.r + 60) << "sky below the viewport at y " << y;
    }
    // The parrot, rasterised from its SVG: solid red in its body, and a crisp edge against
    // the sky (at most two blended pixels along the row).
    const Rgb body = PixelAt(surface_, 360, 600);
    EXPECT_GT(body.r, 200);
    EXPECT_LT(body.g, 60);
    int blended = 0, red = 0, sky = 0;
    for (int x = 400; x < 450; ++x) {
        const Rgb p = PixelAt(surface_, x, 600);
        red += p.r > 200 && p.b < 80;
        sky += p.b > 220 && p.r < 180;
        if (p.r > 60 && p.r < 190 && p.b > 60 && p.b < 200) ++blended;
    }
    EXPECT_GT(red, 0) << "the row crosses the parrot's edge";
    EXPECT_GT(sky, 0);
    EXPECT_LE(blended, 2);
    // The rasterised pages went to the cache folder given on the command line.
    int entries = 0;
    if (fs::exists(dir_ / "cache" / "art"))
        for (auto& e : fs::directory_iterator(dir_ / "cache" / "art"))
            entries += e.path().extension() == ".vlart";
    EXPECT_EQ(entries, 2) << "props.svg and sun.svg";
}

// The position bar under the list follows the scroll rect's value: its yellow fill spans
// the normalised position of the 524-pixel-wide track starting at x 897.
int FillEnd(SDL_Surface* s) {
    int end = 897;
    for (int x = 897; x < 1240; ++x) {
        const Rgb p = PixelAt(s, x, 661);
        if (p.r > 200 && p.g > 160 && p.b < 100) end = x;
    }
    return end;
}

TEST_F(WindowRun, DemoScrollListIsDraggedWithInertia) {
    Capture("Demo-Scroll");
    if (IsSkipped() || HasFatalFailure()) return;
    EXPECT_GT(FillEnd(surface_), 1230) << "at the top the bar is full";
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
    // A quick upward drag of 300 pixels (480 canvas units of the 2180 the list can move),
    // released at 0.32 s; captured at 1 s.
    const fs::path script = fs::temp_directory_path() / "vl-scroll-drag.jsonl";
    std::ofstream(script) << R"({"t":0.1,"mouse":"down","x":1060,"y":550}
{"t":0.15,"mouse":"move","x":1060,"y":480}
{"t":0.2,"mouse":"move","x":1060,"y":400}
{"t":0.25,"mouse":"move","x":1060,"y":320}
{"t":0.3,"mouse":"move","x":1060,"y":250}
{"t":0.32,"mouse":"up","x":1060,"y":250}
)";
    Capture("Demo-Scroll", " --frames 60 --fixed-dt 0.0166667 --input " + script.string());
    fs::remove(script);
    if (IsSkipped() || HasFatalFailure()) return;
    // The drag alone leaves the bar at 1 - 480 / 2180 = 78 %; inertia carries it further.
    const float shown = static_cast<float>(FillEnd(surface_) - 897) / (1237 - 897);
    EXPECT_LT(shown, 0.7f);
    EXPECT_GT(shown, 0.1f);
}

TEST_F(WindowRun, LevelSpriteInsideAnInterfaceRectSortsWithItsCanvas) {
    Capture("Demo-UI");
    if (IsSkipped() || HasFatalFailure()) return;
    // The bird is a level sprite parented under a light panel of the canvas: it draws over
    // the panel in the canvas's screen space, not behind it or out in the world.
    int red = 0;
    for (int y = 600; y < 683; y += 2)
        for (int x = 1180; x < 1242; x += 2) {
            const Rgb p = PixelAt(surface_, x, y);
            if (p.r > 180 && p.g < 90 && p.b < 90) ++red;
        }
    EXPECT_GT(red, 20);  // the bird's red body over the panel
    const Rgb panel = PixelAt(surface_, 1140, 580);
    EXPECT_GT(panel.b, 200) << panel.r << "," << panel.g << "," << panel.b;
    EXPECT_GT(panel.r, 170);
}

TEST_F(WindowRun, ControlAltSWritesOneScreenshotIntoTheDataFolder) {
    std::string tmpl = (fs::temp_directory_path() / "vl-shot-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
    const fs::path script = dir_ / "keys.jsonl";
    std::ofstream(script) << "{\"t\":0.2,\"key\":\"down\",\"name\":\"Left Ctrl\"}\n"
                             "{\"t\":0.2,\"key\":\"down\",\"name\":\"Left Alt\"}\n"
                             "{\"t\":0.3,\"key\":\"down\",\"name\":\"S\"}\n"
                             "{\"t\":0.4,\"key\":\"up\",\"name\":\"S\"}\n";
    const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                            std::string(VL_BINARY) + " --seconds 1 --input " + script.string() +
                            " --data-dir " + (dir_ / "data").string() + " --config-dir " +
                            (dir_ / "config").string() + " 2>" + (dir_ / "err.txt").string();
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 1) GTEST_SKIP() << "no GL context could be had on this machine";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    int pngs = 0;
    const fs::path shots = dir_ / "data" / "Screenshots";
    if (fs::exists(shots))
        for (auto& e : fs::directory_iterator(shots)) pngs += e.path().extension() == ".png";
    EXPECT_EQ(pngs, 1);
}

}  // namespace

TEST_F(WindowRun, FigureAboveTheTreesBaseIsBehindItAndBelowInFront) {
    Capture("Demo-Depth");
    if (IsSkipped() || HasFatalFailure()) return;
    // Both figures and the tree sort by their bottom edges every frame. "Behind" stands
    // above the trunk's base: its body is hidden by the crown, its legs beside the trunk show.
    const Rgb crown = PixelAt(surface_, 580, 420);
    EXPECT_GT(crown.g, crown.r + 40) << crown.r << "," << crown.g << "," << crown.b;
    const Rgb legBehind = PixelAt(surface_, 585, 560);
    EXPECT_GT(legBehind.b, legBehind.g) << legBehind.r << "," << legBehind.g << "," << legBehind.b;
    EXPECT_LT(legBehind.r, 90);
    // "Front" stands below the base: its red shirt and its trousers cover the trunk.
    const Rgb shirt = PixelAt(surface_, 660, 540);
    EXPECT_GT(shirt.r, 180) << shirt.r << "," << shirt.g << "," << shirt.b;
    EXPECT_LT(shirt.g, 110);
    const Rgb legFront = PixelAt(surface_, 645, 630);
    EXPECT_GT(legFront.b, legFront.r) << legFront.r << "," << legFront.g << "," << legFront.b;
}

// In the living forest two walkers pass the oak; the run is the same every time (fixed steps,
// no pauses on their lanes). Above the oak's base a walker goes behind it, below in front.
TEST_F(WindowRun, ForestLifeWalkerPassesBehindATreeAboveItsBaseAndInFrontBelow) {
    auto check = [](Rgb c, bool ok, const char* what) {
        EXPECT_TRUE(ok) << what << ": " << c.r << "," << c.g << "," << c.b;
    };
    Capture("Demo-ForestLife", " --frames 120 --fixed-dt 0.0166667");
    if (IsSkipped() || HasFatalFailure()) return;
    // "Oak Behind" stands at the trunk: its right leg shows beside it, its left leg is hidden
    // by the trunk and its body by the crown.
    const Rgb leg = PixelAt(surface_, 515, 447);
    check(leg, leg.b > leg.r + 30 && leg.b > leg.g + 20, "trouser beside the trunk");
    const Rgb trunk = PixelAt(surface_, 506, 447);
    check(trunk, trunk.r > trunk.g + 30 && trunk.g > trunk.b + 15, "trunk over the hidden leg");
    const Rgb crown = PixelAt(surface_, 513, 425);
    check(crown, crown.g > crown.r + 50 && crown.g > crown.b + 40, "crown over the body");
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
    fs::remove_all(dir_);
    // Later "Oak Front" walks past below the base: its red shirt and dark hair cover the trunk.
    Capture("Demo-ForestLife", " --frames 200 --fixed-dt 0.0166667");
    if (IsSkipped() || HasFatalFailure()) return;
    const Rgb shirt = PixelAt(surface_, 505, 468);
    check(shirt, shirt.r > 180 && shirt.g < 110, "shirt over the trunk");
    const Rgb hair = PixelAt(surface_, 505, 450);
    check(hair, hair.r < 60 && hair.g < 60 && hair.b < 60, "hair over the trunk");
}

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Scripted keys take the road real keys take: the window's own keys answer them too.
TEST_F(WindowRun, ScriptedF11AndAltEnterToggleFullScreen) {
    std::string tmpl = (fs::temp_directory_path() / "vl-full-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
    const fs::path script = dir_ / "keys.jsonl";
    std::ofstream(script) << "{\"t\":0.2,\"key\":\"down\",\"name\":\"F11\"}\n"
                             "{\"t\":0.3,\"key\":\"up\",\"name\":\"F11\"}\n"
                             "{\"t\":0.5,\"key\":\"down\",\"name\":\"Left Alt\"}\n"
                             "{\"t\":0.6,\"key\":\"down\",\"name\":\"Return\"}\n"
                             "{\"t\":0.7,\"key\":\"up\",\"name\":\"Return\"}\n"
                             "{\"t\":0.7,\"key\":\"up\",\"name\":\"Left Alt\"}\n";
    const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                            std::string(VL_BINARY) + " --seconds 1 --input " + script.string() +
                            " --data-dir " + (dir_ / "data").string() + " --config-dir " +
                            (dir_ / "config").string() + " 2>" + (dir_ / "err.txt").string();
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 1) GTEST_SKIP() << "no GL context could be had on this machine";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const std::string err = ReadAll(dir_ / "err.txt");
    const auto on = err.find("full screen on");
    const auto off = err.find("full screen off");
    ASSERT_NE(on, std::string::npos) << err;
    ASSERT_NE(off, std::string::npos) << err;
    EXPECT_LT(on, off);
}

// The interface demo at 1280x720 (4096 canvas units across): the strip's first card sits in
// the middle with its icon; a quick tap on the third card glides the strip until that card
// is in the middle, which puts the first card's icon two cards (238 pixels) to the left; the
// struck-through eye sends the strip away.
TEST_F(WindowRun, InterfaceDemoCentresTheTappedCard) {
    auto inkNear = [this](int cx, int cy) {
        for (int y = cy - 12; y <= cy + 12; ++y)
            for (int x = cx - 12; x <= cx + 12; ++x) {
                const Rgb p = PixelAt(surface_, x, y);
                if (p.r + p.g + p.b < 200) return true;
            }
        return false;
    };
    Capture("Demo-Interface", " --frames 5");
    if (IsSkipped() || HasFatalFailure()) return;
    EXPECT_TRUE(inkNear(640, 635));
    EXPECT_FALSE(inkNear(402, 635));
    const Rgb sky = PixelAt(surface_, 640, 420);
    EXPECT_GT(sky.b, sky.r);

    std::string tmpl = (fs::temp_directory_path() / "vl-tap-XXXXXX").string();
    const fs::path scriptDir = mkdtemp(tmpl.data());
    const fs::path script = scriptDir / "tap.jsonl";
    std::ofstream(script) << "{\"t\":0.3,\"mouse\":\"down\",\"x\":877,\"y\":648}\n"
                             "{\"t\":0.35,\"mouse\":\"up\",\"x\":877,\"y\":648}\n";
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
    fs::remove_all(dir_);
    Capture("Demo-Interface", " --seconds 1.2 --input " + script.string());
    if (IsSkipped() || HasFatalFailure()) return;
    EXPECT_TRUE(inkNear(402, 635));

    // The struck-through eye at the top right slides the strip out of the screen.
    std::ofstream(script) << "{\"t\":0.3,\"mouse\":\"down\",\"x\":1230,\"y\":50}\n"
                             "{\"t\":0.35,\"mouse\":\"up\",\"x\":1230,\"y\":50}\n";
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
    fs::remove_all(dir_);
    Capture("Demo-Interface", " --seconds 1.5 --input " + script.string());
    fs::remove_all(scriptDir);
    if (IsSkipped() || HasFatalFailure()) return;
    EXPECT_FALSE(inkNear(640, 635));
    const Rgb below = PixelAt(surface_, 640, 650);
    EXPECT_GT(below.b, below.r) << "the sky shows where the strip was";
}

// With a pad the centred pointer and the control legend show; with the mouse neither does.
TEST_F(WindowRun, APadBringsTheCentredPointerAndTheLegend) {
    auto dark = [](Rgb c) { return c.r < 90 && c.g < 90 && c.b < 110; };
    Capture("Demo-Controls", " --frames 20 --fixed-dt 0.0166667");
    if (IsSkipped() || HasFatalFailure()) return;
    // The legend's panel reaches from x 967 to 1267 and up from y 582 (canvas scale 0.625).
    const Rgb legendCorner = PixelAt(surface_, 1255, 575);
    EXPECT_FALSE(dark(legendCorner)) << "no legend with the mouse";
    for (int x = 629; x <= 645; ++x)
        EXPECT_FALSE(dark(PixelAt(surface_, x, 372))) << "no pointer with the mouse";
    SDL_FreeSurface(surface_);
    surface_ = nullptr;

    const fs::path script =
        fs::temp_directory_path() / ("vl-pad-" + std::to_string(::getpid()) + ".jsonl");
    std::ofstream(script) << "{\"t\":0.05,\"pad\":\"down\",\"button\":\"x\"}\n"
                             "{\"t\":0.1,\"pad\":\"up\",\"button\":\"x\"}\n";
    Capture("Demo-Controls", " --frames 20 --fixed-dt 0.0166667 --input " + script.string());
    fs::remove(script);
    if (IsSkipped() || HasFatalFailure()) return;
    EXPECT_TRUE(dark(PixelAt(surface_, 1255, 575))) << "the legend's panel";
    EXPECT_TRUE(dark(PixelAt(surface_, 975, 450))) << "the legend's panel, left part";
    // The pointer: the hand's fingertip on the middle of the screen, a white finger below it
    // with a dark outline on its left.
    const Rgb finger = PixelAt(surface_, 641, 372);
    EXPECT_GT(finger.r + finger.g + finger.b, 3 * 235);
    bool outline = false;
    for (int x = 629; x <= 638; ++x) outline = outline || dark(PixelAt(surface_, x, 372));
    EXPECT_TRUE(outline) << "the hand's outline";
    // Some glyph or label in the legend: white pixels inside the dark panel.
    int light = 0;
    for (int y = 330; y < 570; y += 3)
        for (int x = 985; x < 1250; x += 3) {
            const Rgb c = PixelAt(surface_, x, y);
            if (c.r > 200 && c.g > 200 && c.b > 200) ++light;
        }
    EXPECT_GT(light, 100) << "the legend's glyphs and texts";
}

// The first level over its interface, with and without a pad: the pad brings the legend over
// the lower right above the strip and the pointer into the middle.
TEST_F(WindowRun, APadInTheFirstLevelShowsTheLegendAndThePointer) {
    auto region = [](SDL_Surface* s, int x0, int y0, int x1, int y1) {
        double sum = 0;
        int n = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2) {
                const Rgb c = PixelAt(s, x, y);
                sum += 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
                ++n;
            }
        return sum / n;
    };
    // One art cache for both runs: the second reads the first one's rasterised level.
    std::string cacheTmpl = (fs::temp_directory_path() / "vl-levelcache-XXXXXX").string();
    const fs::path cache = mkdtemp(cacheTmpl.data());
    auto run = [&](bool pad) -> SDL_Surface* {
        std::string tmpl = (fs::temp_directory_path() / "vl-level-XXXXXX").string();
        const fs::path dir = mkdtemp(tmpl.data());
        fs::create_directories(dir / "data");
        std::ofstream(dir / "data" / "sessions.data")
            << R"({"lastLevelName":"JungleTutorial","lastLevelSet":"One","lastResetTime":0,)"
               R"("levelSessions":[]})";
        std::ofstream(dir / "pad.jsonl")
            << (pad ? "{\"t\":0.05,\"pad\":\"down\",\"button\":\"x\"}\n"
                      "{\"t\":0.1,\"pad\":\"up\",\"button\":\"x\"}\n"
                    : "");
        const fs::path shot = dir / "shot.png";
        const std::string cmd =
            "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(VL_BINARY) +
            " --frames 160 --fixed-dt 0.0166667 --screen 1280x720 --input " +
            (dir / "pad.jsonl").string() + " --data-dir " + (dir / "data").string() +
            " --config-dir " + (dir / "config").string() + " --cache-dir " + cache.string() +
            " --capture " + shot.string() + " 2>" + (dir / "err.txt").string();
        const int status = std::system(cmd.c_str());
        SDL_Surface* out = nullptr;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::exists(shot)) {
            SDL_Surface* loaded = IMG_Load(shot.string().c_str());
            if (loaded) out = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            if (loaded) SDL_FreeSurface(loaded);
        }
        fs::remove_all(dir);
        return out;
    };
    SDL_Surface* mouse = run(false);
    SDL_Surface* withPad = mouse ? run(true) : nullptr;
    fs::remove_all(cache);
    if (!mouse) GTEST_SKIP() << "no GL context could be had on this machine";
    ASSERT_NE(withPad, nullptr);
    // The legend's panel: x 967..1267, up from y 582; the hand: right of and below the middle.
    const double legendMouse = region(mouse, 975, 420, 1260, 578);
    const double legendPad = region(withPad, 975, 420, 1260, 578);
    EXPECT_LT(legendPad, legendMouse * 0.75) << legendMouse << " -> " << legendPad;
    int changed = 0;
    for (int y = 356; y < 400; ++y)
        for (int x = 630; x < 680; ++x) {
            const Rgb a = PixelAt(mouse, x, y), b = PixelAt(withPad, x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 90) ++changed;
        }
    EXPECT_GT(changed, 300) << "the pad pointer's hand in the middle";
    SDL_FreeSurface(mouse);
    SDL_FreeSurface(withPad);
}

}  // namespace
