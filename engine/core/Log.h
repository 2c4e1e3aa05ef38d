#pragma once
// The engine's log: plain text lines at three levels. Lines go to stderr (unless muted) and to any
// capture that is installed; the counts of warnings and errors feed the run report.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Write(LogLevel level, std::string_view text);
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    // Builds the text from any streamable values: Log::Infof("speed ", v, " m/s").
    template <typename... Args>
    static void Infof(const Args&... a) {
        Write(LogLevel::Info, Concat(a...));
    }
    template <typename... Args>
    static void Warningf(const Args&... a) {
        Write(LogLevel::Warning, Concat(a...));
    }
    template <typename... Args>
    static void Errorf(const Args&... a) {
        Write(LogLevel::Error, Concat(a...));
    }

    template <typename... Args>
    static std::string Concat(const Args&... a) {
        std::ostringstream s;
        (s << ... << a);
        return s.str();
    }

    static int WarningCount();
    static int ErrorCount();
    static void ResetCounts();
    // Minimum level printed to stderr (everything is still counted and captured).
    static void SetConsoleLevel(LogLevel level);
    static void SetConsoleEnabled(bool enabled);
};

// Collects every log line written while it lives (nesting allowed). Used by tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries_; }
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    int Count(LogLevel level) const;
    void Clear() { entries_.clear(); }

private:
    friend class Log;
    std::vector<LogEntry> entries_;
};

}  // namespace engine
