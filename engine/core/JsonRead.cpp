#include "engine/core/JsonRead.h"

#include <climits>

namespace vl {

namespace {

void LineColumn(std::string_view text, size_t byte, int& line, int& column) {
    line = 1;
    column = 1;
    const size_t end = std::min(byte, text.size());
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

}  // namespace

std::string ReasonOf(std::string_view what) {
    // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ...":
    // the position is given separately, so only the words after it are kept.
    if (!what.empty() && what.front() == '[') {
        const auto close = what.find("] ");
        if (close != std::string_view::npos) what.remove_prefix(close + 2);
    }
    if (what.substr(0, 12) == "parse error ") {
        const auto colon = what.find(": ");
        if (colon != std::string_view::npos) what.remove_prefix(colon + 2);
    }
    return std::string(what);
}

namespace {

// The DOM builder with a nesting bound and an error record in place of exceptions.
class BoundedDomParser : public nlohmann::detail::json_sax_dom_parser<Json> {
    using Base = nlohmann::detail::json_sax_dom_parser<Json>;

  public:
    BoundedDomParser(Json& root, std::string_view text) : Base(root, false), text_(text) {}

    bool start_object(std::size_t n) {
        if (++depth_ > kMaxJsonDepth) return TooDeep();
        return Base::start_object(n);
    }
    bool start_array(std::size_t n) {
        if (++depth_ > kMaxJsonDepth) return TooDeep();
        return Base::start_array(n);
    }
    bool end_object() {
        --depth_;
        return Base::end_object();
    }
    bool end_array() {
        --depth_;
        return Base::end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& /*token*/, const Exception& e) {
        failed_ = true;
        LineColumn(text_, position > 0 ? position - 1 : 0, error_.line, error_.column);
        // The library's text starts "[json.exception.parse_error.101] parse error at line
        // 1, column 2: "; keep what follows, the position is already given.
        error_.reason = ReasonOf(e.what());
        return false;
    }
    bool failed() const { return failed_; }
    bool tooDeep() const { return tooDeep_; }
    const JsonError& error() const { return error_; }

  private:
    bool TooDeep() {
        failed_ = true;
        tooDeep_ = true;
        return false;
    }

    std::string_view text_;
    int depth_ = 0;
    bool failed_ = false;
    bool tooDeep_ = false;
    JsonError error_;
};

}  // namespace

size_t FindTooDeepNesting(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '{':
            case '[':
                if (++depth > kMaxJsonDepth) return i;
                break;
            case '}':
            case ']':
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return std::string_view::npos;
}

bool ParseJsonText(std::string_view text, Json& out, JsonError& error) {
    out = Json();
    BoundedDomParser sax(out, text);
    const bool ok = Json::sax_parse(text.begin(), text.end(), &sax);
    if (ok && !sax.failed()) return true;
    out = Json();
    if (sax.tooDeep()) {
        const size_t at = FindTooDeepNesting(text);
        LineColumn(text, at == std::string_view::npos ? 0 : at, error.line, error.column);
        error.reason = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    } else {
        error = sax.error();
        if (error.reason.empty()) error.reason = "malformed JSON";
    }
    return false;
}

bool ParseJsonFile(std::string_view text, std::string_view what, std::string_view file, Json& out,
                   std::string_view tail) {
    JsonError e;
    if (ParseJsonText(text, out, e)) return true;
    Log::Write(LogLevel::Error,
               "cannot parse " + std::string(what) + ": line " + std::to_string(e.line) +
                   ", column " + std::to_string(e.column) + ": " + e.reason + std::string(tail),
               file);
    return false;
}

int ClampToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

const Json* JsonReader::Find(const Json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

void JsonReader::Report(std::string_view text) {
    ++problems_;
    Log::Write(level_, file_ + ": " + std::string(text), file_);
}

void JsonReader::WrongType(std::string_view key, std::string_view expectation) {
    Report("\"" + LogQuote(key) + "\" " + std::string(expectation));
}

bool JsonReader::Get(const Json& obj, std::string_view key, std::string& out) {
    const Json* v = Find(obj, key);
    if (!v) return false;
    if (!v->is_string()) {
        WrongType(key, "is not text");
        return false;
    }
    out = v->get_ref<const std::string&>();
    return true;
}

bool JsonReader::Get(const Json& obj, std::string_view key, bool& out) {
    const Json* v = Find(obj, key);
    if (!v) return false;
    if (!v->is_boolean()) {
        WrongType(key, "is not true or false");
        return false;
    }
    out = v->get<bool>();
    return true;
}

bool JsonReader::Get(const Json& obj, std::string_view key, int& out) {
    const Json* v = Find(obj, key);
    if (!v) return false;
    if (!JsonToInt(*v, out)) {
        WrongType(key, "is not a whole number in the int range");
        return false;
    }
    return true;
}

bool JsonReader::Get(const Json& obj, std::string_view key, int64_t& out) {
    const Json* v = Find(obj, key);
    if (!v) return false;
    if (!JsonToInt64(*v, out)) {
        WrongType(key, "is not a whole number in the 64-bit range");
        return false;
    }
    return true;
}

bool JsonReader::Get(const Json& obj, std::string_view key, float& out) {
    const Json* v = Find(obj, key);
    if (!v) return false;
    if (!JsonToFloat(*v, out)) {
        WrongType(key, "is not a number in the float range");
        return false;
    }
    return true;
}

bool JsonReader::Get(const Json& obj, std::string_view key, double& out) {
    const Json* v = Find(obj, key);
    if (!v) return false;
    if (!JsonToFloat(*v, out)) {
        WrongType(key, "is not a finite number");
        return false;
    }
    return true;
}

bool JsonReader::GetInRange(const Json& obj, std::string_view key, int64_t lo, int64_t hi,
                            int64_t& out) {
    const Json* v = Find(obj, key);
    if (!v) return false;
    int64_t n = 0;
    if (!JsonToInt64(*v, n) || n < lo || n > hi) {
        WrongType(key,
                  "is not a whole number in " + std::to_string(lo) + ".." + std::to_string(hi));
        return false;
    }
    out = n;
    return true;
}

const Json* JsonReader::Object(const Json& obj, std::string_view key) {
    const Json* v = Find(obj, key);
    if (!v) return nullptr;
    if (!v->is_object()) {
        WrongType(key, "is not an object");
        return nullptr;
    }
    return v;
}

const Json* JsonReader::Array(const Json& obj, std::string_view key) {
    const Json* v = Find(obj, key);
    if (!v) return nullptr;
    if (!v->is_array()) {
        WrongType(key, "is not a list");
        return nullptr;
    }
    return v;
}

}  // namespace vl
