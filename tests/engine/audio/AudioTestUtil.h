/*
 * Builds mono clips from a formula and reduces mixer output to single numbers that a test can
 * compare. A clip from Sine or Constant is played through a mixer, MixFrames renders interleaved
 * stereo from it, and Rms or Peak measures that vector.
 */
#pragma once
// Small signal helpers shared by the audio tests: clips made in code and level measures.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace vl::audiotest {

inline AudioClipPtr Sine(float frequency, double seconds, float amplitude = 0.5f,
                         int rate = 48000) {
    // The cast drops any part of a frame: 0.5 s at 48000 gives 24000 samples.
    const auto frames = static_cast<size_t>(seconds * rate);
    std::vector<float> samples(frames);
    for (size_t i = 0; i < frames; ++i) {
        samples[i] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency *
                                                             static_cast<double>(i) / rate));
    }
    return MakeAudioClip("Sine" + std::to_string(static_cast<int>(frequency)), std::move(samples),
                         1, rate, rate);
}

inline AudioClipPtr Constant(float value, long long frames, std::string name = "Constant") {
    return MakeAudioClip(std::move(name), std::vector<float>(static_cast<size_t>(frames), value), 1,
                         48000, 48000);
}

// Interleaved stereo output of `frames` frames.
inline std::vector<float> MixFrames(AudioMixer& mixer, int frames) {
    // A sample that Mix leaves unwritten stays at -99 and shows in Peak as 99 instead of passing
    // for silence.
    std::vector<float> out(static_cast<size_t>(frames) * 2, -99.0f);
    mixer.Mix(out.data(), frames);
    return out;
}

// Root mean square of one channel (0 left, 1 right) over frames [from, to).
inline double Rms(const std::vector<float>& stereo, int channel, size_t from = 0,
                  size_t to = static_cast<size_t>(-1)) {
    // The default end is the largest size_t, cut here to the frame count, so 8 floats give 4
    // frames.
    to = std::min(to, stereo.size() / 2);
    double sum = 0.0;
    for (size_t f = from; f < to; ++f) {
        const double s = stereo[2 * f + static_cast<size_t>(channel)];
        sum += s * s;
    }
    // An empty range yields 0 instead of dividing by zero.
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

inline double Peak(const std::vector<float>& stereo) {
    double peak = 0.0;
    for (float s : stereo) peak = std::max(peak, static_cast<double>(std::abs(s)));
    return peak;
}

}  // namespace vl::audiotest
