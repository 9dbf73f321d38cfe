// Input bindings (input/bindings.json).
#include "engine/input/InputMap.h"
#include "fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vl::fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A new map for each input, so bindings from one run can't affect the next.
    vl::InputMap map;
    map.LoadText(vl::fuzz::Text(data, size), "fuzz.json");
    return 0;
}
