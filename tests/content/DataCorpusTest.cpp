// Hostile data files: the inputs that once crashed or starved the loaders (and what the fuzzers find
// later) are kept under tests/data/corpus and replayed here. Whatever a file holds, loading ends, logs
// what is wrong by file and field, and what is kept stays within the ranges the game relies on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "content/TrackBlocks.h"
#include "engine/core/Log.h"
#include "engine/scene/Prefab.h"
#include "game/track/GameSetup.h"

namespace {

namespace fs = std::filesystem;
using game::GameSetup;

// The build supplies the data directory as a macro. Both the folder sweeps and the single cases
// resolve their paths from here.
const std::string kCorpus = std::string(LANESHIFT_TEST_DATA_DIR) + "/corpus";

// Binary mode hands the loader the exact bytes, with no newline translation. A file that cannot be
// opened gives an empty string rather than a failure at this point.
std::string ReadText(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Lists one folder without descending into subfolders. A missing folder makes directory_iterator
// throw, which fails the calling test.
std::vector<fs::path> CorpusFiles(const std::string& folder) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(kCorpus + "/" + folder))
        if (e.is_regular_file()) files.push_back(e.path());
    // The order of directory iteration is unspecified; sorting makes runs visit the files in the
    // same sequence on every machine.
    std::sort(files.begin(), files.end());
    return files;
}

// What the generator, the spawner and the stage controller rely on, whatever the file said.
void ExpectSetupInRange(const GameSetup& g) {
    // An empty world list passes, because a file rejected as a whole may fall back to a
    // configuration without worlds. A NaN in a floating-point field would fail these checks, since
    // ordered comparisons with NaN are false.
    EXPECT_LE(g.worldInfo.size(), static_cast<size_t>(GameSetup::MAX_WORLDS));
    EXPECT_GE(g.freeFuelCount, 0);
    EXPECT_GE(g.freeCoinCount, 0);
    for (const auto& w : g.worldInfo) {
        EXPECT_GE(w.laneCount, 3);
        EXPECT_LE(w.laneCount, 6);
        EXPECT_GE(w.lanesToBlock.size(), 5u);
        EXPECT_GE(w.trafficTemplates.quantity, 1);
        EXPECT_LE(w.trafficTemplates.quantity, 100);
        const GameSetup::TrackData& t = w.trackInfo;
        EXPECT_GE(t.trackDataList.size(), 1u);
        EXPECT_LE(t.trackDataList.size(), 4u);
        EXPECT_GE(t.randomSetSize, 1);
        EXPECT_LE(t.randomSetSize, 100);
        EXPECT_LE(t.minDistance, 5000);
        EXPECT_LE(t.distForDeletion, 1000);
        // Together with the next line this keeps both relax times non-negative and in order, so
        // they form a valid interval.
        EXPECT_LE(t.relaxDeltaTimeMin, t.relaxDeltaTimeMax);
        EXPECT_GE(t.relaxDeltaTimeMin, 0);
        // A failed ASSERT returns from this helper only: the remaining worlds are skipped, but the
        // calling test goes on to check the log.
        ASSERT_GE(t.stageConfiguration.size(), 1u);
        for (const auto& s : t.stageConfiguration) {
            EXPECT_FALSE(s.ambientIdList.empty());
            EXPECT_GE(s.minDurationInMeters, 1);
            EXPECT_LE(s.maxDurationInMeters, 1e7);
        }
    }
}

// An empty list passes, which is what a file rejected as a whole produces.
void ExpectBlocksInRange(const std::vector<content::BlockDef>& blocks) {
    for (const auto& b : blocks) {
        EXPECT_GE(b.worldIndex, 0);
        EXPECT_LT(b.worldIndex, GameSetup::MAX_WORLDS);
        EXPECT_GE(b.length, 1);
        EXPECT_LE(b.length, 1000);
        EXPECT_GE(b.marks, 1);
        EXPECT_LE(b.marks, 100);
        EXPECT_LE(b.width, 200);
        EXPECT_LE(b.layers.size(), 32u);
        // The bound is 4000 items. Rows 2 m apart on 1000 m make about 500 rows, which leaves room
        // for 8 items in each.
        EXPECT_LE(b.scenery.size(), 1000u * 4) << "rows are at least 2 m apart on a block of at most 1 km";
    }
}

// Holds warnings and errors alike to the file prefix; only Info entries are exempt.
void ExpectEveryProblemNamesTheFile(const engine::LogCapture& log, const std::string& file) {
    for (const auto& e : log.Entries()) {
        if (e.level == engine::LogLevel::Info) continue;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with test: "a.json: bad" gives 0, while "in a.json: bad" gives npos.
        EXPECT_EQ(e.text.rfind(file + ": ", 0), 0u) << "names the file: " << e.text;
    }
}

