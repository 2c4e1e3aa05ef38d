#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {
struct LogState {
    int warnings = 0;
    int errors = 0;
    LogLevel consoleLevel = LogLevel::Info;
    bool consoleEnabled = true;
    std::vector<LogCapture*> captures;
};
LogState& State() {
    static LogState s;
    return s;
}
const char* Prefix(LogLevel l) {
    switch (l) {
        case LogLevel::Info:
            return "[info] ";
        case LogLevel::Warning:
            return "[warning] ";
        case LogLevel::Error:
            return "[error] ";
    }
    return "";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    if (level == LogLevel::Warning) ++s.warnings;
    if (level == LogLevel::Error) ++s.errors;
    if (s.consoleEnabled && level >= s.consoleLevel) {
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    }
    for (LogCapture* c : s.captures) c->entries_.push_back({level, std::string(text)});
}

int Log::WarningCount() {
    return State().warnings;
}
int Log::ErrorCount() {
    return State().errors;
}
void Log::ResetCounts() {
    State().warnings = 0;
    State().errors = 0;
}
void Log::SetConsoleLevel(LogLevel level) {
    State().consoleLevel = level;
}
void Log::SetConsoleEnabled(bool enabled) {
    State().consoleEnabled = enabled;
}

LogCapture::LogCapture() {
    State().captures.push_back(this);
}
LogCapture::~LogCapture() {
    auto& c = State().captures;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}
bool LogCapture::Contains(std::string_view fragment) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.text.find(fragment) != std::string::npos; });
}
bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.level == level && e.text.find(fragment) != std::string::npos;
    });
}
int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.level == level; }));
}

}  // namespace engine
