// Haptic feedback through the engine's vibration layer: the four kinds, the player's switch,
// tablets, the once-per-run phone check and the buzz of a found target.
#include <gtest/gtest.h>

#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Vibration.h"
#include "game/core/ApplicationManager.h"
#include "game/device/MobileVibrate.h"
#include "tests/game/core/GameFixture.h"

namespace game::test {
namespace {

using vl::PlatformFamily;
using Request = vl::VibrationRequest;

// Drives MobileVibrate and compares what reaches the vibration layer with the expected requests.
// Phone and Tablet pose as a device, All fires the four kinds, and Recorded reads back what was
// sent. The switch, the device check and the recorded list are static or shared, so Fresh runs
// both before and after each test.
class Vibrations : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        Fresh();
    }
    void TearDown() override {
        Fresh();
        GameFixture::TearDown();
    }
    // Also serves inside a test to start over as another device. ResetDeviceCheck matters there,
    // since an answer kept from a phone would otherwise carry over.
    static void Fresh() {
        vl::Platform::ClearOverride();
        vl::Screen::Reset();
        vl::Vibration::Instance().Cancel();
        vl::Vibration::Instance().ClearRecorded();
        vl::Vibration::Instance().SetHasVibratorOverride(std::nullopt);
        MobileVibrate::enabled = true;
        MobileVibrate::ResetDeviceCheck();
    }
    // The diagonal decides the size: 1080 by 1920 pixels is about 2203 across, and 2203 / 440
    // gives 5 inches.
    static void Phone() {
        vl::Platform::SetOverride(PlatformFamily::Android);
        vl::Screen::SetSize(1080, 1920);
        vl::Screen::SetDpi(440);  // 5 inches
    }
    // 2048 by 1536 pixels is 2560 across the diagonal, and 2560 / 264 gives 9.7 inches.
    static void Tablet() {
        vl::Platform::SetOverride(PlatformFamily::Android);
        vl::Screen::SetSize(2048, 1536);
        vl::Screen::SetDpi(264);  // 9.7 inches
    }
    // The order must match kAll, which is compared with the recorded list as a whole.
    static void All() {
        MobileVibrate::Tap();
        MobileVibrate::Success();
        MobileVibrate::Failure();
        MobileVibrate::HardVibrate();
    }
    static const std::vector<Request>& Recorded() { return vl::Vibration::Instance().Recorded(); }
    static const std::vector<Request> kAll;
};

// Tests also pick single entries by position: 1 is the success buzz and 3 the hard vibration, so
// reordering breaks them too.
const std::vector<Request> Vibrations::kAll = {{{20}, {-1}, -1},
                                               {{1, 20, 300, 20, 100, 20, 100, 20}, {}, -1},
                                               {{1, 20, 100, 100}, {}, -1},
                                               {{500}, {-1}, -1}};

TEST_F(Vibrations, EachKindSendsItsPatternOnAPhoneAndOnDesktop) {
    Phone();
    // Has to come before the first vibration, because a phone keeps the first answer it gets.
    vl::Vibration::Instance().SetHasVibratorOverride(true);
    All();
    EXPECT_EQ(Recorded(), kAll);

    // Desktop without a pad: every request still reaches the layer (recorded, rumbled on
    // whatever pad can), and the settings question is asked afresh each time.
    Fresh();
    All();
    EXPECT_EQ(Recorded(), kAll);
    EXPECT_FALSE(MobileVibrate::DeviceHasHapticVibration());
    vl::Vibration::Instance().SetHasVibratorOverride(true);
    EXPECT_TRUE(MobileVibrate::DeviceHasHapticVibration());
}

TEST_F(Vibrations, SwitchedOffNothingVibratesAndUseDoesNotSwitchItBackOn) {
    // The unary plus turns each lambda into a plain function pointer; two lambdas have different
    // types and could not share one list. The first entry leaves the desktop state from Fresh, the
    // second poses as a phone.
    for (auto setup : {+[] {}, +[] { Phone(); }}) {
        Fresh();
        setup();
        vl::Vibration::Instance().SetHasVibratorOverride(true);
        MobileVibrate::enabled = false;  // what the application manager read from the store
        All();
        // The switch does not affect this answer: it tells what the device can do, not what the
        // player chose.
        EXPECT_TRUE(MobileVibrate::DeviceHasHapticVibration());
        EXPECT_TRUE(Recorded().empty());
        EXPECT_FALSE(MobileVibrate::enabled);
        MobileVibrate::enabled = true;  // the settings panel's toggle
        MobileVibrate::Tap();
        // Exactly one request also shows that the calls made while switched off were dropped, not
        // held back for later.
        EXPECT_EQ(Recorded().size(), 1u);
    }
}

TEST_F(Vibrations, TabletsSendNoPatternButTheHardVibrationSkipsTheCheck) {
    Tablet();
    vl::Vibration::Instance().SetHasVibratorOverride(true);
    EXPECT_TRUE(ApplicationManager::isTablet());
    // False although the override reports a vibrator, so being a tablet outweighs it.
    EXPECT_FALSE(MobileVibrate::DeviceHasHapticVibration());
    MobileVibrate::Tap();
    MobileVibrate::Success();
    MobileVibrate::Failure();
    EXPECT_TRUE(Recorded().empty());
    MobileVibrate::HardVibrate();
    EXPECT_EQ(Recorded(), std::vector<Request>{kAll[3]});
}

TEST_F(Vibrations, APhoneWithoutVibratorIsAskedOnceForTheRun) {
    Phone();
    vl::Vibration::Instance().SetHasVibratorOverride(false);
    EXPECT_FALSE(MobileVibrate::DeviceHasHapticVibration());
    EXPECT_TRUE(MobileVibrate::vibratorChecked);
    vl::Vibration::Instance().SetHasVibratorOverride(true);  // would answer yes now
    // Still the first answer, in contrast to desktop, where the same change of override shows at
    // once.
    EXPECT_FALSE(MobileVibrate::DeviceHasHapticVibration());
    MobileVibrate::Tap();
    EXPECT_TRUE(Recorded().empty());
    // A new run asks again.
    MobileVibrate::ResetDeviceCheck();
    EXPECT_TRUE(MobileVibrate::DeviceHasHapticVibration());
}

TEST_F(Vibrations, TappingAFoundTargetGivesTheSuccessBuzz) {
    Load(R"({"objects":[{"name":"Parrot","components":[{"type":"Findable"}]},)"
         R"({"name":"Mute","components":[{"type":"Findable","foundSound":{"name":""}}]}]})",
         "Jungle");
    Get<Findable>("Parrot")->TriggerQuickTap();  // the find itself
    Get<Findable>("Mute")->TriggerQuickTap();
    // Must stand before the repeated taps: the list keeps growing, and a buzz from the find itself
    // could not be told apart later.
    EXPECT_TRUE(Recorded().empty());
    Get<Findable>("Parrot")->TriggerQuickTap();  // tapped again once found
    Get<Findable>("Mute")->TriggerQuickTap();    // found, but without a voice
    // A list of exactly one entry covers both targets: Parrot's second tap buzzed and Mute's did
    // not.
    EXPECT_EQ(Recorded(), std::vector<Request>{kAll[1]});
}

}  // namespace
}  // namespace game::test
