// The data reader's own rules: where a parse stops and how it is told, how values out of range are
// reported, and what a leave-out scope changes.
#include "game/core/DataReader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"

namespace {

using game::DataReader;
using game::Json;

std::string Nested(int depth, const std::string& inside = "") {
    return std::string(static_cast<size_t>(depth), '[') + inside +
           std::string(static_cast<size_t>(depth), ']');
}

TEST(DataReader, ParseStopsOnlyOnRealProblemsAndSaysWhere) {
    struct Case {
        const char* name;
        std::string text;
        const char* error;  // nullptr: parses
    } cases[] = {
        {"64 levels are allowed", Nested(64), nullptr},
        {"brackets inside a text do not nest", "{\"a\": \"" + std::string(200, '[') + "\\\"" + "[\"}",
         nullptr},
        {"the 65th level is refused where it opens", Nested(65),
         "t.json: syntax error at line 1, column 65: nested more than 64 levels deep; nothing is used"},
        {"a number beyond a double is shown from its first digit", "{\n \"a\": [1,\n  -2e400]}",
         "t.json: syntax error at line 3, column 3: the number -2e400 is beyond the range of a double; "
         "nothing is "
         "used"},
        {"a cut-off file", "{\"a\": [1, 2",
         "t.json: syntax error at line 1, column 12: syntax error while parsing array - unexpected end of "
         "input"},
        {"an empty file", "", "t.json: syntax error at line 1, column 1:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        DataReader r("t.json");
        Json doc = 7;
        const bool ok = r.Parse(c.text, doc, "nothing is used");
        EXPECT_EQ(ok, c.error == nullptr);
        if (c.error) {
            ASSERT_EQ(log.Entries().size(), 1u);
            EXPECT_EQ(log.Entries()[0].text.rfind(c.error, 0), 0u) << log.Entries()[0].text;
            EXPECT_EQ(doc, Json(7)) << "a failed parse leaves the target alone";
            EXPECT_EQ(r.ErrorCount(), 1);
        } else {
            EXPECT_TRUE(log.Entries().empty());
        }
    }
}

TEST(DataReader, NumbersOutsideTheirRangeNameTheRangeAndKeepTheDefault) {
    struct Case {
        const char* json;
        const char* message;  // after "t.json: n: "
    } cases[] = {
        {"7", nullptr},
        {"11", "the value 11 is out of range (0 to 10); the default 5 is used"},
        {"-1", "the value -1 is out of range (0 to 10); the default 5 is used"},
        {"18446744073709551615",
         "the value 18446744073709551615 is out of range (0 to 10); the default 5 is used"},
        {"2.5", "expected a whole number from 0 to 10, found the number 2.5; the default 5 is used"},
        {"\"3\"", "expected a whole number from 0 to 10, found the text \"3\"; the default 5 is used"},
        {"[1, [2]]",
         "expected a whole number from 0 to 10, found an array of 2 values; the default 5 is used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        engine::LogCapture log;
        DataReader r("t.json");
        int n = 5;
        EXPECT_EQ(r.Int(Json::parse(c.json), "n", n, {0, 10}), c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(n, 5);
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::string("t.json: n: ") + c.message))
                << (log.Entries().empty() ? "(nothing logged)" : log.Entries()[0].text);
        } else {
            EXPECT_EQ(n, 7);
        }
    }
    engine::LogCapture log;
    DataReader r("t.json");
    float f = 1.5f;
    EXPECT_FALSE(r.Float(Json::parse("1e39"), "f", f, {0, 1e6}));
    EXPECT_EQ(f, 1.5f);
    EXPECT_TRUE(
        log.Contains("t.json: f: the value 1e+39 is out of range (0 to 1000000); the default 1.5 is used"));
}

TEST(DataReader, ALeaveOutScopeNamesTheItemUntilItEnds) {
    engine::LogCapture log;
    DataReader r("blocks.json");
    int n = 0;
    {
        DataReader::LeaveOutScope ambient(r, "the ambient");
        {
            DataReader::LeaveOutScope block(r, "the block 'A'");
            r.Int(Json(99), "a", n, {0, 1});
        }
        r.Int(Json(99), "b", n, {0, 1});
    }
    r.Int(Json(99), "c", n, {0, 1});
    EXPECT_TRUE(
        log.Contains("blocks.json: a: the value 99 is out of range (0 to 1); the block 'A' is left out"));
    EXPECT_TRUE(
        log.Contains("blocks.json: b: the value 99 is out of range (0 to 1); the ambient is left out"));
    EXPECT_TRUE(log.Contains("blocks.json: c: the value 99 is out of range (0 to 1); the default 0 is used"));
    EXPECT_EQ(r.ErrorCount(), 3);
}

}  // namespace
