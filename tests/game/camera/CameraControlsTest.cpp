// The level camera through the engine: a scene with a camera, frames on a controlled clock,
// and touches, the mouse, the wheel and keys fed into the input state.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/platform/Paths.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Ui.h"
#include "game/camera/CameraControls.h"
#include "game/camera/CameraPostProcessing.h"
#include "game/core/ApplicationManager.h"
#include "game/core/CameraStatics.h"
#include "game/core/InterfaceScreen.h"
#include "game/core/LevelManager.h"
#include "game/core/SaveGame.h"
#include "game/input/ControllerPointer.h"
#include "game/save/GamePrefs.h"
#include "game/ui/CanvasHelper.h"
#include "tests/game/input/InpFixture.h"

namespace game::test {

using vl::TouchPhase;
using vl::Vec2;
using vl::Vec3;

// A file that cannot be opened gives an empty string rather than an error, so the failure shows up
// where the caller uses the text.
inline std::string ReadAll(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Gives each test its own data and preference directories and puts the camera's static state back
// to fixed values before and after it. The static members outlive a scene, so without this one
// test's limits, panel side or stored view would leak into the next.
class CameraControlsTest : public InpFixture {
  protected:
    void SetUp() override {
        InpFixture::SetUp();
        // The process id and the test's name keep test processes that run side by side out of each
        // other's files.
        root_ = (std::filesystem::temp_directory_path() /
                 ("vl-camera-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                    .string();
        // Clears what an earlier run with the same process id may have left, since a stored view
        // would change how the camera opens.
        std::filesystem::remove_all(root_);
        vl::Paths::SetDataDir(root_ + "/data");
        prefs_ = std::make_unique<vl::Prefs>(root_ + "/config");
        GamePrefs::UseStore(prefs_.get());
        // Dropped only after the data directory has been switched, so that an instance made
        // earlier is not carried into this test.
        SaveGame::DropInstance();
        ASSERT_TRUE(
            vl::Input::Actions().LoadFile(std::string(VL_CONTENT_DIR) + "/input/bindings.json"));
        ResetStatics();
    }
    void TearDown() override {
        InpFixture::TearDown();
        ResetStatics();
        SaveGame::DropInstance();
        // The store is held by plain pointer, so it is detached here, before the fixture's
        // destructor frees prefs_.
        GamePrefs::UseStore(nullptr);
        vl::Paths::SetDataDir("");
        std::filesystem::remove_all(root_);
    }
    // Also called inside the limits test, where several cases run in one test and SetUp does not
    // come between them.
    static void ResetStatics() {
        CameraControls::instance = {};
        // These two differ from the 1.8 and 8 that the desktop tests read after Open, so those
        // tests see limits worked out by the camera's set-up and not leftovers.
        CameraControls::minimumOrthographicSize = 3.5f;
        CameraControls::maximumOrthographicSize = 7;
        CameraControls::wantedPanelPosition = CameraControls::PanelSide::Bottom;
        InterfaceScreen::wantedReferenceResolution = {0, 0};
        CanvasHelper::ResetStatics();
        ControllerPointer::position.reset();
        CameraControls::systemMemoryOverrideMB = -1;
        CameraStatics::Reset();
        CameraPostProcessing::levelsCorrection = 0;
        ApplicationManager::currentInputType = InputType::MouseAndKeyboard;
    }

    // A camera over a drawing of the given size centred on the origin, in a level scene.
    CameraControls* Open(float width, float height, const std::string& scene = "Jungle",
                         const std::string& extra = "") {
        // Both fits are off so that the camera starts at size 5 on the origin, which the tests'
        // numbers rely on. The extra text lands inside the CameraControls object, right after
        // spriteBounds, so it must begin with a comma.
        Load(R"({"objects":[{"name":"Cam","tag":"MainCamera","position":[0,0,-10],
            "components":[{"type":"Camera","orthographicSize":5},
              {"type":"CameraControls","zoomToFitX":false,"zoomToFitY":false,
               "spriteBounds":{"center":[0,0,0],"size":[)" +
                 std::to_string(width) + "," + std::to_string(height) + R"(,0]})" + extra + "}]}]}",
             scene);
        Frame();  // first frame: set-up
        return Get<CameraControls>("Cam");
    }
    vl::Camera* Cam() { return Get<vl::Camera>("Cam"); }
    Vec3 Pos() { return Find("Cam")->transform()->position(); }
    float Size() { return Cam()->orthographicSize; }
    Vec3 WorldAt(Vec2 px) { return Cam()->ScreenToWorldPoint(px); }

    // Runs one whole frame per call. With the default button of -1 only the move is fed; otherwise
    // the move goes first, so that the press or release happens at the new position.
    void Mouse(Vec2 p, int button = -1, bool down = false) {
        Frame([=](vl::InputState& s) {
            s.FeedMouseMove(p);
            if (button >= 0) s.FeedMouseButton(button, down, p);
        });
    }
    // Feeds one key change and runs a frame. The key then stays down over later frames until it is
    // fed with false.
    void Key(SDL_Keycode k, bool down) {
        Frame([=](vl::InputState& s) { s.FeedKey(k, down); });
    }

    std::string root_;
    // Owns the store that GamePrefs is given by plain pointer, so it has to live until TearDown
    // has detached it.
    std::unique_ptr<vl::Prefs> prefs_;
};

// World units per screen pixel at size 5 on a 720 pixel tall screen.
constexpr float kUnitsPerPixel = 10.0f / 720.0f;

TEST_F(CameraControlsTest, MouseDragFollowsThePointerOnlyPastAQuickTapThenGlidesAndDamps) {
    Open(60, 40);
    const Vec3 start = Pos();
    Mouse({640, 360}, 0, true);
    // Travel 10 px a frame; the first two frames stay within the quick-tap distance.
    for (int k = 1; k <= 6; ++k) {
        Mouse({640.0f + 10.0f * k, 360});
        if (k == 2) {
            EXPECT_EQ(Pos(), start) << "a press that may still be a tap never pans";
        }
    }
    // Six moves make 60 px, but the first two (20 px) fall within the tap distance and are not
    // made up later. The other 40 px are 40 × 10/720 = 0.556 units, negative because the camera
    // moves against the pointer.
    EXPECT_NEAR(Pos().x - start.x, -40 * kUnitsPerPixel, 1e-4f);
    EXPECT_NEAR(Pos().y, start.y, 1e-5f);

    Mouse({700, 360}, 0, false);  // release: the glide takes the mean of the last samples
    float last = 0;
    Vec3 before = Pos();
    for (int i = 0; i < 4; ++i) {
        Frame();
        const float step = Pos().x - before.x;
        before = Pos();
        EXPECT_LT(step, 0) << "keeps gliding the same way";
        // The first glide frame has no earlier step to compare with, and last is still 0, which
        // would make the ratio meaningless.
        if (i > 0) {
            EXPECT_NEAR(step / last, 0.9f, 1e-3f) << "loses 10% per frame";
        }
        last = step;
    }
    // Both static copies must already hold this frame's final position, after the glide has moved
    // the camera.
    EXPECT_EQ(CameraControls::cameraPosition, Pos());
    EXPECT_EQ(CameraStatics::cameraPosition, Pos());
}

TEST_F(CameraControlsTest, TouchDragSkipsTheFirstMoveFrameAndANewTouchStopsTheGlide) {
    ApplicationManager::currentInputType = InputType::Touch;
    Open(60, 40);
    const Vec3 start = Pos();
    Frame([](vl::InputState& s) { Finger(s, TouchPhase::Began, 0, {640, 360}); });
    Frame([](vl::InputState& s) { Finger(s, TouchPhase::Moved, 0, {670, 360}); });  // past: skipped
    EXPECT_EQ(Pos(), start) << "no jump on the frame a press becomes a drag";
    Frame([](vl::InputState& s) { Finger(s, TouchPhase::Moved, 0, {700, 360}); });
    // Only the 30 px from 670 to 700 count, 30 × 10/720 = 0.417 units. The 30 px that turned the
    // press into a drag are left out.
    EXPECT_NEAR(Pos().x - start.x, -30 * kUnitsPerPixel, 1e-4f) << "one-to-one with the finger";
    Frame([](vl::InputState& s) { Finger(s, TouchPhase::Moved, 0, {730, 360}); });
    Frame([](vl::InputState& s) { Finger(s, TouchPhase::Ended, 0, {730, 360}); });
    Frame();
    const Vec3 gliding = Pos();
    Frame();
    EXPECT_LT(Pos().x, gliding.x) << "still gliding";
    Frame([](vl::InputState& s) { Finger(s, TouchPhase::Began, 1, {200, 200}); });
    // Read after the touch-down frame, so the check is that no later frame moves the camera, even
    // while the finger stays down.
    const Vec3 stopped = Pos();
    Frame([](vl::InputState& s) { Finger(s, TouchPhase::Stationary, 1, {200, 200}); });
    EXPECT_EQ(Pos(), stopped) << "a touch outside the interface stops the glide at once";
}

TEST_F(CameraControlsTest, PinchZoomsOvershootsToHalfTheMinimumAndSpringsBack) {
    ApplicationManager::currentInputType = InputType::Touch;
    CameraControls* cc = Open(60, 40);
    ASSERT_FLOAT_EQ(CameraControls::minimumOrthographicSize, 1.8f);
    ASSERT_FLOAT_EQ(CameraControls::maximumOrthographicSize, 8.0f);
    auto spread = [&](float from, float to) {
        Frame([=](vl::InputState& s) {
            // Both fingers lie evenly about x = 640 before and after the move, so their midpoint
            // stays at the screen's centre and the world point there must not shift.
            Finger(s, TouchPhase::Began, 0, {640 - from / 2, 360});
            Finger(s, TouchPhase::Began, 1, {640 + from / 2, 360});
        });
        Frame([=](vl::InputState& s) {
            Finger(s, TouchPhase::Moved, 0, {640 - to / 2, 360});
            Finger(s, TouchPhase::Moved, 1, {640 + to / 2, 360});
        });
    };
    auto lift = [&] {
        Frame([](vl::InputState& s) {
            Finger(s, TouchPhase::Ended, 0, {0, 0});
            Finger(s, TouchPhase::Ended, 1, {0, 0});
        });
    };
    const Vec3 centre = WorldAt({640, 360});
    spread(200, 300);  // opening by 100 px inside the limits
    EXPECT_NEAR(Size(), 5 - 0.4f, 1e-4f);
    EXPECT_NEAR(WorldAt({640, 360}).x, centre.x, 1e-4f) << "zooms about the fingers' midpoint";
    lift();

    // Beyond the maximum the same gesture changes the size by 0.3.
    Frame();
    // Writing the wanted size directly gets past the limits, which puts the camera outside its
    // range without a long gesture.
    cc->wantedOrthographicSize = 9;
    spread(200, 300);
    // Exactly 8.7: the frame in which the fingers land must not already pull the size back towards
    // 8.
    EXPECT_NEAR(Size(), 9 - 0.3f, 1e-4f);
    lift();
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_NEAR(Size(), 8, 0.011f) << "springs back to within 0.01 of the maximum";
    // The spring stops just short of the limit instead of snapping to it, which is why the
    // tolerance above is a little over 0.01.
    EXPECT_GT(Size(), 8);

    // Far past the minimum: a hard floor at half the minimum, then back by 10% per frame.
    cc->wantedOrthographicSize = 1.5f;  // already below the minimum: the slowest rate
    spread(50, 1200);
    EXPECT_FLOAT_EQ(Size(), 0.9f);
    lift();
    // Measured after the lifting frame and not taken as 0.9, because that frame may already have
    // begun the way back.
    const float gap = 1.8f - Size();
    Frame();
    EXPECT_NEAR(1.8f - Size(), gap * 0.9f, 1e-4f);
    // A gap of 0.9 that loses a tenth each frame is below 0.01 after 43 frames, so 200 leave
    // plenty of room.
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_NEAR(Size(), 1.8f, 0.011f);
    EXPECT_TRUE(std::isfinite(CameraControls::visibleCircleSqrd));
}

TEST_F(CameraControlsTest, WheelZoomKeepsTheWorldPointUnderThePointerAndScalesByPlatform) {
    struct Case {
        vl::PlatformFamily family;
        float change;
    };
    // 120 (or 20 on a Mac) × one step × 1/60 s × sensitivity 0.2.
    for (const Case c :
         {Case{vl::PlatformFamily::LinuxDesktop, 0.4f}, Case{vl::PlatformFamily::Windows, 0.4f},
          Case{vl::PlatformFamily::MacOS, 0.4f / 6}}) {
        vl::Platform::SetOverride(c.family);
        Open(60, 40);
        const Vec2 pointer{1000, 200};
        // The pointer gets a frame of its own, so the world point is read at size 5 before the
        // wheel turns.
        Mouse(pointer);
        const Vec3 under = WorldAt(pointer);
        Frame([](vl::InputState& s) { s.FeedScroll({0, 1}, {0, 1}); });
        EXPECT_NEAR(Size(), 5 - c.change, 1e-4f);
        // The pointer is 360 px right of the centre, which is 5 units at size 5 but 4.6 at size
        // 4.6. The camera therefore has to move 0.4 units right during the zoom to keep the point
        // in place.
        EXPECT_NEAR(WorldAt(pointer).x, under.x, 1e-3f);
        EXPECT_NEAR(WorldAt(pointer).y, under.y, 1e-3f);
    }
}

TEST_F(CameraControlsTest, KeysPanWithAccelerationAndIgnoreTheScreenshotChord) {
    CameraControls* cc = Open(60, 40);
    Key(SDLK_d, true);
    float previous = 0;
    Vec3 before = Pos();
    for (int i = 0; i < 5; ++i) {
        Frame();
        const float step = Pos().x - before.x;
        before = Pos();
        // Since previous starts at 0, the first pass also proves that D pans to the right.
        EXPECT_GT(step, previous) << "speeds up while held";
        previous = step;
    }
    EXPECT_GT(cc->controllerMoveSpeed, 0.0f);
    Key(SDLK_d, false);
    // Five seconds without keys let the pan die out, so that any later change in y could only come
    // from the chord.
    for (int i = 0; i < 300; ++i) Frame();

    const Vec3 still = Pos();
    // All three keys go down in the same frame, so S is not seen alone for a frame before the
    // modifiers arrive.
    Frame([](vl::InputState& s) {
        s.FeedKey(SDLK_LCTRL, true);
        s.FeedKey(SDLK_LALT, true);
        s.FeedKey(SDLK_s, true);
    });
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_NEAR(Pos().y, still.y, 1e-5f) << "Control+Alt+S is the screenshot, not a pan down";
}

TEST_F(CameraControlsTest, ZoomButtonsStepThroughThreeLevelsAndWrap) {
    CameraControls* cc = Open(60, 40);
    // The range is cut in three, which puts the levels at 1.8, 3.87 and 5.93; the maximum of 8 is
    // not a level itself. Size 5 is 0.93 from the last level and 1.13 from the middle one, hence
    // level 2.
    const float step = (8.0f - 1.8f) / 3;
    ASSERT_FLOAT_EQ(cc->buttonZoomPerLevel, step);
    ASSERT_EQ(cc->buttonZoomLevel, 2) << "size 5 lies nearest the third level";
    struct Press {
        SDL_Keycode key;
        int level;
    };
    // Starting at level 2, Q goes up and wraps to 0, E goes down and wraps to 2, then to 1, and Q
    // returns to 2. Both directions and both wraps are covered.
    for (const Press p : {Press{SDLK_q, 0}, Press{SDLK_e, 2}, Press{SDLK_e, 1}, Press{SDLK_q, 2}}) {
        Key(p.key, true);
        EXPECT_EQ(cc->buttonZoomLevel, p.level);
        EXPECT_NEAR(Size(), 1.8f + step * static_cast<float>(p.level), 1e-4f);
        // The release makes the next press a new one, also where the same key comes twice in a
        // row.
        Key(p.key, false);
    }
}

TEST_F(CameraControlsTest, CameraCentreStaysInTheBoxFromTheDrawingAndThePanelSide) {
    struct Case {
        CameraControls::PanelSide side;
        float maxX, minY;
    };
    // Drawing 40 × 20, size 5, aspect 16:9: the view is 160/9 wide, so the box is
    // 40 − (160/9 − 10) wide; the strip's side shifts it by 200/1920 × 5.
    const float halfW = (40 - (160.0f / 9 - 10)) / 2, shift = 200.0f / 1920 * 5;
    for (const Case c : {Case{CameraControls::PanelSide::Bottom, halfW, -10 - shift},
                         Case{CameraControls::PanelSide::Right, halfW + shift, -10}}) {
        // Set before Open, because the box is worked out from the panel side during the camera's
        // set-up.
        CameraControls::wantedPanelPosition = c.side;
        CameraControls* cc = Open(40, 20);
        // A push far larger than the drawing, right and down at once, so one frame reaches the
        // corner and the clamp decides both coordinates.
        cc->inertia = {100, -100, 0};
        Frame();
        EXPECT_NEAR(Pos().x, c.maxX, 1e-4f);
        EXPECT_NEAR(Pos().y, c.minY, 1e-4f);
        EXPECT_EQ(Pos().z, -10);
    }
}

TEST_F(CameraControlsTest, FirstOpenFitsTheDrawingAndReopeningRestoresTheStoredView) {
    // The fit switches are left at their defaults here, unlike in Open. The camera starts at (4,
    // 4), away from the drawing's centre, so ending at x = 1 shows that it was moved.
    Load(R"({"objects":[{"name":"Cam","tag":"MainCamera","position":[4,4,-10],
        "components":[{"type":"Camera","orthographicSize":5},
          {"type":"CameraControls","spriteBounds":{"center":[1,0,0],"size":[12,8,0]}}]}]})",
         "Jungle");
    Frame();
    // Fits the height: half of 8, a margin of 0.2 and the strip's shift of the box.
    const float shift = 200.0f / 1920 * 5;
    // The sum is 4 + 0.2 + 0.52 = 4.72. The width needs less, 6 ÷ (16/9) = 3.375, so the height
    // decides.
    EXPECT_NEAR(Size(), 4 + 0.2f + shift, 1e-4f);
    EXPECT_NEAR(Pos().x, 1, 1e-4f);
    EXPECT_NEAR(Pos().y, -shift, 1e-4f);
    EXPECT_NEAR(SaveGame::GetLastCameraOrthographicSize("Jungle"), Size(), 1e-5f)
        << "the first view is stored";

    // The stored view differs from both the fitted one and the scene file's, so the checks after
    // the reload can tell which of the three was used.
    SaveGame::SetCameraData("Jungle", {2.5f, -1, -10}, 3);
    Load(R"({"objects":[{"name":"Cam","tag":"MainCamera","position":[0,0,-10],
        "components":[{"type":"Camera","orthographicSize":5},
          {"type":"CameraControls","spriteBounds":{"center":[1,0,0],"size":[12,8,0]}}]}]})",
         "Jungle");
    Frame();
    EXPECT_FLOAT_EQ(Size(), 3);
    EXPECT_EQ(Pos(), Vec3(2.5f, -1, -10));
    // Checked first because the next line reads through the result, which may be empty.
    ASSERT_TRUE(LevelManager::MainCameraView());
    EXPECT_EQ(LevelManager::MainCameraView()->position, Pos())
        << "the level manager reads this view";
}

