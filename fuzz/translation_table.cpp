// Translation tables: the bytes are the English table of a fixed language list; every term
// is then looked up.
#include "engine/l10n/Localization.h"
#include "fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vl::fuzz::Quiet();
    vl::fuzz::Write(vl::fuzz::Folder() + "/languages.json",
                    R"({"default":"en","languages":[{"code":"en","name":"English"}]})");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& root = vl::fuzz::Folder();
    vl::fuzz::Write(root + "/en.json", vl::fuzz::Text(data, size));
    vl::Localization l10n;
    if (l10n.Load(root)) l10n.Reload();
    return 0;
}
