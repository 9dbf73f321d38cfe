// Application-wide state: platform family and tablet detection, the input type switches,
// the controller permission, and event mode's wipes (on pause and after 30 idle seconds).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Widgets.h"
#include "game/core/ApplicationManager.h"
#include "game/core/EventResetCheck.h"
#include "game/device/MobileVibrate.h"
#include "game/input/Inp.h"
#include "tests/game/core/GameFixture.h"
#include "tests/testkit/InputFeed.h"

namespace game::test {

using vl::PlatformFamily;

// The game in a headless run, with the process-wide input state pumped in the input phase.
class AppFixture : public GameFixture {
  protected:
    using Feed = std::function<void(vl::InputState&)>;

    // The base fixture makes the world first, then the process-wide state is reset, and then the
    // input feed is attached to that world.
    void SetUp() override {
        GameFixture::SetUp();
        ResetApp();
        input.Install(*world);
    }
    void TearDown() override {
        GameFixture::TearDown();
        // The statics are reset after the world is gone as well as before the test, so nothing set
        // here leaks into tests of other fixtures in the same process.
        ResetApp();
    }
    // Clears state that survives a scene load. The screen size is given to both Screen and the
    // input state so that the two agree, and 1280 by 720 makes landscape the default that portrait
    // tests have to override.
    static void ResetApp() {
        ApplicationManager::ResetStatics();
        Inp::instance = {};
        EventResetCheck::instance = {};
        vl::Input::Reset();
        vl::Platform::ClearOverride();
        vl::Screen::Reset();
        vl::Screen::SetSize(1280, 720);
        vl::Input::State().SetScreenSize(1280, 720);
    }
    // The feed is queued before the step, so its events arrive in the input phase of that same
    // frame. Without a feed the frame runs with no input, and dt sets how far the clock moves.
    void Frame(Feed feed = {}, double dt = 1.0 / 60.0) {
        input.Add(std::move(feed));
        Step(1, dt);
    }
    // A scene of its own with an application manager, loaded at once.
    void LoadWithManager() {
        Load(R"({"objects":[{"name":"App","components":[{"type":"ApplicationManager"}]}]})");
    }
    // Call this after the manager has loaded, or the choice made at start-up may be counted too.
    // The listener goes on adding to `changes`, so tests read that member later; the returned
    // number is just the count so far. A second call would add a second listener and count each
    // change twice.
    int CountInputTypeChanges() {
        int* n = &changes;
        ApplicationManager::onInputTypeChange.AddListener([n] { ++*n; });
        return changes;
    }

