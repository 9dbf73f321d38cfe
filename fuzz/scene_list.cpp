// The scene list (scenes.json): read, and its opening scene loaded when it names one.
#include "engine/core/World.h"
#include "fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vl::fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& root = vl::fuzz::Folder();
    vl::fuzz::Write(root + "/scenes.json", vl::fuzz::Text(data, size));
    vl::World world;
    world.SetContentRoot(root);
    if (world.LoadSceneList() && world.CanLoad(world.openingScene()))
        world.LoadSceneImmediate(world.openingScene());
    return 0;
}
