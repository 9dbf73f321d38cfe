// The animation demo in a real window under SDL's offscreen driver: the figure's clip and
// the chimney's particles checked in captured pixels.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

class AnimWindow : public ::testing::Test {
  protected:
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    // The last frame after `seconds` of Demo-Anim at 1280 × 720, as RGBA32; null (and the
    // test skipped) where no GL can be had.
    SDL_Surface* Capture(const std::string& seconds) {
        if (dir_.empty()) {
            std::string tmpl = (fs::temp_directory_path() / "vl-anim-XXXXXX").string();
            dir_ = mkdtemp(tmpl.data());
        }
        const fs::path shot = dir_ / ("shot-" + seconds + ".png");
        const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                std::string(VL_BINARY) + " --scene Demo-Anim --seconds " + seconds +
                                " --screen 1280x720 --data-dir " + (dir_ / "data").string() +
                                " --config-dir " + (dir_ / "config").string() + " --capture " +
                                shot.string() + " 2>" + (dir_ / "err.txt").string();
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 1 && !fs::exists(shot)) return nullptr;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        SDL_Surface* loaded = IMG_Load(shot.string().c_str());
        if (!loaded) return nullptr;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        return s;
    }
    // Pixels of the square of half-size r about (x, y) that pass the test.
    static int Count(SDL_Surface* s, int x, int y, int r,
                     const std::function<bool(int, int, int)>& test) {
        int n = 0;
        for (int py = y - r; py <= y + r; ++py)
            for (int px = x - r; px <= x + r; ++px) {
                const Uint8* p = static_cast<const Uint8*>(s->pixels) + py * s->pitch + px * 4;
                n += test(p[0], p[1], p[2]);
            }
        return n;
    }
    fs::path dir_;
};

bool ArmRed(int r, int g, int b) {
    return r > 150 && g < 110 && b < 110;
}
bool SmokeGrey(int r, int g, int b) {
    return std::abs(r - g) < 30 && std::abs(g - b) < 30 && r > 90 && r < 230;
}

TEST_F(AnimWindow, TheWaveRaisesTheArmAndTheChimneySmokes) {
    SDL_Surface* idle = Capture("1.0");
    if (!idle) GTEST_SKIP() << "no GL context could be had on this machine";
    SDL_Surface* wave = Capture("2.3");  // the wave's first peak
    ASSERT_NE(wave, nullptr);
    // Above the right shoulder: sky and hill while idle, the raised arm during the wave.
    EXPECT_EQ(Count(idle, 625, 432, 4, ArmRed), 0);
    EXPECT_GT(Count(wave, 625, 432, 4, ArmRed), 60);
    // Smoke puffs above the chimney, never there at the start of a run.
    EXPECT_GT(Count(wave, 964, 350, 8, SmokeGrey), 40);
    EXPECT_EQ(Count(idle, 964, 150, 8, SmokeGrey), 0);
    SDL_FreeSurface(idle);
    SDL_FreeSurface(wave);
}

}  // namespace
