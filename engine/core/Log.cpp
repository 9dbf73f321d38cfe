#include "engine/core/Log.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <utility>

namespace vl {

namespace {
struct LogState {
    bool echo = true;
    std::unique_ptr<std::ofstream> file;
    std::vector<std::pair<int, std::function<void(const LogLine&)>>> sinks;
    int nextId = 1;
    std::string (*resolver)(const GameObject*) = nullptr;
};
LogState& State() {
    static LogState s;
    return s;
}
const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Info:
            return "INFO";
        case LogLevel::Warning:
            return "WARNING";
        case LogLevel::Error:
            return "ERROR";
    }
    return "INFO";
}
// The first `limit` bytes of text, backed off to the start of a UTF-8 character, plus "…".
std::string Cut(std::string_view text, size_t limit) {
    if (text.size() <= limit) return std::string(text);
    size_t n = limit;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::string out(text.substr(0, n));
    out += "\u2026";
    return out;
}
}  // namespace

std::string LogQuote(std::string_view text) {
    return Cut(text, kLogQuoteLimit);
}

std::string Log::Format(const LogLine& line) {
    std::string out = LevelName(line.level);
    out += ": ";
    out += line.text;
    if (!line.context.empty()) {
        out += " [";
        out += line.context;
        out += "]";
    }
    return out;
}

void Log::Write(LogLevel level, std::string_view text, std::string_view context) {
    LogLine line{level, Cut(text, kLogLineLimit), Cut(context, kLogLineLimit)};
    auto& s = State();
    std::string formatted = Format(line);
    if (s.echo) {
        std::fprintf(stderr, "%s\n", formatted.c_str());
    }
    if (s.file && s.file->good()) {
        *s.file << formatted << '\n';
        s.file->flush();
    }
    // Sinks may remove themselves; walk a copy of the ids.
    auto sinks = s.sinks;
    for (auto& [id, fn] : sinks) fn(line);
}

void Log::Info(std::string_view text, const GameObject* context) {
    Write(LogLevel::Info, text, context ? PathOf(context) : std::string());
}
void Log::Warning(std::string_view text, const GameObject* context) {
    Write(LogLevel::Warning, text, context ? PathOf(context) : std::string());
}
void Log::Error(std::string_view text, const GameObject* context) {
    Write(LogLevel::Error, text, context ? PathOf(context) : std::string());
}

void Log::SetFile(const std::string& path) {
    auto& s = State();
    s.file.reset();
    if (!path.empty()) {
        s.file = std::make_unique<std::ofstream>(path, std::ios::app);
        if (!s.file->good()) {
            s.file.reset();
            Write(LogLevel::Error, "cannot open log file " + path, "");
        }
    }
}

std::string Log::PathOf(const GameObject* object) {
    auto r = State().resolver;
    return (r && object) ? r(object) : std::string();
}

void Log::SetPathResolver(std::string (*resolver)(const GameObject*)) {
    State().resolver = resolver;
}

void Log::SetEcho(bool toStderr) {
    State().echo = toStderr;
}

int Log::AddSink(std::function<void(const LogLine&)> sink) {
    auto& s = State();
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& v = State().sinks;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it->first == id) {
            v.erase(it);
            return;
        }
    }
}

LogCapture::LogCapture() {
    id_ = Log::AddSink([this](const LogLine& l) { lines_.push_back(l); });
}
LogCapture::~LogCapture() {
    Log::RemoveSink(id_);
}

int LogCapture::Count(LogLevel level, std::string_view fragment) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.level == level && l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

bool LogCapture::Contains(std::string_view fragment) const {
    for (auto& l : lines_)
        if (Log::Format(l).find(fragment) != std::string::npos) return true;
    return false;
}

std::string LogCapture::Dump() const {
    std::string out;
    for (auto& l : lines_) out += Log::Format(l) + "\n";
    return out;
}

}  // namespace vl