    vl::test::InputFeed input;
    int changes = 0;
};

// This is a plain TEST without the fixture, so it resets the screen itself at the end.
TEST(ApplicationManagerScreen, TabletNeedsAMobileScreenAbove6Point5Inches) {
    struct Case {
        const char* name;
        PlatformFamily family;
        int width, height;
        float dpi;
        bool tablet;
    };
    // The size is the diagonal in inches. The phone gives sqrt(2.7² + 5.6²) = 6.22, just under
    // 6.5, and the tablet sqrt(4.7² + 6.3²) = 7.86. The desktop screen is about 46 inches and
    // still no tablet, because its family is not mobile.
    const Case cases[] = {
        {"phone 2.7 x 5.6 in", PlatformFamily::Android, 1080, 2240, 400, false},
        {"tablet 4.7 x 6.3 in", PlatformFamily::IOS, 1410, 1890, 300, true},
        {"large desktop screen", PlatformFamily::LinuxDesktop, 3840, 2160, 96, false},
        {"no density reported", PlatformFamily::Android, 2048, 1536, 0, false},
        {"absurd density", PlatformFamily::Android, 2048, 1536, 1e9f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vl::ScopedPlatformOverride family(c.family);
        vl::Screen::SetSize(c.width, c.height);
        vl::Screen::SetDpi(c.dpi);
        const float d = ApplicationManager::diagonalScreenSizeInInches();
        // A density of 0 must not turn into a division by zero, and a huge one must still leave a
        // diagonal above zero.
        EXPECT_TRUE(std::isfinite(d) && d > 0);
        EXPECT_EQ(ApplicationManager::isTablet(), c.tablet);
    }
    vl::Screen::SetSize(1080, 2240);
    vl::Screen::SetDpi(400);
    EXPECT_NEAR(ApplicationManager::diagonalScreenSizeInInches(), 6.22f, 0.01f);
    vl::Screen::Reset();
}

TEST_F(AppFixture, DesktopWithTouchSwitchesBetweenTouchAndMouseOncePerChange) {
    // Touch support has to be set before the manager loads, as its start-up picks the input type.
    vl::Screen::SetTouchSupported(true);
    LoadWithManager();
    // At start the keyboard is the last active controller.
    EXPECT_TRUE(ApplicationManager::wasInitialized);
    EXPECT_EQ(ApplicationManager::currentInputType, InputType::MouseAndKeyboard);
    CountInputTypeChanges();

    // The switch happens on the touch's first frame. The move, the release and the empty frame
    // that follow leave the type alone, which is why one change is counted for the whole gesture.
    Frame([](vl::InputState& s) { s.FeedTouch(vl::TouchPhase::Began, 1, 0, {100, 100}); });
    EXPECT_EQ(ApplicationManager::currentInputType, InputType::Touch);
    Frame([](vl::InputState& s) { s.FeedTouch(vl::TouchPhase::Moved, 1, 0, {120, 100}); });
    Frame([](vl::InputState& s) { s.FeedTouch(vl::TouchPhase::Ended, 1, 0, {120, 100}); });
    Frame();
    EXPECT_EQ(changes, 1);

    // A click without a touch switches back.
    Frame([](vl::InputState& s) { s.FeedMouseButton(0, true, {300, 300}); });
    EXPECT_EQ(ApplicationManager::currentInputType, InputType::MouseAndKeyboard);
    Frame([](vl::InputState& s) { s.FeedMouseButton(0, false, {300, 300}); });
    // A second click in the same mode adds no change, so the count stays at 2. This press is not
    // released, which leaves the button held for the touch that comes next.
    Frame([](vl::InputState& s) { s.FeedMouseButton(0, true, {300, 300}); });
    EXPECT_EQ(changes, 2);
    // A touch while the mouse button is held down still wins.
    Frame([](vl::InputState& s) { s.FeedTouch(vl::TouchPhase::Began, 1, 0, {100, 100}); });
    EXPECT_EQ(ApplicationManager::currentInputType, InputType::Touch);
    EXPECT_EQ(changes, 3);
}

TEST_F(AppFixture, ControllerPermissionStoredAsZeroKeepsPadsOff) {
    GamePrefs::SetInt(PrefKeys::AllowControllerInput, 0);
    vl::ControllerRegistry& pads = vl::Input::State().Controllers();
    // The pad is attached before the manager exists, so start-up has to switch off a pad that is
    // already there, not just ones plugged in later.
    const vl::ControllerId pad = pads.AttachVirtualPad("Pad");
    LoadWithManager();
    EXPECT_FALSE(ApplicationManager::allowControllerInput);
    EXPECT_FALSE(pads.IsEnabled(pad));

    Frame([pad](vl::InputState& s) { s.FeedPadButton(pad, SDL_CONTROLLER_BUTTON_A, true); });
    EXPECT_EQ(ApplicationManager::currentInputType, InputType::MouseAndKeyboard);

    // Allowed again from the settings: stored, and the pad now takes over.
    ApplicationManager::SetAllowControllerInput(true);
    EXPECT_EQ(GamePrefs::GetInt(PrefKeys::AllowControllerInput, -1), 1);
    // Button A was left down by the ignored press above. It is released first, so that the press
    // of B is a fresh one made while pads are allowed.
    Frame([pad](vl::InputState& s) { s.FeedPadButton(pad, SDL_CONTROLLER_BUTTON_A, false); });
    Frame([pad](vl::InputState& s) { s.FeedPadButton(pad, SDL_CONTROLLER_BUTTON_B, true); });
    EXPECT_EQ(ApplicationManager::currentInputType, InputType::Controller);
    // The mouse takes it back.
    Frame([](vl::InputState& s) { s.FeedMouseButton(0, true, {5, 5}); });
    EXPECT_EQ(ApplicationManager::currentInputType, InputType::MouseAndKeyboard);
}

TEST_F(AppFixture, ControllerChangesDecideTheTypePerPlatform) {
    const vl::ControllerInfo joystick{42, vl::ControllerKind::Joystick, "Pad", true, true};
    const vl::ControllerInfo keyboard{vl::kKeyboardController, vl::ControllerKind::Keyboard,
                                      "Keyboard", true, false};
    struct Case {
        const char* name;
        PlatformFamily family;
        const vl::ControllerInfo* controller;
        InputType expected;
        const char* logged;
    };
    // The same device leads to different types: a keyboard means mouse and keyboard on a desktop,
    // touch on a handheld and controller on a television box. A phone stays with touch even for a
    // joystick and logs a warning. A null `logged` means that no warning is expected.
    const Case cases[] = {
        {"desktop pad", PlatformFamily::Windows, &joystick, InputType::Controller, nullptr},
        {"desktop keyboard", PlatformFamily::MacOS, &keyboard, InputType::MouseAndKeyboard,
         nullptr},
        {"phone", PlatformFamily::Android, &joystick, InputType::Touch, "mobile"},
        {"handheld pad", PlatformFamily::Handheld, &joystick, InputType::Controller, nullptr},
        {"handheld keyboard", PlatformFamily::Handheld, &keyboard, InputType::Touch, nullptr},
        {"television box", PlatformFamily::TvOS, &keyboard, InputType::Controller, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vl::ScopedPlatformOverride family(c.family);
        // OnInputChanged is called directly, without a manager or a frame, so the starting type
        // and the log are set afresh for each case.
        ApplicationManager::currentInputType = InputType::MouseAndKeyboard;
        log->Clear();
        ApplicationManager::OnInputChanged(*c.controller);
        EXPECT_EQ(ApplicationManager::currentInputType, c.expected);
        EXPECT_EQ(log->Count(vl::LogLevel::Warning, c.logged ? c.logged : "") > 0,
                  c.logged != nullptr);
    }
    vl::ScopedPlatformOverride web(PlatformFamily::WebGL);
    // Touch is the start value here because a joystick would lead to Controller on a desktop.
    // Finding Touch afterwards shows that the unsupported family left the type as it was.
    ApplicationManager::currentInputType = InputType::Touch;
    ApplicationManager::OnInputChanged(joystick);
    EXPECT_EQ(ApplicationManager::currentInputType, InputType::Touch);
    EXPECT_EQ(log->Count(vl::LogLevel::Error, "Don't know what input type to switch to!"), 1);
}

TEST_F(AppFixture, MobileStartReadsVibrationAndAsksForSixtyFrames) {
    // The override lasts until the end of the test, so both managers start as on a phone.
    vl::ScopedPlatformOverride phone(PlatformFamily::Android);
    GamePrefs::SetInt(PrefKeys::VibrationsEnabled, 0);
    // The height is greater than the width, which is what makes isLandscape false below.
    vl::Screen::SetSize(720, 1280);
    LoadWithManager();
    EXPECT_FALSE(MobileVibrate::enabled);
    EXPECT_EQ(ApplicationManager::requestedFrameRate, 60);
    EXPECT_FALSE(ApplicationManager::isLandscape);
    EXPECT_EQ(ApplicationManager::currentInputType, InputType::Touch) << "no controller watch";
    // Only the first manager of the process runs the start-up.
    GamePrefs::SetInt(PrefKeys::VibrationsEnabled, 1);
    LoadWithManager();
    EXPECT_FALSE(MobileVibrate::enabled);
    // ResetApp does not cover this static, so the test puts it back by hand for those that follow.
    MobileVibrate::enabled = true;
}

// ---------------------------------------------------------------- event mode

class EventModeFixture : public AppFixture {
  protected:
    // The scene files must be written before Boot. Opening carries the settings object with event
    // mode on, and Farm has the watch with its notice and header wired up by id, plus two targets.
    void SetUp() override {
        AppFixture::SetUp();
        WriteContent();
        WriteFile(
            "scenes/Opening.json",
            R"({"objects":[{"name":"Settings","components":[{"type":"Sett","eventMode":true}]},
                     {"name":"Managers","components":[{"type":"LevelManager"}]}]})");
        WriteFile("scenes/Farm.json", R"({"objects":[
            {"name":"Main Camera","position":[0,0,-10]},
            {"name":"Fade","components":[{"type":"ScreenFade"}]},
            {"name":"App","components":[{"type":"ApplicationManager"}]},
            {"name":"Reset","components":[{"type":"EventResetCheck","noticePanel":{"ref":2},"resetHeader":{"ref":3}}],
             "children":[{"name":"Notice","id":2,"active":false,
                          "children":[{"name":"Header","id":3,"components":[{"type":"Text"}]}]}]},
            {"name":"Targets","children":[{"name":"T0","components":[{"type":"Findable"}]},
                                          {"name":"T1","components":[{"type":"Findable"}]}]}]})");
        // The countdown reads the game's own translation tables.
        ASSERT_TRUE(vl::UiText::Get().Load(VL_CONTENT_DIR));
        // The second half accepts a SetLanguage call that returns false while English is already
        // the current language. The header texts are compared in English, so another language
        // would fail those tests.
        ASSERT_TRUE(vl::UiText::Get().localization().SetLanguage("en") ||
                    vl::UiText::Get().localization().CurrentLanguage().code == "en");
        Boot();
        ASSERT_TRUE(world->LoadSceneImmediate("Farm"));
        // Gives the wipe something to remove: two found targets and an unlocked level. The count
        // of 2 is asserted here, so that a 0 later can be put down to the wipe.
        for (Findable* f : Targets())
            SaveGame::SetFindableFound(f->LevelName(), f->ObjectName(), true);
        SaveGame::AddLevelSessionData("Desert");
        SaveGame::SetLevelUnlocked("Desert", true);
        ASSERT_EQ(SaveGame::GetFindablesFoundCount("Farm", Findable::Set::One), 2);
    }
    // Steps in quarter seconds (exact on the clock) until `seconds` after the current time.
    void Idle(double seconds) {
        // Idle(0.75) runs three frames. The small margin stops an extra frame from running if the
        // sum were to fall a hair short of the target.
        for (double t = 0; t < seconds - 1e-9; t += 0.25) Frame({}, 0.25);
    }
    bool NoticeShown() { return Find("Reset/Notice")->activeSelf(); }
    std::string Header() { return Find("Reset/Notice/Header")->GetComponent<vl::Text>()->text(); }
};

