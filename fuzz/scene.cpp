// Scene files: any bytes given to the scene loader load, warn or are refused; none crash.
#include "engine/core/World.h"
#include "fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vl::fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vl::World world;
    world.SetContentRoot(vl::fuzz::Folder());
    world.LoadSceneFromText("Fuzz", std::string(vl::fuzz::Text(data, size)),
                            vl::LoadSceneMode::Single, "fuzz.json");
    world.Step(1.0 / 60.0);
    return 0;
}
