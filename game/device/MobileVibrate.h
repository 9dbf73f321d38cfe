#pragma once
// The game's four kinds of haptic feedback: a short tick for taps and interface presses, a
// rhythmic buzz when a found target is tapped, a double buzz for errors and a plain long
// vibration. Requests go to the engine's vibration layer, which drives a phone's motor or,
// on desktop, the rumble of the connected game pads (and records every request).
#include <vector>

namespace game {

class MobileVibrate {
  public:
    // The player allows vibration. Starts true; the application manager sets it from the
    // stored preference at start and the settings panel when the player toggles it.
    static inline bool enabled = true;
    // Whether the phone check below has been made, and its answer.
    static inline bool vibratorChecked = false;
    static inline bool vibratorAvailable = false;

    static constexpr int kTapMs = 20;
    // The length of the plain vibration a phone's standard call gives.
    static constexpr int kHardVibrateMs = 500;
    // Alternating pause and vibration in milliseconds, starting with a pause.
    static const std::vector<int>& SuccessPattern();
    static const std::vector<int>& FailurePattern();

    static void Tap();
    static void Success();
    static void Failure();
    // Needs only `enabled`: the device check is skipped.
    static void HardVibrate();

    // Phones and tablets: false on tablets, else whether the device has a vibrator; asked
    // once and kept for the run. Elsewhere the pads come and go, so it is asked every time.
    static bool DeviceHasHapticVibration();

    // Forgets the phone check (a new run in tests).
    static void ResetDeviceCheck();

  private:
    static bool CanVibrate();
    static void ConnectControllers();
};

}  // namespace game
