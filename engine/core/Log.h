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

    // Builds the text from any streamable values: Log::Infof("speed ", v, " m/s"). The line is built
    // in a buffer the thread keeps, so a line logged during a race costs no heap allocation.
    template <typename... Args>
    static void Infof(const Args&... a) {
        Formatted(LogLevel::Info, a...);
    }
    template <typename... Args>
    static void Warningf(const Args&... a) {
        Formatted(LogLevel::Warning, a...);
    }
    template <typename... Args>
    static void Errorf(const Args&... a) {
        Formatted(LogLevel::Error, a...);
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

private:
    // The thread's line buffer while one line is built (a line built inside another one, by a value
    // that logs while it is printed, gets a buffer of its own).
    class Line {
    public:
        Line();
        ~Line();
        Line(const Line&) = delete;
        Line& operator=(const Line&) = delete;
        std::ostream& Stream();
        std::string_view Text() const;

    private:
        struct Slot;
        Slot* slot_;
        bool own_;
    };
    template <typename... Args>
    static void Formatted(LogLevel level, const Args&... a) {
        Line line;
        (line.Stream() << ... << a);
        Write(level, line.Text());
    }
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
