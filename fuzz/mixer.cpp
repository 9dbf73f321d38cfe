// The mixer asset (mixer.json): groups, parameters, filters and the parent tree.
#include "engine/audio/AudioMixer.h"
#include "fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vl::fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vl::AudioMixerSettings settings;
    settings.voiceCount = 4;
    vl::AudioMixer mixer(settings);
    mixer.LoadMixerJson(vl::fuzz::Text(data, size), "fuzz.json");
    for (int g = 0; g < mixer.GroupCount(); ++g) mixer.GroupParent(g);
    return 0;
}
