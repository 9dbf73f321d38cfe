// Runs one fuzz harness over files given on the command line, once each: the test build's
// replay of the seeds and of anything a fuzzing run kept, under the sanitizers but without
// libFuzzer (which needs clang).
//   fuzz_replay HARNESS FILE_OR_FOLDER...   (a folder stands for the files directly in it)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ReplayTable.h"

int main(int argc, char** argv) {
    const ReplayHarness* harness = nullptr;
    for (const auto& h : kReplayHarnesses) {
        if (argc > 1 && std::string(argv[1]) == h.name) harness = &h;
    }
    if (!harness) {
        std::fprintf(stderr, "usage: fuzz_replay HARNESS FILE_OR_FOLDER...; harnesses:");
        for (const auto& h : kReplayHarnesses) std::fprintf(stderr, " %s", h.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    harness->init(&argc, &argv);
    std::vector<std::filesystem::path> files;
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path p(argv[i]);
        std::error_code ec;
        if (std::filesystem::is_directory(p, ec)) {
            for (const auto& e : std::filesystem::directory_iterator(p, ec)) {
                if (e.is_regular_file(ec)) files.push_back(e.path());
            }
        } else {
            files.push_back(p);
        }
    }
    std::sort(files.begin(), files.end());
    int unreadable = 0;
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "replay: cannot read %s\n", f.c_str());
            ++unreadable;
            continue;
        }
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
        harness->one(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("replay: %zu inputs\n", files.size() - static_cast<size_t>(unreadable));
    return unreadable == 0 ? 0 : 1;
}
