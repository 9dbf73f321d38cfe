// The game binary in a real window under SDL's offscreen driver (Mesa's software GL, no
// display): the demo drawing's pixels show layers, orders and a sorting group.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(SDL_Surface* s, int x, int y) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    const Uint8* p = static_cast<const Uint8*>(c->pixels) + y * c->pitch + x * 4;
    Rgb out{p[0], p[1], p[2]};
    SDL_FreeSurface(c);
    return out;
}

TEST(WindowRun, DemoDrawingRendersItsLayersInOrder) {
    std::string tmpl = (fs::temp_directory_path() / "vl-win-XXXXXX").string();
    const fs::path dir = mkdtemp(tmpl.data());
    const fs::path shot = dir / "shot.png";
    const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                            std::string(VL_BINARY) +
                            " --scene Demo-Drawing --frames 3 --screen 1280x720" + " --data-dir " +
                            (dir / "data").string() + " --config-dir " + (dir / "config").string() +
                            " --capture " + shot.string() + " 2>" + (dir / "err.txt").string();
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    // Exit 1 with no picture: this machine has no GL at all (the window could not open).
    if (WEXITSTATUS(status) == 1 && !fs::exists(shot))
        GTEST_SKIP() << "no GL context could be had on this machine";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(fs::exists(shot));
    SDL_Surface* s = IMG_Load(shot.string().c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 1280);
    EXPECT_EQ(s->h, 720);
    const Rgb sky = PixelAt(s, 10, 10);
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(sky.b, 150);
    // A flower on the foreground layer stands in front of the background hills.
    const Rgb flower = PixelAt(s, 485, 562);
    EXPECT_GT(flower.r, 180);
    EXPECT_LT(flower.g, 150);
    // The bird's layer draws over the trees of the default layer.
    const Rgb bird = PixelAt(s, 322, 268);
    EXPECT_GT(bird.r, 180);
    EXPECT_LT(bird.g, 100);
    // Inside the cart's sorting group the rock (order 2) covers the barrel (order 1).
    const Rgb rock = PixelAt(s, 690, 555);
    EXPECT_NEAR(rock.r, rock.g, 20);
    EXPECT_NEAR(rock.g, rock.b, 20);
    SDL_FreeSurface(s);
    fs::remove_all(dir);
}

}  // namespace