TEST(DataCorpus, EveryConfigurationLoadsWithinItsRanges) {
    for (const fs::path& p : CorpusFiles("GameSetup")) {
        SCOPED_TRACE(p.filename().string());
        // A new capture for each file, so the entries checked below belong to this file alone. The
        // trace above adds the file name to failures raised inside the helpers.
        engine::LogCapture log;
        auto g = GameSetup::LoadFromText(ReadText(p), p.filename().string());
        // Even unparsable text must yield a configuration object, not null. A null here ends the
        // whole test, since the next line dereferences it.
        ASSERT_TRUE(g);
        ExpectSetupInRange(*g);
        ExpectEveryProblemNamesTheFile(log, p.filename().string());
    }
}

TEST(DataCorpus, EveryBlockFileLoadsWithinItsRanges) {
    for (const fs::path& p : CorpusFiles("blocks")) {
        SCOPED_TRACE(p.filename().string());
        engine::LogCapture log;
        // Unlike a configuration, a block file has no defaults to fall back on: whatever is
        // rejected is simply absent from the returned list.
        auto blocks = content::ParseBlockFile(ReadText(p), p.filename().string());
        ExpectBlocksInRange(blocks);
        ExpectEveryProblemNamesTheFile(log, p.filename().string());
    }
}

// The cases that crashed, ran out of memory or were silently accepted, each with the line it must log.
struct HostileCase {
    const char* file;      // under tests/data/corpus
    const char* fragment;  // in one error line (after the file name)
    // Receives the result of the loader that ran; the argument for the other loader is null, so a
    // check must use only the one that fits its file's folder.
    std::function<void(const GameSetup*, const std::vector<content::BlockDef>*)> check;
};

// GoogleTest finds this overload by argument type and prints the file name for a failing case
// instead of the raw bytes of the struct.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.file;
}

class HostileData : public ::testing::TestWithParam<HostileCase> {};

// The folder at the front of the case's path picks the loader. The log is then searched for the
// expected line, and the case's own check inspects what was kept.
TEST_P(HostileData, IsReportedByFileAndFieldAndTheRestIsKept) {
    const HostileCase& c = GetParam();
    const fs::path p = kCorpus + "/" + c.file;
    // The loader is given the bare file name without its folder, so that is also the prefix its
    // messages must carry.
    const std::string name = p.filename().string();
    engine::LogCapture log;
    std::unique_ptr<GameSetup> setup;
    std::vector<content::BlockDef> blocks;
    const bool isSetup = std::string(c.file).rfind("GameSetup/", 0) == 0;
    if (isSetup)
        setup = GameSetup::LoadFromText(ReadText(p), name);
    else
        blocks = content::ParseBlockFile(ReadText(p), name);
    // One single entry must satisfy all three conditions: error level, the file name as prefix,
    // and the fragment somewhere in the text.
    bool found = false;
    for (const auto& e : log.Entries())
        found = found || (e.level == engine::LogLevel::Error && e.text.rfind(name + ": ", 0) == 0 &&
                          e.text.find(c.fragment) != std::string::npos);
    // EXPECT rather than ASSERT, so the case's check on the kept data still runs when the message
    // is missing.
    EXPECT_TRUE(found) << "no error line of " << name << " with '" << c.fragment
                       << "'; first line: " << (log.Entries().empty() ? "(none)" : log.Entries()[0].text);
    c.check(setup.get(), isSetup ? nullptr : &blocks);
}

