// Font settings (fonts.json): families, files and search folders.
#include "engine/l10n/FontLibrary.h"
#include "fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vl::fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = vl::fuzz::Folder() + "/fonts.json";
    // Load takes a path, so the bytes go through a file, overwritten for each input.
    vl::fuzz::Write(path, vl::fuzz::Text(data, size));
    vl::FontLibrary fonts;
    fonts.Load(path);
    // Looked up even when loading failed.
    fonts.Find("Latin");
    return 0;
}
