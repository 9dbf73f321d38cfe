/*
 * Checks how the controller registry tracks keyboard, mouse and pads, which one was used last, and
 * who is told when that changes. Input goes in between BeginFrame and EndEventPump, and the checks
 * mostly read the registry afterwards, because change notices go out when the pump ends. The first
 * group uses pads attached by hand and needs no SDL device. The SdlControllers group starts SDL's
 * controller subsystem, uses virtual joysticks and mapping files in the temp folder, and skips
 * where SDL cannot offer them.
 */
#include "engine/input/Controllers.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputState.h"

namespace vl {
namespace {

// Runs one frame with feed in the place where events would arrive. An empty feed is skipped, which
// gives a frame without new input, as needed to see one-frame edges expire.
void Frame(InputState& s, const std::function<void()>& feed = {}) {
    s.BeginFrame();
    if (feed) feed();
    s.EndEventPump();
}

TEST(Controllers, KeyboardAndMouseAreThereFromTheStartAndTheKeyboardIsLastActive) {
    ControllerRegistry r;
    // These two entries sit at 0 and 1, which is why the tests further down look for the first pad
    // at index 2.
    ASSERT_EQ(r.Count(), 2u);
    EXPECT_EQ(r.At(0).kind, ControllerKind::Keyboard);
    EXPECT_EQ(r.At(1).kind, ControllerKind::Mouse);
    EXPECT_EQ(r.LastActive(), kKeyboardController);
    EXPECT_EQ(r.LastActiveGameController(), nullptr);
}

TEST(Controllers, LastActiveFollowsInputAndNotifiesOncePerChangeAtPumpEnd) {
    InputState s;
    std::vector<ControllerKind> heard;
    s.Controllers().Subscribe([&](const ControllerInfo& c) { heard.push_back(c.kind); });
    const ControllerId pad = s.Controllers().AttachVirtualPad("pad");

    Frame(s, [&] {
        s.FeedPadButton(pad, SDL_CONTROLLER_BUTTON_A, true);
        EXPECT_TRUE(heard.empty());  // not from inside the pump
    });
    EXPECT_EQ(heard, std::vector<ControllerKind>{ControllerKind::Joystick});
    EXPECT_EQ(s.Controllers().LastActive(), pad);

    Frame(s, [&] { s.FeedPadButton(pad, SDL_CONTROLLER_BUTTON_B, true); });  // same pad
    Frame(s, [&] { s.FeedPadAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0.3f); });  // a drifting stick
    Frame(s, [&] { s.FeedMouseMove({1, 1}); });                              // a nudged mouse
    // Still the one notice: a second button on the same pad changes nothing, and neither the 0.3
    // stick nor the (1, 1) mouse move is enough to take over.
    EXPECT_EQ(heard.size(), 1u);

    Frame(s, [&] { s.FeedMouseMove({40, 30}); });
    Frame(s, [&] { s.FeedKey(SDLK_SPACE, true); });
    Frame(s, [&] { s.FeedPadAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -0.9f); });
    // The larger inputs do count: a (40, 30) move, a key press and a stick at -0.9 each switch the
    // last active controller, so three notices join the first.
    EXPECT_EQ(heard,
              (std::vector<ControllerKind>{ControllerKind::Joystick, ControllerKind::Mouse,
                                           ControllerKind::Keyboard, ControllerKind::Joystick}));
}

TEST(Controllers, DisabledPadKeepsItsStateButNeverBecomesLastActive) {
    InputState s;
    ControllerRegistry& r = s.Controllers();
    const ControllerId pad = r.AttachVirtualPad("pad");
    r.SetJoysticksEnabled(false);
    Frame(s, [&] { s.FeedPadButton(pad, SDL_CONTROLLER_BUTTON_A, true); });
    EXPECT_EQ(r.LastActive(), kKeyboardController);
    EXPECT_TRUE(r.GetButton(pad, SDL_CONTROLLER_BUTTON_A));
    // Per-pad GetButton reads the state whether or not the pad is enabled; AnyPadButton leaves
    // disabled pads out.
    EXPECT_FALSE(r.AnyPadButton(SDL_CONTROLLER_BUTTON_A));  // actions do not see it

    // The switch also covers pads that arrive later.
    const ControllerId later = r.AttachVirtualPad("later");
    EXPECT_FALSE(r.IsEnabled(later));
    // Enabling one pad by id wins over the general switch, which is still off.
    r.SetEnabled(later, true);
    Frame(s, [&] { s.FeedPadButton(later, SDL_CONTROLLER_BUTTON_X, true); });
    EXPECT_EQ(r.LastActive(), later);
}

