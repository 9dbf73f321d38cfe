// Templates: the bytes are a template file, placed twice by a fixed scene with overrides.
#include "engine/core/World.h"
#include "fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vl::fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& root = vl::fuzz::Folder();
    vl::fuzz::Write(root + "/t.json", vl::fuzz::Text(data, size));
    vl::World world;
    world.SetContentRoot(root);
    // The first placement overrides targets 1 and 2 inside the template, a name and a field,
    // whether or not the input has such objects. The second gives only its own name, so one file
    // is placed both ways.
    world.LoadSceneFromText("Fuzz",
                            R"({"objects":[{"template":"t.json","id":1,"overrides":[)"
                            R"({"target":1,"name":"A"},{"target":2,"fields":{"enabled":false}}]},)"
                            R"({"template":"t.json","id":2,"name":"B"}]})",
                            vl::LoadSceneMode::Single, "fuzz.json");
    // One step of a sixtieth of a second runs the world with what was loaded.
    world.Step(1.0 / 60.0);
    return 0;
}
