// The pad's focus on the in-game screen through the engine: a level with the camera, the
// interaction manager, the cursor and the pad pointer, an interface canvas with the legend,
// the options buttons and the remote's captions, and the focus moved by the panels' calls and
// by scripted pad buttons.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/SystemCursor.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/EventSystem.h"
#include "game/camera/CameraControls.h"
#include "game/core/ApplicationManager.h"
#include "game/core/ControllerCursor.h"
#include "game/core/CustomCursor.h"
#include "game/input/ControllerPointer.h"
#include "game/interaction/InteractionManager.h"
#include "game/save/GamePrefs.h"
#include "game/ui/AnimatableInterfacePanel.h"
#include "game/ui/InGameControllerInterface.h"
#include "game/ui/ScrollViewSnappable.h"
#include "tests/game/core/CursorStatics.h"
#include "tests/game/input/InpFixture.h"

namespace game::test {

using Focus = InGameControllerInterface::Focus;

// Loads one small level from JSON and checks what a change of focus does to the parts around it. A
// test calls Open, moves the focus through the static calls of InGameControllerInterface or
// changes the device with Switch, then reads the outcome through the small query helpers. The code
// under test keeps its state in statics, so Reset has to run before a level is loaded and again
// after it is gone. Preferences go to a store in a temporary folder, so a test neither reads nor
// changes real settings.
class ControllerInterfaceTest : public InpFixture {
  protected:
    // The statics are cleared after the base fixture is up and before any level exists. A fatal
    // failure here, such as bindings that do not load, makes the test framework skip the test
    // body.
    void SetUp() override {
        InpFixture::SetUp();
        Reset();
        // The process id keeps test processes running at the same time out of each other's folder.
        root_ =
            (std::filesystem::temp_directory_path() / ("vl-padfocus-" + std::to_string(::getpid())))
                .string();
        // An earlier process with the same id may have left its folder behind, and its saved
        // values would otherwise be read as this test's preferences.
        std::filesystem::remove_all(root_);
        prefs_ = std::make_unique<vl::Prefs>(root_);
        GamePrefs::UseStore(prefs_.get());
        world->SetContentRoot(VL_CONTENT_DIR);
        vl::Graphics::SetContentRoot(VL_CONTENT_DIR);
        ASSERT_TRUE(
            vl::Input::Actions().LoadFile(std::string(VL_CONTENT_DIR) + "/input/bindings.json"));
        UseInterface();
    }
    // The order matters: the base fixture goes down while the preference store still exists,
    // GamePrefs lets go of its pointer before the store is destroyed, and the folder is deleted
    // last, when no store uses it.
    void TearDown() override {
        InpFixture::TearDown();
        Reset();
        GamePrefs::UseStore(nullptr);
        prefs_.reset();
        std::filesystem::remove_all(root_);
    }
    // Starts from a pad as the current device. A test for another device must set it after this
    // call and before Open, as the mouse test does.
    static void Reset() {
        ResetCursorStatics(InputType::Controller);
        InGameControllerInterface::instance = {};
        InteractionManager::instance = {};
        CameraControls::instance = {};
    }
    // The level and its interface; `extra` adds fields to the controller interface.
    void Open(const std::string& extra = "") {
        // Objects are wired by id, so a ref must match an id in this text: 10 is the options
        // panel, 27 the sliding panel component on the object with id 20. The legend is anchored
        // and pivoted at the bottom right corner, so x = -20 lies inside the canvas and x = 600
        // lies beyond its right edge. The text in `extra` follows directly after the last field,
        // so it has to begin with a comma.
        Load(R"({"objects":[
          {"name":"Main Camera","tag":"MainCamera","position":[0,0,-10],"components":[
            {"type":"Camera","orthographicSize":5},
            {"type":"CameraControls","zoomToFitX":false,"zoomToFitY":false,
             "spriteBounds":{"center":[0,0,0],"size":[40,20,0]}}]},
          {"name":"Manager","components":[{"type":"InteractionManager"}]},
          {"name":"EventSystem","components":[{"type":"EventSystem"},{"type":"UIInputHelper"}]},
          {"name":"Cursor","components":[{"type":"CustomCursor","cursors":[
            {"name":"Default","cursor":"art/interface/cursors.svg#hand","cursorHD":"art/interface/cursors.svg#hand","hotspot":[12,2]}]}]},
          {"id":1,"name":"Canvas","components":[{"type":"RectTransform"},{"type":"Canvas"},{"type":"CanvasScaler"}],
           "children":[
            {"name":"Pointer","components":[{"type":"RectTransform","sizeDelta":[64,64]},
               {"type":"Image","raycastTarget":false},{"type":"ControllerCursor"}]},
            {"id":10,"name":"Options","components":[{"type":"RectTransform","sizeDelta":[400,200]}],"children":[
              {"id":11,"name":"Settings","components":[{"type":"RectTransform","anchoredPosition":[0,50]},
                 {"type":"Image"},{"type":"Button"}]},
              {"id":12,"name":"Levels","components":[{"type":"RectTransform","anchoredPosition":[0,-50]},
                 {"type":"Image"},{"type":"Button"}]}]},
            {"id":13,"name":"PopupButton","components":[{"type":"RectTransform","anchoredPosition":[0,-300]},
               {"type":"Image"},{"type":"Button"}]},
            {"id":14,"name":"NotLocalizedButton","components":[{"type":"RectTransform","anchoredPosition":[0,-400]},
               {"type":"Image"},{"type":"Button"}]},
            {"id":30,"name":"Strip","components":[{"type":"RectTransform","sizeDelta":[1200,200]},
               {"type":"ScrollViewSnappable","content":{"ref":31}}],"children":[
              {"id":31,"name":"Content","components":[{"type":"RectTransform"}]}]},
            {"id":20,"name":"Controls","components":[{"type":"RectTransform","anchorMin":[1,0],
               "anchorMax":[1,0],"pivot":[1,0]},
               {"type":"AnimatableInterfacePanel","id":27,"positionAtOne":[-20,220],
                "positionAtZero":[600,220],"animationDuration":0.5}],"children":[
              {"id":21,"name":"Pad","components":[{"type":"RectTransform"}],"children":[
                {"id":24,"name":"NextArea","components":[{"type":"RectTransform"}]}]},
              {"id":22,"name":"Handheld","components":[{"type":"RectTransform"}]},
              {"id":23,"name":"Remote","components":[{"type":"RectTransform"}],"children":[
                {"id":25,"name":"TouchArea","components":[{"type":"RectTransform"},{"type":"Text"}]},
                {"id":26,"name":"MenuButton","components":[{"type":"RectTransform"},{"type":"Text"}]}]}]}]},
          {"name":"Controller","components":[{"type":"InGameControllerInterface",
             "optionsPanelInScroller":{"ref":10},"optionsFirstSelected":{"ref":11},
             "progressPopupFirstSelected":{"ref":13},"notTranslatedFirstSelected":{"ref":14},
             "scroller":{"ref":30},"controlsPanel":{"ref":20},"controlHintsAnimatable":{"ref":27},"controllerHintsPanel":{"ref":21},
             "nintendoSwitchJoyconHintsPanel":{"ref":22},"tvOSHintsPanel":{"ref":23},
             "controllerNextAreaButtonPanel":{"ref":24},
             "tvOSTouchAreaLabel":{"ref":25},"tvOSMenuButtonLabel":{"ref":26})" +
             extra + "}]}]}");
        // One frame lets the components start before a test looks at them. The assertion below
        // leaves only this helper when it fails, not the test that called it.
        Frame();
        ASSERT_TRUE(InGameControllerInterface::isActive());
    }
    // The new type is stored before the event fires, so listeners that read it see the new device.
    // Setting the variable alone tells no listener, which is enough only before the level is
    // opened.
    static void Switch(InputType type) {
        ApplicationManager::currentInputType = type;
        ApplicationManager::onInputTypeChange.Invoke();
    }
    // Null means either that nothing is selected or that no event system exists.
    vl::GameObject* Selected() const {
        vl::EventSystem* es = vl::EventSystem::current.get();
        return es ? es->currentSelectedGameObject() : nullptr;
    }
    // A missing pad pointer counts as hidden, so this can be asked without a level, unlike the
    // camera and tap helpers below.
    bool PointerShown() const {
        return ControllerCursor::instance && ControllerCursor::instance->shown();
    }
    // Needs an opened level, because the instance is used without a check.
    bool CameraLive() const { return CameraControls::instance->controlsEnabled; }
    bool TapsReach() const { return InteractionManager::instance->canInteract; }
    // Gives the translation term and not the shown text, so the expectations do not depend on a
    // language.
    std::string Caption(const char* path) const { return Get<vl::Text>(path)->term(); }
    // Reads the object's own flag only. A child can count as active here while its parent is
    // switched off.
    bool Active(const char* path) const { return Find(path)->activeSelf(); }
    ScrollViewSnappable* Strip() const { return Get<ScrollViewSnappable>("Canvas/Strip"); }
    // Measured from the bottom right corner of the canvas, where the legend is anchored.
    vl::Vec2 LegendAt() const {
        return Get<vl::RectTransform>("Canvas/Controls")->anchoredPosition();
    }

    std::string root_;
    // Owns the store; GamePrefs is given only the raw pointer, so this must outlive its use there.
    std::unique_ptr<vl::Prefs> prefs_;
};

// The level is opened once and the cases run in sequence. Each one starts from the game focus
// because the one before it ended with ContinueInGame.
TEST_F(ControllerInterfaceTest, EachFocusDecidesPointerCameraTapsSelectionAndCaptions) {
    Open();
    ASSERT_EQ(InGameControllerInterface::focus(), Focus::Game);
    EXPECT_TRUE(PointerShown());
    EXPECT_TRUE(CameraLive());
    EXPECT_TRUE(TapsReach());
    EXPECT_EQ(Caption("Canvas/Controls/Remote/TouchArea"), "Interface/TouchAreaTvOS");
    EXPECT_EQ(Caption("Canvas/Controls/Remote/MenuButton"), "Interface/ScrollThroughClues");

    // `open` is a plain function pointer, which works because the panel calls are static and take
    // no arguments.
    struct Case {
        const char* name;
        void (*open)();
        Focus focus;
        const char* selected;  // none: the selection is left alone
        const char* menuCaption;
    };
    const Case cases[] = {
        {"list", &InGameControllerInterface::SetSelectedScroll, Focus::Scroll, nullptr,
         "Interface/Options"},
        {"options", &InGameControllerInterface::SetSelectedOptions, Focus::Options,
         "Canvas/Options/Settings", "Interface/Menu"},
        {"settings", &InGameControllerInterface::SetSelectedSettings, Focus::Settings, nullptr,
         "Interface/ClosePopup"},
        {"progress popup", &InGameControllerInterface::SetSelectedLevelProgressPopup,
         Focus::ProgressPopup, "Canvas/PopupButton", "Interface/ClosePopup"},
        {"not-localised popup", &InGameControllerInterface::SetSelectedNotLocalizedPopup,
         Focus::NotLocalizedPopup, "Canvas/NotLocalizedButton", "Interface/ClosePopup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        EXPECT_EQ(InGameControllerInterface::focus(), c.focus);
        EXPECT_FALSE(PointerShown());
        EXPECT_FALSE(CameraLive());
        EXPECT_FALSE(TapsReach());
        // A case without a path makes no claim about the selection while its panel is open.
        if (c.selected) {
            EXPECT_EQ(Selected(), Find(c.selected));
        }
        EXPECT_EQ(Caption("Canvas/Controls/Remote/MenuButton"), c.menuCaption);
        // True for the list case and false for the other four, so opening a popup must also keep
        // the strip from scrolling.
        EXPECT_EQ(Strip()->scrollingEnabled, c.focus == Focus::Scroll) << "only the list scrolls";

        // Back to the game: all live, nothing selected, and the closing press taps nothing.
        InteractionManager::instance->waitForUpAfterUiInteraction = false;
        InGameControllerInterface::ContinueInGame();
        EXPECT_EQ(InGameControllerInterface::focus(), Focus::Game);
        EXPECT_TRUE(PointerShown());
        EXPECT_TRUE(CameraLive());
        EXPECT_TRUE(TapsReach());
        EXPECT_EQ(Selected(), nullptr);
        // The flag was cleared just before ContinueInGame, so a true value here can only have been
        // set by that call.
        EXPECT_TRUE(InteractionManager::instance->waitForUpAfterUiInteraction);
    }
}

// Options and popups differ for a mouse player: the options leave camera and taps working, while
// the progress popup still stops the camera.
TEST_F(ControllerInterfaceTest, WithoutAPadTheOptionsLeaveTheGameLiveAndPopupsShowTheMouse) {
    // Set before Open so that the interface already starts with the mouse; no event is needed, as
    // nothing is listening yet.
    ApplicationManager::currentInputType = InputType::MouseAndKeyboard;
    Open();
    InGameControllerInterface::SetSelectedOptions();
    EXPECT_TRUE(CameraLive());
    EXPECT_TRUE(TapsReach());
    EXPECT_EQ(Selected(), nullptr) << "a mouse player gets no selection";
    InGameControllerInterface::SetSelectedLevelProgressPopup();
    EXPECT_FALSE(CameraLive());
    EXPECT_TRUE(vl::SystemCursor::Visible());
    EXPECT_FALSE(PointerShown());
}

TEST_F(ControllerInterfaceTest, TheLegendOfThePlatformShowsWithAPadAndFollowsThePreference) {
    // Exactly one of the three flags is true in each row, so a legend that stays on beside the
    // right one fails too.
    struct Case {
        vl::PlatformFamily family;
        bool pad, handheld, remote;
    };
    const Case cases[] = {
        {vl::PlatformFamily::LinuxDesktop, true, false, false},
        {vl::PlatformFamily::Handheld, false, true, false},
        {vl::PlatformFamily::TvOS, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vl::Platform::DisplayName(c.family));
        // Must come before Open, since the legend is chosen while the level starts. It lasts until
        // the end of this round of the loop.
        vl::ScopedPlatformOverride platform(c.family);
        // Drops the instances of the previous round, so that Open registers new ones under the new
        // platform.
        Reset();
        Open();
        EXPECT_TRUE(Active("Canvas/Controls"));
        EXPECT_EQ(Active("Canvas/Controls/Pad"), c.pad);
        EXPECT_EQ(Active("Canvas/Controls/Handheld"), c.handheld);
        EXPECT_EQ(Active("Canvas/Controls/Remote"), c.remote);
    }
    // The rest runs on the machine's own platform. The checks on NextArea hold whichever legend
    // that selects, because Active ignores the parents.
    vl::Platform::ClearOverride();
    Reset();
    Open();
    // The next-area hint waits for the next area.
    EXPECT_FALSE(Active("Canvas/Controls/Pad/NextArea"));
    InGameControllerInterface::ShowNextAreaControlsHint();
    EXPECT_TRUE(Active("Canvas/Controls/Pad/NextArea"));

    Switch(InputType::MouseAndKeyboard);
    EXPECT_FALSE(Active("Canvas/Controls"));
    // Writing the preference is followed by a switch back to the pad, and that switch is where the
    // legend must take the stored 0 into account.
    GamePrefs::SetInt(PrefKeys::ShowOnScreenControls, 0);
    Switch(InputType::Controller);
    EXPECT_FALSE(Active("Canvas/Controls")) << "switched off in the settings";
    // Takes effect at once, without another change of device.
    InGameControllerInterface::ShowOnScreenControls(true);
    EXPECT_TRUE(Active("Canvas/Controls"));
}

// A change of device must not close the popup: the focus stays while cursor and selection follow
// the device.
TEST_F(ControllerInterfaceTest, SwitchingToTouchInAPopupShowsNoPointerAndTheMouseGetsItsCursor) {
    Open();
    InGameControllerInterface::SetSelectedNotLocalizedPopup();
    EXPECT_FALSE(PointerShown());
    Switch(InputType::MouseAndKeyboard);
    EXPECT_TRUE(vl::SystemCursor::Visible());
    EXPECT_FALSE(PointerShown());
    EXPECT_EQ(InGameControllerInterface::focus(), Focus::NotLocalizedPopup);
    Switch(InputType::Controller);
    EXPECT_EQ(Selected(), Find("Canvas/NotLocalizedButton")) << "the open popup is selected again";
}

// Traces the legend's two resting places as the strip changes sides. On the right the authored
// points have their coordinates swapped and negated: shown (-20, 220) becomes (-220, 20), and
// hidden (600, 220) becomes (-220, -600). The slide then runs vertically instead of horizontally.
TEST_F(ControllerInterfaceTest, TheLegendSlidesInBesideTheStripOnEachSide) {
    Open();
    EXPECT_TRUE(Strip()->enableSecondaryControls) << "a pad steps the strip with its second stick";
    EXPECT_EQ(LegendAt(), vl::Vec2(600, 220)) << "out until the strip has arrived";
    InGameControllerInterface::AnimateOnScreenControls(true);
    // One frame of 0.6 seconds is longer than the animation's 0.5, so the slide ends within it and
    // the position can be compared exactly.
    Frame({}, 0.6);
    EXPECT_EQ(LegendAt(), vl::Vec2(-20, 220));

    // The strip moves to the right: the legend keeps its place on the new line.
    InGameControllerInterface::UpdateControlHintsPanelPosition(TargetsPanel::PanelPosition::Right);
    EXPECT_EQ(LegendAt(), vl::Vec2(-220, 20));
    InGameControllerInterface::AnimateOnScreenControls(false);
    Frame({}, 0.6);
    EXPECT_EQ(LegendAt(), vl::Vec2(-220, -600));
    InGameControllerInterface::UpdateControlHintsPanelPosition(TargetsPanel::PanelPosition::Left);
    // Going back to the left does not restore the authored height: the legend now slides along y =
    // 20 instead of 220, while x still runs from 600 to -20.
    EXPECT_EQ(LegendAt(), vl::Vec2(600, 20));
    // Asked in again while on its way in, it just carries on (it starts only from fully out).
    InGameControllerInterface::AnimateOnScreenControls(true);
    // With 0.2 of 0.5 seconds gone, the second request arrives in the middle of the slide.
    Frame({}, 0.2);
    InGameControllerInterface::AnimateOnScreenControls(true);
    Frame({}, 0.6);
    EXPECT_EQ(LegendAt(), vl::Vec2(-20, 20));

    Switch(InputType::MouseAndKeyboard);
    EXPECT_FALSE(Strip()->enableSecondaryControls);
}

// Open is not called, so the instance is still the empty one left by Reset. Each call has to
// return without using it, and the focus reads as Game.
TEST_F(ControllerInterfaceTest, OperationsWithoutAnInstanceDoNothing) {
    EXPECT_FALSE(InGameControllerInterface::isActive());
    InGameControllerInterface::SetSelectedOptions();
    InGameControllerInterface::ContinueInGame();
    InGameControllerInterface::ShowOnScreenControls(true);
    InGameControllerInterface::AnimateOnScreenControls(true);
    InGameControllerInterface::UpdateControlHintsPanelPosition(TargetsPanel::PanelPosition::Right);
    InGameControllerInterface::ShowNextAreaControlsHint();
    EXPECT_EQ(InGameControllerInterface::focus(), Focus::Game);
}

}  // namespace game::test