// A file may appear more than once, each time with another message to look for. Cases with an
// empty check body test the log line alone.
std::vector<HostileCase> HostileCases() {
    auto noBlock = [](const GameSetup*, const std::vector<content::BlockDef>* b) { EXPECT_TRUE(b->empty()); };
    // How much is lost depends on the error. 1e400 exceeds a double (about 1.8e308), so it is a
    // syntax error that discards the whole file. 1e39 fits a double but not a float (about
    // 3.4e38), so it must be caught by a range check, which costs a field, a block or an ambient.
    return {
        {"GameSetup/free-fuel-beyond-double.json",
         "syntax error at line 2, column 20: the number 1e400 is beyond the range of a double; the default "
         "configuration is used",
         [](const GameSetup* g, auto) { EXPECT_EQ(g->freeFuelCount, 2); }},
        {"GameSetup/deep-nesting.json", "syntax error at line 1, column 65: nested more than 64 levels deep",
         [](const GameSetup* g, auto) { EXPECT_TRUE(g->worldInfo.empty()); }},
        {"GameSetup/deep-nesting-in-a-field.json", "nested more than 64 levels deep",
         [](const GameSetup* g, auto) { EXPECT_EQ(g->freeFuelCount, 2); }},
        {"GameSetup/free-coins-beyond-64-bits.json",
         "freeCoinCount: expected a whole number from 0 to 1000000000, found the number 1e+23; the default "
         "10 "
         "is used",
         [](const GameSetup* g, auto) {
             // 10 is the default named in the message. The fuel count of 3 differs from the 2 seen
             // when a whole file is discarded, which shows that it came from this file.
             EXPECT_EQ(g->freeCoinCount, 10);
             EXPECT_EQ(g->freeFuelCount, 3) << "the rest of the file is kept";
         }},
        {"GameSetup/track-distances-out-of-range.json",
         "worldInfo[0].trackInfo.distForDeletion: the value 10000000 is out of range (0 to 1000); the "
         "default "
         "10 is used",
         [](const GameSetup* g, auto) {
             // Guards the index on the next line; a failure leaves only this lambda.
             ASSERT_EQ(g->worldInfo.size(), 1u);
             const auto& t = g->worldInfo[0].trackInfo;
             EXPECT_EQ(t.distForDeletion, 10);
             EXPECT_EQ(t.minDistance, 250);
             EXPECT_EQ(t.randomSetSize, 1);
             EXPECT_EQ(t.noRelaxAfterMeters, 8000) << "the sound fields of the world are kept";
             EXPECT_EQ(g->worldInfo[0].laneCount, 4);
         }},
        {"GameSetup/track-distances-out-of-range.json",
         "worldInfo[0].trackInfo.stageConfiguration[0].maxDurationInMeters: the value 1e+39 is out of range "
         "(1 to 10000000)",
         [](const GameSetup*, auto) {}},
        {"GameSetup/lane-count-huge.json",
         "worldInfo[0].trafficTemplates.quantity: the value 4294967296 is out of range (1 to 100)",
         [](const GameSetup*, auto) {}},
        {"GameSetup/lane-count-huge.json",
         "worldInfo[0].laneCount: expected a whole number from 3 to 6, found the number 1e+10",
         [](const GameSetup* g, auto) {
             // Compares with a freshly built PoolData, so the test follows any change to that
             // default. The rejected 4294967296 is 2^32, which would become 0 if cut to 32 bits,
             // so the range must be checked before the value is narrowed.
             EXPECT_EQ(g->worldInfo.at(0).trafficTemplates.quantity, game::PoolData(true).quantity);
         }},
        {"blocks/length-beyond-double.json", "the number 1e400 is beyond the range of a double", noBlock},
        {"blocks/deep-nesting.json", "nested more than 64 levels deep; no block of the file is used",
         noBlock},
        {"blocks/length-float-infinity.json",
         "ambients[0].blocks[0].length: the value 1e+39 is out of range (1 to 1000); the block 'X' is left "
         "out",
         noBlock},
        {"blocks/scenery-every-tiny.json",
         "ambients[0].blocks[0].scenery[0].every: the value 1e-07 is out of range (2 to 1000); the block 'X' "
         "is "
         "left out",
         noBlock},
        {"blocks/marks-ten-million.json",
         "ambients[0].blocks[0].marks: expected a whole number from 1 to 100, found the number 10000000",
         noBlock},
        {"blocks/marks-beyond-int.json",
         "ambients[0].blocks[0].marks: expected a whole number from 1 to 100, found the number 3e+09",
         noBlock},
        {"blocks/difficulty-infinite.json",
         "ambients[0].blocks[0].layers[0].diffMin: expected a whole number from 0 to 1000, found the number "
         "1e+39",
         noBlock},
        {"blocks/world-index-huge.json",
         "worldIndex: expected a whole number from 0 to 9, found the number 1e+10; every block of the file "
         "is "
         "left out",
         noBlock},
        {"blocks/width-infinite.json",
         "ambients[0].width: the value 1e+39 is out of range (1 to 200); the ambient is left out", noBlock},
    };
}

INSTANTIATE_TEST_SUITE_P(Corpus, HostileData, ::testing::ValuesIn(HostileCases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             // The index keeps names unique where two cases share a file, as
                             // GoogleTest requires.
                             std::string n = std::to_string(info.index) + "_" + info.param.file;
                             // Test names may hold only letters, digits and underscores: the first
                             // case becomes 0_GameSetup_free_fuel_beyond_double_json. The cast
                             // matters because isalnum is undefined for negative char values.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// A bad block among good ones costs that block only; a good file around a bad ambient keeps the rest.
TEST(DataCorpus, ABadBlockOrAmbientLeavesOutOnlyItself) {
    // Four ambients cover the ways to fail: B has a length beyond its range, D sits in an ambient
    // with a negative width, and the third entry is not an object at all.
    engine::LogCapture log;
    auto blocks = content::ParseBlockFile(
        R"({"ambients": [
              {"blocks": [{"name": "A", "exits": [{}]}, {"name": "B", "length": 1e39, "exits": [{}]},
                          {"name": "C", "marks": 2, "exits": [{}]}]},
              {"width": -3, "blocks": [{"name": "D", "exits": [{}]}]},
              "not an ambient",
              {"blocks": [{"name": "E", "exits": [{}]}]}]})",
        "mixed.json");
    std::vector<std::string> names;
    for (const auto& b : blocks) names.push_back(b.name);
    // Whole lists are compared, so file order counts as well. C shows that parsing goes on after a
    // bad block, and E that it goes on after two bad ambients.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "C", "E"}));
    // Indexes in messages count from 0 and include rejected entries, so the text entry is still
    // ambients[2] although ambients[1] was dropped.
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "mixed.json: ambients[1].width: the value -3 is out of range"));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error,
                     "mixed.json: ambients[2]: expected an object, found the text \"not an ambient\"; "
                     "the ambient is left out"));
}

}  // namespace