// Each row opens a level on one kind of screen, runs the three ways of zooming and checks that no
// NaN or infinity reaches the view, the limits or the save.
TEST_F(CameraControlsTest, LimitsFollowThePhoneAndOddScreensNeverGiveANaNView) {
    struct Case {
        const char* name;
        vl::PlatformFamily family;
        int width, height;
        float dpi;
        int memoryMB;
        float maxZoomMultiplier;
        float min, max;  // < 0: only finiteness is checked
    };
    // The phone's long side is 1120 px ÷ 400 dpi = 2.8 in. In these rows the minimum is 0.4 × 2.8
    // = 1.12, and the maximum is 1.4 × 2.8 = 3.92 or 1.7 × 2.8 = 4.76. A multiplier that drives
    // the maximum below the minimum, such as 8 × 0.1 = 0.8, leaves both at the minimum.
    const Case cases[] = {
        {"phone 2.8 in, 2 GB", vl::PlatformFamily::Android, 600, 1120, 400, 2048, 1, 1.12f, 3.92f},
        {"phone 2.8 in, 4 GB", vl::PlatformFamily::IOS, 600, 1120, 400, 4096, 1, 1.12f, 4.76f},
        {"phone minimised", vl::PlatformFamily::Android, 0, 0, 400, 2048, 1, -1, -1},
        {"phone dpi 0", vl::PlatformFamily::Android, 600, 1120, 0, 2048, 1, -1, -1},
        {"phone dpi 10", vl::PlatformFamily::Android, 600, 1120, 10, 2048, 1, -1, -1},
        {"desktop minimised", vl::PlatformFamily::LinuxDesktop, 0, 0, 96, 8192, 1, 1.8f, 8},
        {"minimum above maximum", vl::PlatformFamily::LinuxDesktop, 1280, 720, 96, 8192, 0.1f, 1.8f,
         1.8f},
        {"negative multiplier", vl::PlatformFamily::Android, 600, 1120, 400, 2048, -1, 1.12f,
         1.12f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the limits of the row before would still be in place and could hide that a
        // case set none.
        ResetStatics();
        vl::Platform::SetOverride(c.family);
        vl::Screen::SetSize(c.width, c.height);
        // The input state keeps its own screen size, so it has to change together with the
        // screen's.
        vl::Input::State().SetScreenSize(c.width, c.height);
        vl::Screen::SetDpi(c.dpi);
        CameraControls::systemMemoryOverrideMB = c.memoryMB;
        // The multiplier goes into the component's JSON after a leading comma, as Open requires.
        CameraControls* cc = Open(60, 40, "Jungle",
                                  R"(,"maxZoomMultiplier":)" + std::to_string(c.maxZoomMultiplier));
        if (c.min >= 0) {
            EXPECT_NEAR(CameraControls::minimumOrthographicSize, c.min, 1e-4f);
            EXPECT_NEAR(CameraControls::maximumOrthographicSize, c.max, 1e-4f);
        }
        // Zoom buttons, the wheel and a pinch all go through the limits.
        Key(SDLK_q, true);
        Key(SDLK_q, false);
        Frame([](vl::InputState& s) { s.FeedScroll({0, 3}, {0, 3}); });
        ApplicationManager::currentInputType = InputType::Touch;
        Frame([](vl::InputState& s) {
            // The fingers open from about 14 px to 424 px apart, a large pinch that pushes the
            // size hard against the minimum.
            Finger(s, TouchPhase::Began, 0, {10, 10});
            Finger(s, TouchPhase::Began, 1, {20, 20});
        });
        Frame([](vl::InputState& s) {
            Finger(s, TouchPhase::Moved, 0, {0, 0});
            Finger(s, TouchPhase::Moved, 1, {300, 300});
        });
        for (int i = 0; i < 3; ++i) Frame();
        // The pinch needed touch input; this puts back the input type that the rest of the file
        // starts from.
        ApplicationManager::currentInputType = InputType::MouseAndKeyboard;
        EXPECT_TRUE(std::isfinite(Size()) && Size() > 0) << Size();
        EXPECT_TRUE(std::isfinite(Pos().x) && std::isfinite(Pos().y));
        EXPECT_TRUE(std::isfinite(cc->wantedOrthographicSize));
        EXPECT_TRUE(std::isfinite(CameraControls::visibleCircleSqrd));
        EXPECT_TRUE(std::isfinite(cc->buttonZoomPerLevel));
        EXPECT_TRUE(std::isfinite(CameraPostProcessing::levelsCorrection));
        EXPECT_LE(CameraControls::minimumOrthographicSize, CameraControls::maximumOrthographicSize);
        const auto view = LevelManager::MainCameraView();
        // Stops the test before the view is read through below if no camera has supplied one.
        ASSERT_TRUE(view);
        // Writes the view and reads it back, because a bad number in the save would spoil the next
        // opening of the level too.
        SaveGame::SetCameraData("Jungle", view->position, view->orthographicSize);
        EXPECT_TRUE(std::isfinite(SaveGame::GetLastCameraOrthographicSize("Jungle")));
        EXPECT_GT(SaveGame::GetLastCameraOrthographicSize("Jungle"), 0);
        // ResetStatics does not touch the screen, so its density and size are put back here before
        // the next row.
        vl::Screen::Reset();
        vl::Screen::SetSize(1280, 720);
        vl::Input::State().SetScreenSize(1280, 720);
    }
}

TEST_F(CameraControlsTest, LevelsCorrectionRisesAtTheClosestZoom) {
    CameraControls* cc = Open(60, 40);
    // Size 5 lies about 52% up the range from 1.8 to 8, far above the lowest 15% where the
    // correction applies.
    EXPECT_EQ(CameraPostProcessing::levelsCorrection, 0.0f);
    cc->wantedOrthographicSize = 1.8f;
    Frame();
    EXPECT_NEAR(CameraPostProcessing::levelsCorrection, 0.2f, 1e-5f);
    // This is size 2.265. The correction falls evenly from 0.2 at the minimum to 0 at 15% of the
    // range, so half-way gives 0.1.
    cc->wantedOrthographicSize = 1.8f + 6.2f * 0.075f;  // half-way to 15% of the range
    Frame();
    EXPECT_NEAR(CameraPostProcessing::levelsCorrection, 0.1f, 1e-4f);
}

TEST_F(CameraControlsTest, WaitForInteractionHoldsTheCameraUntilThePressEnds) {
    CameraControls* cc = Open(60, 40);
    Mouse({640, 360}, 0, true);
    // Called once the press has had its frame, as when a trigger takes hold of a press already
    // under way. The 100 px drag that follows would otherwise pan.
    cc->WaitForInteraction();
    for (int k = 1; k <= 5; ++k) Mouse({640.0f + 20.0f * k, 360});
    EXPECT_EQ(Pos(), Vec3(0, 0, -10)) << "a grabbed trigger's drag does not pan";
    Mouse({740, 360}, 0, false);
    // The flag is read one frame after the release, so the test does not depend on whether it
    // clears in the release frame itself.
    Frame();
    EXPECT_FALSE(cc->waitForInteraction);
}

}  // namespace game::test

