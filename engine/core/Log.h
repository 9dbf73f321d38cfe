#pragma once
// Engine log: info, warning and error lines, each naming the scene object it is about
// when there is one. Lines go to standard error as "INFO: text [object path]" and to an
// optional log file; tests install a capture to read them back.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vl {

class GameObject;

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
    std::string context;  // scene object path, empty when none
};

class Log {
  public:
    static void Info(std::string_view text, const GameObject* context = nullptr);
    static void Warning(std::string_view text, const GameObject* context = nullptr);
    static void Error(std::string_view text, const GameObject* context = nullptr);
    // With an explicit context text (a file name, an asset path) in place of an object.
    static void Write(LogLevel level, std::string_view text, std::string_view context);

    // The formatted line as it appears on standard error.
    static std::string Format(const LogLine& line);

    static void SetFile(const std::string& path);  // empty closes
    static void SetEcho(bool toStderr);            // default true
    // Every line is also handed to each sink; returns an id for RemoveSink.
    static int AddSink(std::function<void(const LogLine&)> sink);
    static void RemoveSink(int id);

    // Path of an object in its hierarchy: "Root/Child/Leaf". The scene graph installs the
    // resolver so that this file stays free of it (modules that only log link just this).
    static std::string PathOf(const GameObject* object);
    static void SetPathResolver(std::string (*resolver)(const GameObject*));
};

// Outside data quoted in a log line (a name from a file, a key): at most kLogQuoteLimit
// bytes, cut at a character boundary and marked with an ellipsis, so that a huge value
// cannot make a huge line.
inline constexpr size_t kLogQuoteLimit = 200;
std::string LogQuote(std::string_view text);
// A whole line's text is cut the same way beyond this length.
inline constexpr size_t kLogLineLimit = 4096;

// Collects every line written while it lives; tests use it to assert on the log.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    // Number of lines of that level whose text contains the fragment.
    int Count(LogLevel level, std::string_view fragment = {}) const;
    bool Contains(std::string_view fragment) const;
    void Clear() { lines_.clear(); }
    std::string Dump() const;

  private:
    int id_;
    std::vector<LogLine> lines_;
};

}  // namespace vl
