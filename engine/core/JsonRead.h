#pragma once
// Reading JSON that comes from outside the program (content, saves, preferences, scripts).
// Nothing here throws: text that does not parse, nests too deeply, or holds a value of the
// wrong type or range is reported with the file and the key, and the caller goes on with
// its default. Every reader of outside data goes through these functions, so that no
// malformed file can abort the game.
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace vl {

using Json = nlohmann::json;

// Deeper nesting than this is refused when the text is parsed: the consumers of parsed
// values (copies, comparisons, object builders) may walk them recursively.
inline constexpr int kMaxJsonDepth = 256;

// Where a parse failed: 1-based line and column, and what was wrong.
struct JsonError {
    int line = 0;
    int column = 0;
    std::string reason;
};

// Parses `text` into `out`. False with `error` filled in on a syntax error or nesting deeper
// than kMaxJsonDepth. Logs nothing.
bool ParseJsonText(std::string_view text, Json& out, JsonError& error);

// Parses and, on failure, logs an error "cannot parse <what>: line L, column C: <reason><tail>"
// with `file` as the line's context.
bool ParseJsonFile(std::string_view text, std::string_view what, std::string_view file, Json& out,
                   std::string_view tail = {});

// The reason of a parser exception's text without its prefix and position.
std::string ReasonOf(std::string_view what);

// The offset of the first bracket that opens level kMaxJsonDepth + 1, or npos when the text
// nests no deeper than that. Brackets inside strings do not count. Linear in the text.
size_t FindTooDeepNesting(std::string_view text);

// ---- value conversions that check type and range (no logging) ----

// A whole number that fits int64_t: an integer, or a float with no fraction inside range.
inline bool JsonToInt64(const Json& j, int64_t& out) {
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
        out = static_cast<int64_t>(u);
        return true;
    }
    if (j.is_number_integer()) {
        out = j.get<int64_t>();
        return true;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // 2^63 is exactly representable; anything at or beyond it does not fit.
        if (!std::isfinite(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            return false;
        if (d != std::trunc(d)) return false;
        out = static_cast<int64_t>(d);
        return true;
    }
    return false;
}

// A whole number inside [lo, hi].
template <class T>
bool JsonToInt(const Json& j, T& out, int64_t lo = std::numeric_limits<T>::min(),
               int64_t hi = static_cast<int64_t>(std::numeric_limits<T>::max())) {
    int64_t v = 0;
    if (!JsonToInt64(j, v) || v < lo || v > hi) return false;
    out = static_cast<T>(v);
    return true;
}

// A finite number that fits the target type (1e40 is no float).
template <class T>
bool JsonToFloat(const Json& j, T& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    if (!std::isfinite(d)) return false;
    if (d > static_cast<double>(std::numeric_limits<T>::max()) ||
        d < -static_cast<double>(std::numeric_limits<T>::max()))
        return false;
    out = static_cast<T>(d);
    return true;
}

// A float from outside turned into an int, clamped into the int range first (casting an
// out-of-range float is undefined). NaN gives 0.
int ClampToInt(double v);

// ---- the checked accessor ----

// Reads members of outside JSON objects for one file. A missing key answers false and leaves
// the target as it was, silently; a key that is present with the wrong type or range logs a
// warning naming the file and the key, answers false and leaves the target as it was.
class JsonReader {
  public:
    explicit JsonReader(std::string_view file, LogLevel level = LogLevel::Warning)
        : file_(file), level_(level) {}

    const std::string& file() const { return file_; }
    // How many problems were reported.
    int problems() const { return problems_; }

    // The member `key` of `obj`, or none when `obj` is no object or lacks the key.
    static const Json* Find(const Json& obj, std::string_view key);

    bool Get(const Json& obj, std::string_view key, std::string& out);
    bool Get(const Json& obj, std::string_view key, bool& out);
    bool Get(const Json& obj, std::string_view key, int& out);
    bool Get(const Json& obj, std::string_view key, int64_t& out);
    bool Get(const Json& obj, std::string_view key, float& out);
    bool Get(const Json& obj, std::string_view key, double& out);
    // An integer inside [lo, hi].
    bool GetInRange(const Json& obj, std::string_view key, int64_t lo, int64_t hi, int64_t& out);
    // The member when it is an object (or a list); none, and a warning when present as
    // something else.
    const Json* Object(const Json& obj, std::string_view key);
    const Json* Array(const Json& obj, std::string_view key);

    // Reports a problem: "<file>: <text>" at the reader's level.
    void Report(std::string_view text);
    // "<file>: \"<key>\" <expectation>".
    void WrongType(std::string_view key, std::string_view expectation);

  private:
    std::string file_;
    LogLevel level_;
    int problems_ = 0;
};

}  // namespace vl
