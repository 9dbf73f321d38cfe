/*
 * Checks relative content paths and reads colours and rotations from JSON for the field codecs.
 * The two parsers write their output only after the whole value has been accepted, so a failed
 * parse leaves the caller's old value in place.
 */
#include "engine/core/Content.h"

#include "engine/core/Codecs.h"
#include "engine/platform/Files.h"

namespace vl {

bool IsSafeContentPath(std::string_view rel) {
    if (rel.empty() || rel.front() == '/') return false;
    size_t start = 0;
    // The <= lets a trailing slash be seen: for "a/" the second pass starts at 2, finds an empty
    // part and refuses the path.
    while (start <= rel.size()) {
        size_t end = rel.find('/', start);
        if (end == std::string_view::npos) end = rel.size();
        const std::string_view part = rel.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
        if (end == rel.size()) break;
    }
    // The unsigned cast keeps UTF-8 bytes from turning negative and counting as control
    // characters.
    for (char ch : rel)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == '\\') return false;
    return true;
}

std::string ContentPath(const std::string& root, std::string_view rel) {
    // An empty result means the path was refused, so callers must test for it.
    if (!IsSafeContentPath(rel)) return {};
    return root + "/" + std::string(rel);
}

bool ReadTextFile(const std::string& path, std::string& out, size_t limit) {
    return ReadFile(path, out, limit);
}

void LineColumnOf(const std::string& text, size_t byte, int& line, int& column) {
    line = 1;
    column = 1;
    const size_t n = byte < text.size() ? byte : text.size();
    for (size_t i = 0; i < n; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

bool ParseColor(const Json& j, Color& c) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s = s.substr(1);
        if (s.size() != 6 && s.size() != 8) return false;
        // Checked first because std::stoi throws on a pair without hex digits.
        for (char ch : s)
            if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
        auto byte = [&](size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0f; };
        // "#ff8000" becomes 1, about 0.502, 0 and alpha 1.
        c = Color(byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : 1.0f);
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float v[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i)
            if (!JsonToFloat(j[i], v[i])) return false;
        c = Color(v[0], v[1], v[2], v[3]);
        return true;
    }
    return false;
}

bool ParseRotation(const Json& j, Quat& q) {
    if (j.is_number()) {
        float z = 0;
        if (!JsonToFloat(j, z)) return false;
        q = QuatFromEulerDegrees({0, 0, z});
        return true;
    }
    // The size test matters because ReadFloats would also accept two elements.
    if (j.is_array() && j.size() == 3) {
        Vec3 e;
        if (!detail::ReadFloats<3>(j, &e.x)) return false;
        q = QuatFromEulerDegrees(e);
        return true;
    }
    if (const Json* quat = JsonReader::Find(j, "quat")) {
        Vec4 v;
        const Json& a = *quat;
        if (!a.is_array() || a.size() != 4 || !detail::ReadFloats<4>(a, &v.x)) return false;
        // JSON stores w last, while this constructor takes it first.
        Quat r(v.w, v.x, v.y, v.z);
        // A length near zero has no direction to normalise; [0, 0, 0, 2] passes and becomes the
        // identity.
        if (glm::length(r) < 1e-6f) return false;
        q = glm::normalize(r);
        return true;
    }
    return false;
}

}  // namespace vl
