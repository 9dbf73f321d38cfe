// The city demo level: headless through its authored wiring, and one captured frame.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderComponents.h"
#include "game/core/CameraStatics.h"
#include "game/input/Inp.h"
#include "game/interaction/InteractionManager.h"
#include "game/interaction/TriggerButton.h"
#include "game/scene/Attachable.h"
#include "game/scene/StoppableVehicle.h"
#include "game/scene/TrafficJam.h"
#include "game/scene/Vehicle.h"
#include "game/scene/WaterWaves.h"
#include "tests/game/scene/SceneLifeFixture.h"
#include "tests/testkit/InputFeed.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;

class DemoCity : public SceneLife {
  protected:
    void SetUp() override {
        SceneLife::SetUp();
        CameraStatics::Reset();
        vl::Input::Reset();
        vl::Screen::Reset();
        vl::Screen::SetSize(1280, 720);
        vl::Input::State().SetScreenSize(1280, 720);
        Inp::instance = {};
        InteractionManager::instance = {};
        vl::Input::Actions().LoadFile(VL_CONTENT_DIR "/input/bindings.json");
        input_.Install(*world);
        world->SetContentRoot(VL_CONTENT_DIR);
        vl::Graphics::SetContentRoot(VL_CONTENT_DIR);
        ASSERT_TRUE(world->LoadSceneList());
        ASSERT_TRUE(world->LoadSceneImmediate("Demo-City"));
        Step(1, 0.0);
    }
    void TearDown() override {
        SceneLife::TearDown();
        CameraStatics::Reset();
        InteractionManager::instance = {};
        Inp::instance = {};
        vl::Screen::Reset();
        vl::Input::Reset();
    }
    // A quick tap on a world point, through the input state and the interaction manager.
    void Tap(float x, float y) {
        const vl::Vec2 p = vl::Camera::main()->WorldToScreenPoint({x, y, 0});
        input_.Add([p](vl::InputState& s) { s.FeedTouch(vl::TouchPhase::Began, 1, 0, p, 0); });
        Step();
        input_.Add([p](vl::InputState& s) { s.FeedTouch(vl::TouchPhase::Ended, 1, 0, p, 0); });
        Step();
        Step();
    }
    vl::test::InputFeed input_;
    void Press(const std::string& path) {
        auto* b = Get<TriggerButton>(path);
        ASSERT_NE(b, nullptr) << path;
        b->OnButtonPress.Invoke();
    }
};

TEST_F(DemoCity, EverythingMovesAndAnswersItsButtons) {
    const vl::Vec3 car = Pos("Car_Red East");
    Step(120);
    EXPECT_GT(Pos("Car_Red East").x, car.x + 1);
    EXPECT_NE(Find("Car_Red East")->transform()->eulerAngles().z, 90.0f);  // follows the road
    // The bus: called in, it stops at the end of the left half of its route, then goes on.
    auto* bus = Get<StoppableVehicle>("Bus");
    Press("Bus Stop");
    for (int i = 0; i < 900 && !bus->waitingForPathToStart; ++i) Step();
    ASSERT_TRUE(bus->waitingForPathToStart);
    Step(120);
    // Braking from its cruising speed it rolls on a little past the end of the path.
    EXPECT_GT(Pos("Bus").x, 0.0f);
    EXPECT_LT(Pos("Bus").x, 2.0f);
    Press("Bus Stop");
    Step(60);
    EXPECT_GT(Pos("Bus").x, 1.0f);
    // The light drives the front car of the jam only.
    const float front = Pos("Jam/Car_Green").x;
    const float second = Pos("Jam/Car_Blue").x;
    Press("Jam Light");
    Step(90);
    EXPECT_GT(Pos("Jam/Car_Green").x, front + 1);
    EXPECT_EQ(Pos("Jam/Car_Blue").x, second);
    // The machine makes a box that rides to a bin and comes back into its pool.
    auto* creator = Get<Creator>("Machine");
    Press("Machine");
    ASSERT_EQ(creator->createdObjects.size(), 1u);
    Press("Switch");
    for (int i = 0; i < 600 && !creator->createdObjects.empty(); ++i) Step();
    EXPECT_TRUE(creator->createdObjects.empty());
    EXPECT_EQ(creator->pooledCount(), 1);
    // Waves play near the camera; rain falls.
    int playing = 0;
    for (auto& w : Get<WaterWaves>("Waves")->waves) playing += w.checkStop ? 1 : 0;
    EXPECT_GE(playing, 2);
    EXPECT_EQ(log->Count(vl::LogLevel::Error), 0) << log->Dump();
    EXPECT_EQ(log->Count(vl::LogLevel::Warning), 0) << log->Dump();
}

TEST_F(DemoCity, TapsOnTheLightAndTheMachineReachTheirStations) {
    Step(40);  // past the screen fade and the creator's start-up cooldown
    const float front = Pos("Jam/Car_Green").x;
    Tap(0.2f, -2.2f);  // the traffic light
    Step(90);
    EXPECT_GT(Pos("Jam/Car_Green").x, front + 1);
    Tap(1.6f, -3.55f);  // the box machine
    EXPECT_EQ(Get<Creator>("Machine")->createdObjects.size(), 1u);
}

TEST_F(DemoCity, ACapturedFrameShowsTheStreet) {
    std::string tmpl = (fs::temp_directory_path() / "vl-city-XXXXXX").string();
    const fs::path dir = mkdtemp(tmpl.data());
    const fs::path shot = dir / "shot.png";
    const std::string cmd =
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(VL_BINARY) +
        " --scene Demo-City --frames 60 --fixed-dt 0.02 --screen 1280x720 --data-dir " +
        (dir / "data").string() + " --config-dir " + (dir / "config").string() + " --cache-dir " +
        (dir / "cache").string() + " --capture " + shot.string() + " 2>" +
        (dir / "err.txt").string();
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 1 && !fs::exists(shot)) {
        fs::remove_all(dir);
        GTEST_SKIP() << "no GL context could be had on this machine";
    }
    ASSERT_EQ(WEXITSTATUS(status), 0);
    SDL_Surface* loaded = IMG_Load(shot.string().c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(s, nullptr);
    // Counts pixels in a box that pass a colour test.
    auto count = [s](int x0, int y0, int x1, int y1, auto&& test) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
                n += test(p[0], p[1], p[2]) ? 1 : 0;
            }
        return n;
    };
    // The orange bus on the street left of the stop, the pond's blue, and the jam's cars.
    EXPECT_GT(count(0, 340, 700, 400,
                    [](int r, int g, int b) { return r > 220 && g > 120 && g < 180 && b < 80; }),
              500);
    EXPECT_GT(count(840, 110, 1060, 200,
                    [](int r, int g, int b) { return b > 150 && r < 120 && g > 100; }),
              5000);
    EXPECT_GT(
        count(200, 440, 620, 500, [](int r, int g, int b) { return r > 180 && g < 70 && b < 70; }),
        200);
    SDL_FreeSurface(s);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace game::test