TEST(Controllers, UnpluggingTheLastActivePadHandsOverToTheKeyboardWithStaleIdsDead) {
    InputState s;
    ControllerRegistry& r = s.Controllers();
    int notices = 0;
    r.Subscribe([&](const ControllerInfo&) { ++notices; });
    const ControllerId pad = r.AttachVirtualPad("pad");
    Frame(s, [&] { s.FeedPadButton(pad, SDL_CONTROLLER_BUTTON_A, true); });
    Frame(s, [&] { r.Detach(pad); });
    // One notice for the pad taking over, one for the keyboard getting its place back when the pad
    // goes.
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(r.LastActive(), kKeyboardController);
    EXPECT_FALSE(r.IsConnected(pad));
    const ControllerId next = r.AttachVirtualPad("next");
    EXPECT_NE(next, pad);                                 // ids are never reused
    s.FeedPadButton(pad, SDL_CONTROLLER_BUTTON_A, true);  // feeding a stale id is harmless
    EXPECT_FALSE(r.GetButton(next, SDL_CONTROLLER_BUTTON_A));
}

TEST(Controllers, HandlersMayUnsubscribeAndSubscribeDuringDelivery) {
    InputState s;
    ControllerRegistry& r = s.Controllers();
    std::vector<int> calls;
    int second = 0;
    // The handler captures first and second by reference because their ids exist only once
    // Subscribe returns; it runs later, at the end of a pump, when both are set.
    int first = r.Subscribe([&](const ControllerInfo&) {
        calls.push_back(1);
        r.Unsubscribe(first);   // itself
        r.Unsubscribe(second);  // and one that has not run yet
        r.Subscribe([&](const ControllerInfo&) { calls.push_back(4); });
    });
    second = r.Subscribe([&](const ControllerInfo&) { calls.push_back(2); });
    r.Subscribe([&](const ControllerInfo&) { calls.push_back(3); });

    const ControllerId pad = r.AttachVirtualPad("pad");
    Frame(s, [&] { s.FeedPadButton(pad, SDL_CONTROLLER_BUTTON_A, true); });
    // Handler 2 was removed before its turn and handler 4 was added during delivery, so neither
    // runs in this round.
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    Frame(s, [&] { s.FeedKey(SDLK_a, true); });
    // The key press hands over to the keyboard, a second change: 3 runs again and 4 gets its first
    // call, while 1 and 2 stay gone.
    EXPECT_EQ(calls, (std::vector<int>{1, 3, 3, 4}));
}

TEST(Controllers, PadEdgesLastOneFrameAndAxesClampByKind) {
    InputState s;
    ControllerRegistry& r = s.Controllers();
    const ControllerId pad = r.AttachVirtualPad("pad");
    Frame(s, [&] {
        s.FeedPadButton(pad, SDL_CONTROLLER_BUTTON_START, true);
        s.FeedPadAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -0.5f);
        s.FeedPadAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, -3.0f);
    });
    EXPECT_TRUE(r.GetButtonDown(pad, SDL_CONTROLLER_BUTTON_START));
    // Triggers have a range of 0..1, so -0.5 becomes 0; sticks have -1..1, so -3 becomes -1.
    EXPECT_FLOAT_EQ(r.GetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT), 0.0f);
    EXPECT_FLOAT_EQ(r.GetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX), -1.0f);
    Frame(s);
    EXPECT_FALSE(r.GetButtonDown(pad, SDL_CONTROLLER_BUTTON_START));
    EXPECT_TRUE(r.GetButton(pad, SDL_CONTROLLER_BUTTON_START));
    Frame(s, [&] { s.FeedPadButton(pad, SDL_CONTROLLER_BUTTON_START, false); });
    EXPECT_TRUE(r.GetButtonUp(pad, SDL_CONTROLLER_BUTTON_START));
}

// Starts SDL's controller subsystem for each test and skips the test where that fails; TearDown
// gives it back.
class SdlControllers : public ::testing::Test {
  protected:
    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            GTEST_SKIP() << "no SDL controller subsystem: " << SDL_GetError();
        }
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); }
};

