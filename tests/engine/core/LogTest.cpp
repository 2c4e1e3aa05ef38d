#include <gtest/gtest.h>

#include <iomanip>
#include <ostream>
#include <string>

#include "engine/core/Log.h"

namespace {

// A value that logs a line of its own while it is printed into another one.
struct Chatty {
    int n;
};
std::ostream& operator<<(std::ostream& os, const Chatty& c) {
    engine::Log::Infof("inner ", c.n);
    return os << "chatty " << c.n;
}

std::string Text(const engine::LogCapture& capture, size_t i) {
    return i < capture.Entries().size() ? capture.Entries()[i].text : "(none)";
}

// Lines are built in a buffer the thread keeps from line to line: each line starts clean.
TEST(Log, EachFormattedLineStartsFromACleanBufferAndStream) {
    engine::Log::SetConsoleEnabled(false);
    engine::LogCapture capture;
    engine::Log::Infof("a long first line ", 12345, " with ", 2.5f, " in it");
    engine::Log::Warningf("hex ", std::hex, 255, std::setprecision(2), " ", 3.14159);
    engine::Log::Errorf("short ", 255, " ", 3.14159);
    engine::Log::Infof("outer ", Chatty{7}, " end");
    engine::Log::SetConsoleEnabled(true);
    ASSERT_EQ(capture.Entries().size(), 5u);
    EXPECT_EQ(Text(capture, 0), "a long first line 12345 with 2.5 in it");
    EXPECT_EQ(Text(capture, 1), "hex ff 3.1");
    EXPECT_EQ(Text(capture, 2), "short 255 3.14159") << "no manipulator carries over to the next line";
    EXPECT_EQ(capture.Entries()[2].level, engine::LogLevel::Error);
    EXPECT_EQ(Text(capture, 3), "inner 7") << "a line logged while another is built";
    EXPECT_EQ(Text(capture, 4), "outer chatty 7 end");
}

}  // namespace