TEST_F(EventModeFixture, IdleCountdownShowsFromTwentySecondsAndResetsAfterThirty) {
    Frame();  // the watch starts before this frame: time 0 of the idle clock
    Idle(10);
    // Input restarts the clock.
    Frame([](vl::InputState& s) { s.FeedKey(SDLK_SPACE, true); }, 0.25);
    // The release comes with a time step of 0, so the idle clock stands at zero after it whether
    // or not a release counts as input.
    Frame([](vl::InputState& s) { s.FeedKey(SDLK_SPACE, false); }, 0);
    // Eighty frames bring the clock to exactly 20 seconds. The notice must still be hidden, as it
    // needs more than 20.
    Idle(20);
    EXPECT_FALSE(NoticeShown()) << "exactly 20 s idle";
    Idle(0.25);
    EXPECT_TRUE(NoticeShown());
    // At 20.25 seconds 9.75 are left, and the header rounds up to 10. At 21 seconds exactly 9 are
    // left, so it shows 9.
    EXPECT_EQ(Header(), "Resetting in 10...");
    Idle(0.75);  // 21 s
    EXPECT_EQ(Header(), "Resetting in 9...");
    Idle(9);  // 30 s: the notice says 0, nothing is wiped yet
    EXPECT_EQ(Header(), "Resetting in 0...");
    EXPECT_EQ(SaveGame::GetFindablesFoundCount("Farm", Findable::Set::One), 2);
    // The limit is strict as well: at exactly 30 seconds the progress is still there, and the
    // first frame past it wipes. The save is checked straight after this frame, before the scene
    // has changed.
    Frame({}, 0.1);  // 30.1 s
    EXPECT_EQ(SaveGame::GetFindablesFoundCount("Farm", Findable::Set::One), 0);
    EXPECT_FALSE(SaveGame::GetLevelUnlocked("Desert"));
    ASSERT_TRUE(StepUntilScene("JungleTutorial"));
    // Checked again after the change of scene, since leaving Farm must not write the old progress
    // back.
    EXPECT_EQ(SaveGame::GetFindablesFoundCount("Farm", Findable::Set::One), 0);
    // In the first level the watch waits for a first input.
    Idle(40);
    EXPECT_EQ(Active(), "JungleTutorial");
}

