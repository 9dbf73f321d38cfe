// languages.json: the list of languages and the tables it names (never outside the folder).
#include "engine/l10n/Localization.h"
#include "fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vl::fuzz::Quiet();
    vl::fuzz::Write(vl::fuzz::Folder() + "/l10n/en.json", R"({"Menu/Play":"Play"})");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string dir = vl::fuzz::Folder() + "/l10n";
    vl::fuzz::Write(dir + "/languages.json", vl::fuzz::Text(data, size));
    vl::Localization l10n;
    l10n.Load(dir);
    return 0;
}
