// Sorting layers (render/sorting-layers.json).
#include "engine/render/SortingLayers.h"
#include "fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vl::fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto layers = vl::SortingLayers::FromJson(vl::fuzz::Text(data, size), "fuzz.json");
    // The range starts below zero and runs to 39 whatever the input defines, so ids without a
    // layer are asked for too.
    for (int id = -1; id < 40; ++id) layers.NameOf(id);
    return 0;
}