TEST_F(EventModeFixture, PauseWipesAndWhitensAndResumeGoesToTheFirstLevel) {
    Frame();
    // The wipe and the full white cover happen within this call. No frame runs before the checks,
    // as a paused application may not get another one.
    world->SetApplicationPaused(true);
    EXPECT_EQ(SaveGame::GetFindablesFoundCount("Farm", Findable::Set::One), 0);
    EXPECT_EQ(ScreenFade::instance->CoverAlpha(), 1.0f);
    world->SetApplicationPaused(false);
    // A single frame is enough for the first level to be active, unlike the idle reset, which
    // needs StepUntilScene.
    Frame();
    EXPECT_EQ(Active(), "JungleTutorial") << "replaced at once, without a fade";
}

// Uses AppFixture because EventModeFixture writes an Opening scene with event mode on. The watch
// also has no notice or header wired here and must get by without them.
TEST_F(AppFixture, OutsideEventModePauseKeepsProgressAndTheWatchIsOff) {
    WriteContent();
    WriteFile("scenes/Farm.json", R"({"objects":[
        {"name":"App","components":[{"type":"ApplicationManager"}]},
        {"name":"Reset","components":[{"type":"EventResetCheck"}]}]})");
    Boot();
    ASSERT_TRUE(world->LoadSceneImmediate("Farm"));
    SaveGame::AddLevelSessionData("Desert");
    SaveGame::SetLevelUnlocked("Desert", true);
    // One frame lets the watch find out that event mode is off and disable itself.
    Frame();
    EXPECT_FALSE(Get<EventResetCheck>("Reset")->enabled());
    world->SetApplicationPaused(true);
    world->SetApplicationPaused(false);
    // At 60 frames a second this is 31 seconds, just past the 30 after which event mode would have
    // wiped the save and left Farm.
    Step(60 * 31);
    EXPECT_TRUE(SaveGame::GetLevelUnlocked("Desert"));
    EXPECT_EQ(Active(), "Farm");
}

}  // namespace game::test