namespace game::test {

TEST_F(CameraControlsTest, TheDemoLevelOpensWithItsCameraControlled) {
    // Set before loading, since the level looks up its templates while it is being built.
    world->SetContentRoot(VL_CONTENT_DIR);  // the level's templates and sounds
    const std::string text = ReadAll(std::string(VL_CONTENT_DIR) + "/scenes/Jungle.json");
    // The log is printed on failure because a null scene alone does not tell what went wrong.
    ASSERT_NE(world->LoadSceneFromText("Jungle", text), nullptr) << log->Dump();
    Frame();
    CameraControls* cc = CameraControls::instance.get();
    ASSERT_NE(cc, nullptr);
    EXPECT_EQ(cc->cam.get(), vl::Camera::main());
    Key(SDLK_d, true);
    // Ten seconds of holding D, long enough to meet the right edge and be held there by the clamp.
    for (int i = 0; i < 600; ++i) Frame();
    const Vec3 p = cc->transform()->position();
    // The bounds are read after the pan, and extents is half their size, so the sum is the largest
    // x allowed for the camera's centre.
    EXPECT_NEAR(p.x, cc->cameraBounds.center.x + cc->cameraBounds.extents().x, 1e-4f)
        << "panning stops at the drawing's edge";
    // Counts errors from the load and from all the frames run since, so it belongs at the end.
    EXPECT_EQ(log->Count(vl::LogLevel::Error), 0) << log->Dump();
}

}  // namespace game::test

