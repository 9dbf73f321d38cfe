#pragma once
// The process-wide mixer: the frame loop opens it once, sound components play through it.
#include "engine/audio/AudioMixer.h"

namespace vl {

class Audio {
  public:
    static AudioMixer& Mixer();
    static void Reset();  // a fresh, closed mixer (tests, a new headless run)
};

}  // namespace vl
