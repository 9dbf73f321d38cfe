// The hand cursor and the pad pointer through the engine: a scene with the cursor, the pointer
// on an interface canvas and a button, frames on a controlled clock, and the mouse and a pad
// fed into the input state.
#include <string>

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SystemCursor.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/EventSystem.h"
#include "game/core/ApplicationManager.h"
#include "game/core/ControllerCursor.h"
#include "game/core/CustomCursor.h"
#include "game/core/UIInputHelper.h"
#include "game/input/ControllerPointer.h"
#include "game/input/PointerCursor.h"
#include "tests/game/core/CursorStatics.h"
#include "tests/game/input/InpFixture.h"

namespace game::test {

using vl::SystemCursor;

// Four hand states and the console's hand, as the cursor template authors them.
constexpr const char* kCursors = R"([
  {"name":"Default","cursor":"art/interface/cursors.svg#hand","cursorHD":"art/interface/cursors.svg#hand","hotspot":[12,2]},
  {"name":"Pressed","cursor":"art/interface/cursors.svg#hand_pressed","cursorHD":"art/interface/cursors.svg#hand","hotspot":[12,5]},
  {"name":"Grab","cursor":"art/interface/cursors.svg#hand_grab","cursorHD":"art/interface/cursors.svg#hand_grab","hotspot":[16,14]},
  {"name":"Open","cursor":"art/interface/cursors.svg#hand_open","cursorHD":"art/interface/cursors.svg#hand_open","hotspot":[16,14]},
  {"name":"Console","cursor":"art/interface/cursors.svg#hand_console","cursorHD":"art/interface/cursors.svg#hand","hotspot":[12,2]}])";

class CursorsTest : public InpFixture {
  protected:
    void SetUp() override {
        InpFixture::SetUp();
        Reset();
        vl::Graphics::SetContentRoot(VL_CONTENT_DIR);
        ASSERT_TRUE(
            vl::Input::Actions().LoadFile(std::string(VL_CONTENT_DIR) + "/input/bindings.json"));
        UseInterface();
    }
    void TearDown() override {
        InpFixture::TearDown();
        Reset();
    }
    static void Reset() { ResetCursorStatics(InputType::MouseAndKeyboard); }
    // The cursor, a canvas with the pad pointer and a button in the middle of the screen.
    void Open(const std::string& extra = "") {
        Load(std::string(R"({"objects":[
          {"name":"EventSystem","components":[{"type":"EventSystem"}]},
          {"name":"Cursor","components":[{"type":"CustomCursor","cursors":)") +
             kCursors + R"(},{"type":"UIInputHelper"}]},
          {"name":"Canvas","components":[{"type":"RectTransform"},{"type":"Canvas"},{"type":"CanvasScaler"},
             {"type":"CanvasHelper"}],
           "children":[
            {"name":"Button","components":[{"type":"RectTransform","anchoredPosition":[300,0],"sizeDelta":[200,100]},
               {"type":"Image","color":"#ffffff"},{"type":"Button"}]},
            {"name":"Pointer","components":[{"type":"RectTransform","sizeDelta":[64,64]},
               {"type":"Image","raycastTarget":false},{"type":"ControllerCursor"}]}]})" +
             extra + "]}");
        Frame();
    }
    static void Switch(InputType type) {
        ApplicationManager::currentInputType = type;
        ApplicationManager::onInputTypeChange.Invoke();
    }
    static void Mouse(vl::InputState& s, vl::Vec2 at, int button = -1, bool down = false) {
        s.FeedMouseMove(at);
        if (button >= 0) s.FeedMouseButton(button, down, at);
    }
    const vl::CursorImage* Shown() const { return SystemCursor::ImageOf(SystemCursor::Current()); }
    ControllerCursor* Pointer() const { return Get<ControllerCursor>("Canvas/Pointer"); }
    vl::Image* PointerImage() const { return Get<vl::Image>("Canvas/Pointer"); }
};

TEST_F(CursorsTest, APressShowsThePressedHandAndAHoldPastTheQuickTapTheGrab) {
    Open();
    CustomCursor* c = CustomCursor::instance.get();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->currentState, "Default");
    const vl::CursorImage* img = Shown();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, CustomCursor::kImageSize);
    EXPECT_EQ(img->hotX, 12);
    EXPECT_EQ(img->hotY, 2);
    // The fingertip is drawn where the click point is: ink under it, nothing in the corner.
    EXPECT_GT(img->rgba[(2 * 32 + 12) * 4 + 3], 128);
    EXPECT_EQ(img->rgba[(31 * 32 + 31) * 4 + 3], 0);