namespace game::test {
namespace {

// Full screen on or off changes the screen's shape: the interface announces it and the region
// the camera may roam follows, so a 4:3 view is not left with the 16:9 region.
TEST_F(CameraControlsTest, AScreenSizeChangeRefitsTheRegionAndTheVisibleCircle) {
    vl::Screen::SetSize(1280, 720);
    vl::Input::State().SetScreenSize(1280, 720);
    CameraControls* cc = Open(40, 20);
    // The notice of a new screen size comes from the interface, so the scene needs an object with
    // a canvas and its helper beside the camera.
    vl::GameObject* ui = world->CreateGameObject("Interface");
    ui->AddComponent<vl::RectTransform>();
    ui->AddComponent<vl::Canvas>();
    ui->AddComponent<CanvasHelper>();
    // Lets the helper run once at 16:9, so that the later size is a change for it and not its
    // first reading.
    Frame();
    // Drawing 40 × 20 at size 5: the region is the drawing less the view beyond 10 units.
    EXPECT_NEAR(cc->cameraBounds.size.x, 40 - (2 * 5 * 16.0f / 9 - 10), 1e-3f);
    const float circle = CameraControls::visibleCircleSqrd;
    vl::Screen::SetSize(1024, 768);
    vl::Input::State().SetScreenSize(1024, 768);
    Frame();
    // At 4:3 the view is 13.33 wide instead of 17.78, so only 3.33 comes off the drawing and the
    // region grows from 32.22 to 36.67. One frame after the change has to be enough.
    EXPECT_NEAR(cc->cameraBounds.size.x, 40 - (2 * 5 * 4.0f / 3 - 10), 1e-3f);
    // The same height with a narrower view reaches less far from the centre, so the circle shrinks
    // while the region grows.
    EXPECT_LT(CameraControls::visibleCircleSqrd, circle);
    // Pushes the camera right, well past the region, to show that the clamp uses the new bounds.
    cc->inertia = {100, 0, 0};
    Frame();
    EXPECT_LE(Pos().x, cc->cameraBounds.center.x + cc->cameraBounds.size.x / 2 + 1e-4f);
    // The screen's size is shared between tests and the fixture's reset leaves it alone, so it is
    // put back here.
    vl::Screen::SetSize(1280, 720);
    vl::Input::State().SetScreenSize(1280, 720);
}

}  // namespace
}  // namespace game::test
