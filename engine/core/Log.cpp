/*
 * Every path ends in Write, which counts a line, prints it if the console takes its level, and
 * gives each installed capture a copy. The formatted calls first build their text in a Line, which
 * borrows a stream kept per thread; Write reads that text as a view while the Line still lives.
 * Counts, console settings and the capture list sit in one LogState for the whole process.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <streambuf>

namespace engine {
namespace {
struct LogState {
    int warnings = 0;
    int errors = 0;
    LogLevel consoleLevel = LogLevel::Info;
    bool consoleEnabled = true;
    // Not owned: a LogCapture adds itself when built and takes itself out when destroyed.
    std::vector<LogCapture*> captures;
};
// Built on first use, so a static initialiser elsewhere can log too.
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

// A stream buffer that appends to a string which keeps its capacity from line to line.
struct Log::Line::Slot {
    // No put area is set, so single characters arrive through overflow and runs of text through
    // xsputn.
    struct Buffer : std::streambuf {
        std::string text;
        int_type overflow(int_type c) override {
            if (!traits_type::eq_int_type(c, traits_type::eof()))
                text.push_back(traits_type::to_char_type(c));
            return traits_type::not_eof(c);
        }
        std::streamsize xsputn(const char* p, std::streamsize n) override {
            text.append(p, static_cast<size_t>(n));
            return n;
        }
    };
    Buffer buffer;
    // Members are initialised in declaration order: the stream needs the buffer before it, and
    // flags needs the fresh stream.
    std::ostream stream{&buffer};
    std::ios_base::fmtflags flags = stream.flags();
    bool busy = false;
    Slot() { buffer.text.reserve(256); }
};

Log::Line::Line() {
    static thread_local Slot kept;
    // If a value logs while it is being printed, the outer line still holds the kept slot, so the
    // inner one allocates its own.
    own_ = kept.busy;
    slot_ = own_ ? new Slot : &kept;
    slot_->busy = true;
    slot_->buffer.text.clear();
    std::ostream& s = slot_->stream;
    // Undo error bits and manipulators such as std::hex that an earlier line left on the kept
    // stream.
    s.clear();
    s.flags(slot_->flags);
    s.precision(6);
    s.width(0);
    s.fill(' ');
}

Log::Line::~Line() {
    slot_->busy = false;
    if (own_) delete slot_;
}

std::ostream& Log::Line::Stream() {
    return slot_->stream;
}

std::string_view Log::Line::Text() const {
    return slot_->buffer.text;
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    if (level == LogLevel::Warning) ++s.warnings;
    if (level == LogLevel::Error) ++s.errors;
    if (s.consoleEnabled && level >= s.consoleLevel) {
        // A string_view need not end in a NUL, so the length is passed explicitly.
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    }
    // Entries own their text, since the view may point into a line buffer that is reused.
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