TEST_F(SdlControllers, MappingFileFromTheConfigFolderIsLoaded) {
    const auto dir = std::filesystem::temp_directory_path() / "vl_input_mappings";
    std::filesystem::create_directories(dir);
    const char* guid = "03000000fe1a0000ab12000000000000";
    {
        // The enclosing braces close the stream, so the line is on disk before LoadMappings opens
        // the file.
        std::ofstream out(dir / "gamecontrollerdb.txt");
        out << "# a comment line\n"
            << guid << ",Vorrelund Test Pad,a:b0,b:b1,leftx:a0,lefty:a1,platform:Linux,\n";
    }
    EXPECT_EQ(ControllerRegistry::LoadMappings(dir), 1);
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
    ASSERT_NE(mapping, nullptr);
    EXPECT_NE(std::string(mapping).find("Vorrelund Test Pad"), std::string::npos);
    SDL_free(mapping);
    EXPECT_EQ(ControllerRegistry::LoadMappings(dir / "missing"), 0);
    std::filesystem::remove_all(dir);
}

TEST_F(SdlControllers, HotPluggedPadOpensFeedsActionsAndCloses) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Virtual Test Pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) GTEST_SKIP() << "no virtual joysticks: " << SDL_GetError();

    InputState s;
    ControllerRegistry& r = s.Controllers();
    // The same sequence as Frame above, but fed from SDL's queue. SDL_JoystickUpdate makes SDL
    // sample the virtual device first, so a button set just before the call is turned into an
    // event that the loop then picks up.
    auto pump = [&] {
        s.BeginFrame();
        SDL_JoystickUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) s.HandleEvent(e);
        s.EndEventPump();
    };
    pump();
    ASSERT_EQ(r.Count(), 3u) << "the added pad was opened from its device event";
    const ControllerId pad = r.At(2).id;
    EXPECT_EQ(r.At(2).kind, ControllerKind::Joystick);
    SDL_GameController* handle = r.GameController(pad);
    ASSERT_NE(handle, nullptr);
    // Opening it again (start-up scan plus the queued event) does not make a second entry.
    EXPECT_EQ(r.OpenDevice(index), pad);

    SDL_Joystick* joystick = SDL_GameControllerGetJoystick(handle);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    pump();
    EXPECT_TRUE(r.GetButtonDown(pad, SDL_CONTROLLER_BUTTON_A));
    EXPECT_EQ(r.LastActive(), pad);
    EXPECT_EQ(r.LastActiveGameController(), handle);

    SDL_JoystickDetachVirtual(index);
    pump();
    EXPECT_FALSE(r.IsConnected(pad));
    EXPECT_EQ(r.LastActive(), kKeyboardController);
}

TEST_F(SdlControllers, PadKnownOnlyFromTheMappingFileIsOpenedWhenAlreadyPluggedIn) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_ARCADE_STICK;  // no built-in mapping for this one
    desc.naxes = 2;
    desc.nbuttons = 4;
    desc.vendor_id = 0x1234;
    desc.product_id = 0x5678;
    desc.name = "Odd Stick";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) GTEST_SKIP() << "no virtual joysticks: " << SDL_GetError();
    ASSERT_FALSE(SDL_IsGameController(index));

    char guid[64];
    // The mapping must carry the GUID SDL gives this very device, so it is asked for rather than
    // written in.
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    const auto dir = std::filesystem::temp_directory_path() / "vl_input_odd_stick";
    std::filesystem::create_directories(dir);
    {
        std::ofstream out(dir / "gamecontrollerdb.txt");
        out << guid << ",Odd Stick Mapped,a:b0,b:b1,leftx:a0,lefty:a1,platform:Linux,\n";
    }
    {
        // No frame is pumped here: Open alone has to load the file and find the stick that is
        // already plugged in. The block ends the InputState before the stick is detached.
        InputState s;
        ASSERT_TRUE(s.Controllers().Open(dir));
        ASSERT_EQ(s.Controllers().Count(), 3u);
        // The name comes from the mapping line, not from the "Odd Stick" in the descriptor.
        EXPECT_EQ(s.Controllers().At(2).name, "Odd Stick Mapped");
    }
    std::filesystem::remove_all(dir);
    SDL_JoystickDetachVirtual(index);
}

}  // namespace
}  // namespace vl
