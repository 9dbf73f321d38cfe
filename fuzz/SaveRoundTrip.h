#pragma once
// The round trip every save file must survive: what is read is written, read back and
// written again, and the two writes are the same bytes (nothing silently reset on the way).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace vl::fuzz {

// `read(text, error)` gives an optional container; `write(container)` its file text.
template <class Read, class Write>
void CheckRoundTrip(std::string_view input, Read read, Write write) {
    std::string error;
    auto first = read(input, error);
    if (!first) return;  // refused with a reason: fine
    const std::string saved = write(*first);
    auto second = read(saved, error);
    if (!second) {
        std::fprintf(stderr, "round trip: our own save does not read back (%s):\n%s\n",
                     error.c_str(), saved.c_str());
        std::abort();
    }
    const std::string again = write(*second);
    if (again != saved) {
        std::fprintf(stderr, "round trip: the second save differs:\n%s\n---\n%s\n", saved.c_str(),
                     again.c_str());
        std::abort();
    }
}

}  // namespace vl::fuzz

// The whole harness of one save file, read by `game::SaveFields::<reader>` and written by
// `game::SaveFields::ToJson`. Include fuzz/FuzzCommon.h and game/save/SaveFields.h first.
#define VL_FUZZ_SAVE_ROUND_TRIP(reader)                                       \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {                      \
        vl::fuzz::Quiet();                                                    \
        return 0;                                                             \
    }                                                                         \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { \
        vl::fuzz::CheckRoundTrip(                                             \
            vl::fuzz::Text(data, size),                                       \
            [](std::string_view text, std::string& error) {                   \
                return game::SaveFields::reader(text, error);                 \
            },                                                                \
            [](const auto& c) { return game::SaveFields::ToJson(c); });       \
        return 0;                                                             \
    }
