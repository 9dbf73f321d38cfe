#include "game/device/MobileVibrate.h"

#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Vibration.h"
#include "game/device/DeviceShape.h"

namespace game {

namespace {
bool controllersConnected = false;
}  // namespace

const std::vector<int>& MobileVibrate::SuccessPattern() {
    static const std::vector<int> pattern = {1, 20, 300, 20, 100, 20, 100, 20};
    return pattern;
}

const std::vector<int>& MobileVibrate::FailurePattern() {
    static const std::vector<int> pattern = {1, 20, 100, 100};
    return pattern;
}

// On desktop the vibration layer rumbles the pads the input layer has open at that moment;
// on a phone it has no pads and drives the motor.
void MobileVibrate::ConnectControllers() {
    if (controllersConnected) return;
    controllersConnected = true;
    vl::Vibration::Instance().SetControllerSource(
        [] { return vl::Input::State().Controllers().OpenGameControllers(); });
}

bool MobileVibrate::DeviceHasHapticVibration() {
    ConnectControllers();
    if (!vl::Platform::IsMobile()) return vl::Vibration::Instance().HasVibrator();
    if (!vibratorChecked) {
        vibratorAvailable = !DeviceShape::IsTablet() && vl::Vibration::Instance().HasVibrator();
        vibratorChecked = true;
    }
    return vibratorAvailable;
}

// Off the phones a request is always handed on: the layer rumbles whichever pads can and
// records it, so a pad plugged in later is not shut out by an early answer.
bool MobileVibrate::CanVibrate() {
    if (!enabled) return false;
    ConnectControllers();
    return !vl::Platform::IsMobile() || DeviceHasHapticVibration();
}

void MobileVibrate::Tap() {
    if (CanVibrate()) vl::Vibration::Instance().Vibrate(kTapMs);
}

void MobileVibrate::Success() {
    if (CanVibrate()) vl::Vibration::Instance().Vibrate(SuccessPattern(), {}, -1);
}

void MobileVibrate::Failure() {
    if (CanVibrate()) vl::Vibration::Instance().Vibrate(FailurePattern(), {}, -1);
}

void MobileVibrate::HardVibrate() {
    if (!enabled) return;
    ConnectControllers();
    vl::Vibration::Instance().Vibrate(kHardVibrateMs);
}

void MobileVibrate::ResetDeviceCheck() {
    vibratorChecked = false;
    vibratorAvailable = false;
}

}  // namespace game
