#include "engine/platform/Vibration.h"

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"

namespace vl {

namespace {

// Strength used for "default amplitude" and for patterns without amplitudes: firm but short
// of the motors' maximum, which feels harsh on most pads.
constexpr int kDefaultStrength = 192;

// At most this many segment changes are processed per Update, so a huge time step (a
// debugger pause) cannot spin through a looping pattern for long.
constexpr int kMaxStepsPerUpdate = 64;

std::uint16_t MotorValue(int amplitude) {
    return static_cast<std::uint16_t>(amplitude * 257);  // 255 -> 65535
}

void Refuse(const std::string& why) {
    Log::Write(LogLevel::Warning, "Vibration pattern refused: " + why, "Vibration");
}

}  // namespace

Vibration& Vibration::Instance() {
    static std::unique_ptr<Vibration> instance = std::make_unique<Vibration>();
    return *instance;
}

Vibration::Vibration() = default;

void Vibration::Vibrate(int milliseconds) {
    if (milliseconds <= 0) return;
    Start({{milliseconds}, {kDefaultAmplitude}, -1});
}

void Vibration::Vibrate(const std::vector<int>& patternMs, const std::vector<int>& amplitudes,
                        int repeat) {
    if (patternMs.empty()) return Refuse("the pattern is empty");
    for (int ms : patternMs) {
        if (ms < 0) return Refuse("negative duration " + std::to_string(ms));
    }
    if (!amplitudes.empty()) {
        if (amplitudes.size() != patternMs.size()) {
            return Refuse(std::to_string(amplitudes.size()) + " amplitudes for " +
                          std::to_string(patternMs.size()) + " durations");
        }
        for (int a : amplitudes) {
            if (a < kDefaultAmplitude || a > 255) {
                return Refuse("amplitude " + std::to_string(a) + " outside -1..255");
            }
        }
    }
    if (repeat < -1 || repeat >= static_cast<int>(patternMs.size())) {
        return Refuse("repeat index " + std::to_string(repeat) + " outside the pattern");
    }
    Start({patternMs, amplitudes, repeat});
}

void Vibration::Start(VibrationRequest request) {
    recorded_.push_back(request);
    current_ = std::move(request);
    if (current_.repeat >= 0) {
        long long loopMs = 0;
        for (size_t i = static_cast<size_t>(current_.repeat); i < current_.patternMs.size(); ++i) {
            loopMs += current_.patternMs[i];
        }
        if (loopMs == 0) current_.repeat = -1;  // a zero-length loop would never end
    }
    playing_ = true;
    segment_ = 0;
    segmentElapsedMs_ = 0.0;
    segmentStarted_ = false;
    Update(0.0);  // a pattern that starts with vibration starts now, not next frame
}

void Vibration::Cancel() {
    ++cancelCount_;
    playing_ = false;
    Rumble({0, 0, 0});
}

int Vibration::AmplitudeOf(size_t segment) const {
    if (current_.amplitudes.empty()) return segment % 2 == 1 ? kDefaultStrength : 0;
    int a = current_.amplitudes[segment];
    return a == kDefaultAmplitude ? kDefaultStrength : a;
}

void Vibration::Update(double deltaSeconds) {
    if (!playing_) return;
    double budgetMs = deltaSeconds > 0.0 ? deltaSeconds * 1000.0 : 0.0;
    // Only the latest vibration begun in this step is sent: a later command replaces an
    // earlier one on the device anyway, and a short one begun late still plays in full.
    std::optional<RumbleCommand> pending;
    for (int steps = 0; steps < kMaxStepsPerUpdate; ++steps) {
        const int durationMs = current_.patternMs[segment_];
        if (!segmentStarted_) {
            segmentStarted_ = true;
            const int amplitude = AmplitudeOf(segment_);
            if (amplitude > 0 && durationMs > 0) {
                pending = RumbleCommand{MotorValue(amplitude), MotorValue(amplitude),
                                        static_cast<std::uint32_t>(durationMs)};
            }
        }
        const double remaining = durationMs - segmentElapsedMs_;
        if (budgetMs < remaining) {
            segmentElapsedMs_ += budgetMs;
            break;
        }
        budgetMs -= remaining;
        segmentElapsedMs_ = 0.0;
        segmentStarted_ = false;
        if (++segment_ == current_.patternMs.size()) {
            if (current_.repeat < 0) {
                playing_ = false;
                break;
            }
            segment_ = static_cast<size_t>(current_.repeat);
        }
    }
    if (pending) Rumble(*pending);
}

void Vibration::Rumble(const RumbleCommand& command) {
    if (sink_) {
        sink_(command);
        return;
    }
    if (!source_) return;
    for (SDL_GameController* controller : source_()) {
        if (controller) {
            SDL_GameControllerRumble(controller, command.low, command.high, command.durationMs);
        }
    }
}

bool Vibration::HasVibrator() {
    if (hasVibratorOverride_) return *hasVibratorOverride_;
    if (!source_) return false;
    for (SDL_GameController* controller : source_()) {
        if (controller && SDL_GameControllerHasRumble(controller) == SDL_TRUE) return true;
    }
    return false;
}

void Vibration::ClearRecorded() {
    recorded_.clear();
    cancelCount_ = 0;
}

}  // namespace vl
