/*
 * Converts gain to decibels and back; a gain of 0 skips the logarithm, which would give negative
 * infinity.
 */
#include "game/tools/AudioTools.h"

#include <cmath>

namespace game {

float AudioTools::LinearToDecibel(float linear) {
    if (linear == 0.0f) return kSilenceDecibel;
    return 20.0f * std::log10(linear);
}

float AudioTools::DecibelToLinear(float dB) {
    return std::pow(10.0f, dB / 20.0f);
}

}  // namespace game
