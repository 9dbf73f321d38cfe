#pragma once
// Shared by the fuzz harnesses: a quiet log and a private folder for files a reader wants
// to open by path.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace vl::fuzz {

inline void Quiet() {
    Log::SetEcho(false);
}

// A folder of this process's own, made once.
inline const std::string& Folder() {
    static const std::string dir = [] {
        std::string d =
            (std::filesystem::temp_directory_path() / ("vl-fuzz-" + std::to_string(::getpid())))
                .string();
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

inline void Write(const std::string& path, std::string_view bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace vl::fuzz