    // A quick click: pressed while down, default again on release.
    Frame([](vl::InputState& s) { Mouse(s, {100, 100}, 0, true); });
    EXPECT_EQ(c->currentState, "Pressed");
    EXPECT_EQ(Shown()->hotY, 5);
    Frame({}, 0.2);
    EXPECT_EQ(c->currentState, "Pressed");
    Frame([](vl::InputState& s) { Mouse(s, {100, 100}, 0, false); });
    EXPECT_EQ(c->currentState, "Default");

    // A hold past 0.4 s grabs, and the release lets go.
    Frame([](vl::InputState& s) { Mouse(s, {100, 100}, 0, true); });
    Frame({}, 0.3);
    EXPECT_EQ(c->currentState, "Pressed");
    Frame({}, 0.15);
    EXPECT_EQ(c->currentState, "Grab");
    EXPECT_EQ(Shown()->hotX, 16);
    // The pad pointer shows the same hand.
    EXPECT_EQ(PointerImage()->sprite, "art/interface/cursors.svg#hand_grab");
    EXPECT_FLOAT_EQ(Get<vl::RectTransform>("Canvas/Pointer")->pivot().x, 0.5f);
    Frame([](vl::InputState& s) { Mouse(s, {100, 100}, 0, false); });
    EXPECT_EQ(c->currentState, "Default");
}

TEST_F(CursorsTest, TheShownStateIsNotSetAgainAndAnUnknownNameFallsBackWithAWarning) {
    Open();
    const auto calls = SystemCursor::Calls();
    Frame();
    Frame();
    CustomCursor::SetCursor("Default");
    EXPECT_EQ(SystemCursor::Calls(), calls);  // no system call for the state already shown

    CustomCursor::SetCursor("Open");
    EXPECT_EQ(CustomCursor::instance->currentState, "Open");
    EXPECT_EQ(SystemCursor::Calls(), calls + 1);
    CustomCursor::SetCursor("Sparkle");
    EXPECT_TRUE(log->Contains("Couldn't find cursor state: Sparkle"));
    EXPECT_EQ(CustomCursor::instance->currentState, "Default");
}

TEST_F(CursorsTest, ThePadPointerShowsOnlyWithAPadAndSitsInTheMiddle) {
    Open();
    EXPECT_FALSE(Pointer()->shown());
    EXPECT_TRUE(SystemCursor::Visible());

    // A real pad press makes the application switch to controller input.
    vl::ControllerRegistry& pads = vl::Input::State().Controllers();
    const vl::ControllerId pad = pads.AttachVirtualPad("Pad");
    ApplicationManager::Init();
    Frame([pad](vl::InputState& s) { s.FeedPadButton(pad, SDL_CONTROLLER_BUTTON_A, true); });
    ASSERT_EQ(ApplicationManager::currentInputType, InputType::Controller);
    EXPECT_TRUE(Pointer()->shown());
    EXPECT_FALSE(SystemCursor::Visible());
    EXPECT_EQ(ControllerCursor::position(), vl::Vec2(640, 360));

    // A grab hides it while held, and the release shows it again.
    PointerCursor::SetVisible(false);
    EXPECT_FALSE(Pointer()->shown());
    EXPECT_FALSE(SystemCursor::Visible());
    PointerCursor::SetVisible(true);
    EXPECT_TRUE(Pointer()->shown());

    // A turned screen moves the middle, as the interface announces it.
    vl::Screen::SetSize(720, 1280);
    Frame();
    EXPECT_EQ(ControllerCursor::position(), vl::Vec2(360, 640));

    Switch(InputType::Touch);
    EXPECT_FALSE(Pointer()->shown());
    EXPECT_FALSE(SystemCursor::Visible());
    Switch(InputType::MouseAndKeyboard);
    EXPECT_FALSE(Pointer()->shown());
    EXPECT_TRUE(SystemCursor::Visible());
}

