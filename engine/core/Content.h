#pragma once
// Paths inside the content folder. Names read from data (scene files, saves, preferences)
// are resolved here and can never reach outside it.
#include <string>
#include <string_view>

namespace vl {

// A relative path of plain parts: no leading '/', no "..", no empty or "." parts, no
// backslashes or control characters.
bool IsSafeContentPath(std::string_view rel);
// root + "/" + rel when rel is safe; empty otherwise.
std::string ContentPath(const std::string& root, std::string_view rel);
// The whole file, refusing anything but a regular file and anything over `limit` bytes
// (logged, naming the file); a missing file answers false silently.
bool ReadTextFile(const std::string& path, std::string& out, size_t limit = size_t{64} << 20);
// 1-based line and column of a byte offset in text.
void LineColumnOf(const std::string& text, size_t byte, int& line, int& column);

}  // namespace vl
