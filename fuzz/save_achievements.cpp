// The save file achievements.data: load, save, load, save gives identical bytes.
#include "fuzz/FuzzCommon.h"
#include "fuzz/SaveRoundTrip.h"
#include "game/save/SaveFields.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vl::fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first lambda parses the text and reports through error, the second turns the parsed
    // value back into text. It takes auto, so the parsed type need not be named here.
    vl::fuzz::CheckRoundTrip(
        vl::fuzz::Text(data, size),
        [](std::string_view text, std::string& error) {
            return game::SaveFields::AchievementsFromJson(text, error);
        },
        [](const auto& c) { return game::SaveFields::ToJson(c); });
    return 0;
}
