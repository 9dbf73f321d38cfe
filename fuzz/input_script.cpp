// Input scripts (one JSON event a line), read and then played into an input state.
#include "engine/input/InputScript.h"
#include "engine/input/InputState.h"
#include "fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vl::fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vl::InputScript script;
    script.LoadText(vl::fuzz::Text(data, size), "fuzz.jsonl");
    vl::InputState state;
    script.Apply(state, 1e300);
    return 0;
}
