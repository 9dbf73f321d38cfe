/*
 * Keeps the process-wide mixer in a function-local static, created on first use; Reset invalidates
 * references taken earlier.
 */
#include "engine/audio/Audio.h"

#include <memory>

namespace vl {

namespace {
std::unique_ptr<AudioMixer>& Slot() {
    static std::unique_ptr<AudioMixer> m = std::make_unique<AudioMixer>();
    return m;
}
}  // namespace

AudioMixer& Audio::Mixer() {
    return *Slot();
}
void Audio::Reset() {
    Slot()->Close();
    Slot() = std::make_unique<AudioMixer>();
}

}  // namespace vl