TEST_F(CursorsTest, APointerArrivingWithALaterSceneStartsHiddenWithTheMouse) {
    Load(std::string(
             R"({"objects":[{"name":"Cursor","components":[{"type":"CustomCursor","cursors":)") +
         kCursors + "}]}]}");
    Frame();
    // The level's interface arrives on top with its pointer.
    world->LoadSceneFromText("Interface", R"({"objects":[{"name":"Canvas","components":[
        {"type":"RectTransform"},{"type":"Canvas"}],"children":[{"name":"Pointer","components":[
        {"type":"RectTransform"},{"type":"Image"},{"type":"ControllerCursor"}]}]}]})",
                             vl::LoadSceneMode::Additive, "Interface.json");
    Frame();
    ASSERT_NE(ControllerCursor::instance.get(), nullptr);
    EXPECT_FALSE(ControllerCursor::instance->shown());
}

TEST_F(CursorsTest, SwitchingToThePadEndsTheHoverUnderTheMouseAndBackRestoresIt) {
    Open();
    vl::Button* button = Get<vl::Button>("Canvas/Button");
    // The button sits 300 units right of the middle; the canvas is 2048 units wide.
    const vl::Vec2 over = button->ScreenCenter();
    Frame([over](vl::InputState& s) { Mouse(s, over); });
    ASSERT_TRUE(button->hovered());

    Switch(InputType::Controller);
    EXPECT_FALSE(button->hovered());
    // A stray mouse movement over it does not bring the highlight back with a pad.
    Frame([over](vl::InputState& s) { Mouse(s, over + vl::Vec2(2, 0)); });
    EXPECT_FALSE(button->hovered());

    Switch(InputType::MouseAndKeyboard);
    EXPECT_TRUE(button->hovered());
    Frame([](vl::InputState& s) { Mouse(s, {10, 10}); });
    EXPECT_FALSE(button->hovered());

    // The next scene's event system starts in step with a pad too (the helper stays with
    // the cursor across the load).
    Switch(InputType::Controller);
    world->LoadSceneFromText("Next", R"({"objects":[{"name":"ES2","components":[
        {"type":"EventSystem"}]}]})",
                             vl::LoadSceneMode::Single, "Next.json");
    Frame();
    Frame();
    ASSERT_EQ(vl::EventSystem::current.get(), Get<vl::EventSystem>("ES2"));
    EXPECT_FALSE(vl::EventSystem::current->acceptsMouseInput());
}

TEST_F(CursorsTest, OnAPhoneNeitherCursorSurvivesItsCreationAndASecondCursorRemovesItself) {
    {
        vl::ScopedPlatformOverride phone(vl::PlatformFamily::Android);
        Open();
        EXPECT_EQ(CustomCursor::instance.get(), nullptr);
        EXPECT_EQ(ControllerCursor::instance.get(), nullptr);
        EXPECT_EQ(Find("Canvas/Pointer"), nullptr);
        EXPECT_EQ(Get<CustomCursor>("Cursor"), nullptr);
    }
    Reset();
    Open();
    CustomCursor* first = CustomCursor::instance.get();
    ASSERT_NE(first, nullptr);
    world->LoadSceneFromText("Next",
                             std::string(R"({"objects":[{"name":"Cursor2","components":[
        {"type":"CustomCursor","cursors":)") +
                                 kCursors + "}]}]}",
                             vl::LoadSceneMode::Single, "Next.json");
    Frame();
    EXPECT_EQ(CustomCursor::instance.get(), first);  // kept across the load
    EXPECT_EQ(Find("Cursor2"), nullptr);
}

TEST_F(CursorsTest, ABrokenCursorImageWarnsOnceAndTheSystemArrowStandsIn) {
    Load(R"({"objects":[{"name":"Cursor","components":[{"type":"CustomCursor","cursors":[
        {"name":"Default","cursor":"art/interface/cursors.svg#nothing-here","hotspot":[0,0]},
        {"name":"Pressed","cursor":"art/interface/cursors.svg#nothing-here","hotspot":[0,0]}]}]}]})");
    Frame();
    EXPECT_EQ(SystemCursor::Current(), SystemCursor::kSystemDefault);
    for (int i = 0; i < 3; ++i) {
        Frame([](vl::InputState& s) { Mouse(s, {5, 5}, 0, true); });
        Frame([](vl::InputState& s) { Mouse(s, {5, 5}, 0, false); });
    }
    EXPECT_EQ(log->Count(vl::LogLevel::Warning, "has no drawable image"), 1);
}

}  // namespace game::test
