// The local achievement file: what is loaded and saved reads back as the same unlocks, in
// the same order, through two saves.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/platform/AchievementService.h"
#include "fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vl::fuzz::Quiet();
    return 0;
}

namespace {
void Expect(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "achievement round trip: %s\n", what);
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string dir = vl::fuzz::Folder() + "/achievements";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::vector<std::string> saved;
    {
        vl::AchievementService service(dir);
        vl::fuzz::Write(service.FilePath(), vl::fuzz::Text(data, size));
        service.Unlock("fuzz.first");  // loads the input, then saves
        saved = service.Unlocked();
    }
    {
        vl::AchievementService service(dir);
        Expect(service.Unlocked() == saved, "the first save reads back differently");
        service.Unlock("fuzz.second");
        saved = service.Unlocked();
    }
    vl::AchievementService service(dir);
    Expect(service.Unlocked() == saved, "the second save reads back differently");
    return 0;
}
