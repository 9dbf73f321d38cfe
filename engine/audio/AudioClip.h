#pragma once
// Decoded sound data. A clip is decoded once, resampled to the output rate and shared
// (std::shared_ptr) by every voice that plays it; the mixer never touches files.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vl {

struct AudioClip {
    std::string name;            // file name without folder and extension ("Tap")
    std::string path;            // where it came from; empty for clips made in code
    int channels = 1;            // 1 or 2; files with more channels are mixed down to 2
    int sampleRate = 48000;      // rate of `samples`, the output rate it was loaded for
    long long sampleCount = 0;   // frames (samples per channel)
    double length = 0.0;         // seconds; 0 for a clip that failed to load
    std::vector<float> samples;  // interleaved, sampleCount * channels values

    bool IsSilent() const { return sampleCount == 0; }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Loads a WAV (any format SDL reads) or Ogg Vorbis file, recognised by its content, and
// converts it to float samples at `outputRate`. A missing or unreadable file logs a
// warning naming the path and answers a silent clip (length 0); never null.
AudioClipPtr LoadAudioClip(const std::string& path, int outputRate = 48000);

// A clip from samples made in code (tones, noise for tests and tools). `samples` is
// interleaved at `sourceRate`; it is resampled to `outputRate` when the two differ.
AudioClipPtr MakeAudioClip(std::string name, std::vector<float> samples, int channels,
                           int sourceRate, int outputRate = 48000);

// Decibel helpers of the mixer. A level at or below kSilenceDecibels is silence.
inline constexpr float kSilenceDecibels = -80.0f;
float DecibelsToGain(float decibels);  // 0 at or below -80 dB, else 10^(dB/20)
float GainToDecibels(float gain);      // -144 for a gain of 0 (or below), else 20*log10

}  // namespace vl
