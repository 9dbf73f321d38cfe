#pragma once
// Conversions between linear gain and decibels.

namespace game {

class AudioTools {
  public:
    AudioTools() = delete;

    // Silence as the mixer understands it.
    static constexpr float kSilenceDecibel = -144.0f;

    // -144 for a gain of exactly 0, else 20 * log10(linear).
    static float LinearToDecibel(float linear);
    // 10 ^ (dB / 20).
    static float DecibelToLinear(float dB);
};

}  // namespace game
