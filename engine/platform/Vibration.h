#pragma once
// Haptic feedback. Patterns follow the phone convention: durations in milliseconds and,
// without amplitudes, alternating pause and vibration starting with a pause; with
// amplitudes (0..255, 0 = pause, -1 = the device's default strength) each duration has its
// own strength. On desktop the pattern is played as game-controller rumble, stepped by
// Update from the frame loop. Every request is also recorded for headless runs and tests.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct _SDL_GameController;
typedef struct _SDL_GameController SDL_GameController;

namespace vl {

struct VibrationRequest {
    std::vector<int> patternMs;
    std::vector<int> amplitudes;  // empty: alternating pause / full strength
    int repeat = -1;              // index to loop back to, -1 for once
    bool operator==(const VibrationRequest&) const = default;
};

// One rumble start: strengths of the low- and high-frequency motors and how long it lasts.
struct RumbleCommand {
    std::uint16_t low = 0;
    std::uint16_t high = 0;
    std::uint32_t durationMs = 0;
    bool operator==(const RumbleCommand&) const = default;
};

class Vibration {
  public:
    static constexpr int kDefaultAmplitude = -1;

    static Vibration& Instance();
    Vibration();

    // A single vibration of the given length (ignored when not positive).
    void Vibrate(int milliseconds);
    // A pattern. Negative durations, amplitudes outside -1..255, an amplitude list of
    // another length than the pattern or a repeat index outside the pattern are refused
    // with a warning. A loop whose durations add up to 0 plays once.
    void Vibrate(const std::vector<int>& patternMs, const std::vector<int>& amplitudes = {},
                 int repeat = -1);
    // Stops the pattern and any rumble in progress.
    void Cancel();

    // Whether anything can vibrate: the override when set, else whether the controller
    // source offers a controller with rumble.
    bool HasVibrator();
    void SetHasVibratorOverride(std::optional<bool> value) { hasVibratorOverride_ = value; }

    // Advances the playing pattern; call once per frame with the frame's real time.
    void Update(double deltaSeconds);
    bool IsPlaying() const { return playing_; }

    // The controllers to rumble, supplied by the input layer. Without a source nothing
    // rumbles (requests are still recorded).
    using ControllerSource = std::function<std::vector<SDL_GameController*>()>;
    void SetControllerSource(ControllerSource source) { source_ = std::move(source); }
    // Receives each rumble start in place of SDL (tests, other back ends). Empty restores
    // SDL_GameControllerRumble on the source's controllers.
    using RumbleSink = std::function<void(const RumbleCommand&)>;
    void SetRumbleSink(RumbleSink sink) { sink_ = std::move(sink); }

    // Every accepted request in order, and how often Cancel was called.
    const std::vector<VibrationRequest>& Recorded() const { return recorded_; }
    int CancelCount() const { return cancelCount_; }
    void ClearRecorded();

  private:
    void Start(VibrationRequest request);
    void Rumble(const RumbleCommand& command);
    int AmplitudeOf(size_t segment) const;

    std::vector<VibrationRequest> recorded_;
    int cancelCount_ = 0;
    ControllerSource source_;
    RumbleSink sink_;
    std::optional<bool> hasVibratorOverride_;

    // The pattern being played.
    VibrationRequest current_;
    bool playing_ = false;
    size_t segment_ = 0;
    double segmentElapsedMs_ = 0.0;
    bool segmentStarted_ = false;
};

}  // namespace vl
