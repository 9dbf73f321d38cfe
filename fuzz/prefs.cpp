// The preferences file (prefs.json): loaded, read, changed and saved.
#include "engine/platform/Prefs.h"
#include "fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vl::fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string dir = vl::fuzz::Folder() + "/prefs";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    vl::fuzz::Write(dir + "/prefs.json", vl::fuzz::Text(data, size));
    vl::Prefs prefs(dir);
    // The three typed getters read whatever the input stored under these keys, each with a default
    // to fall back on. Setting Volume before Save makes the save follow a change and not just a
    // load.
    prefs.GetInt("Volume", 0);
    prefs.GetFloat("Zoom", 1.0f);
    prefs.GetString("Language", "en");
    prefs.SetInt("Volume", 3);
    prefs.Save();
    return 0;
}
