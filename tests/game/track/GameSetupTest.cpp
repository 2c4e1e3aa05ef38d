/*
 * Checks the game's settings: their defaults, the limits kept by their setters, the reading of
 * JSON text, the shared instance and the lookup of prefabs by name. The loading tests use one
 * valid text; the broken cases change one spot in it or bring a text of their own, and a common
 * test body compares the log and the resulting settings. A wrong value costs only the field, entry
 * or list it stands in, while a text that cannot be parsed or has the wrong top level leaves the
 * defaults. The tests of the shared instance run with an engine, because the loaded settings do
 * not outlast it.
 */
#include "game/track/GameSetup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/scene/Prefab.h"
#include "support/EngineFixture.h"

namespace {

using game::GameSetup;
using game::TrackID;

TEST(GameSetupRecords, ConstructionAndWorldDefaults) {
    GameSetup g;
    EXPECT_TRUE(g.GameCars.empty());
    EXPECT_TRUE(g.worldInfo.empty());
    // The price lists have their full length from the start, filled with zeros, so they can be
    // indexed before any file is read.
    EXPECT_EQ(g.dailyRewardPrices, std::vector<int>(5, 0));
    EXPECT_EQ(g.boostersPrices, std::vector<int>(5, 0));
    EXPECT_EQ(g.saveMeFuelPrices, std::vector<int>(3, 0));
    EXPECT_EQ(g.freeFuelCount, 2);
    EXPECT_EQ(g.freeCoinCount, 10);

    // A TrackData made alone has other defaults than the one inside a WorldInfo, checked further
    // down: relaxDeltaTimeMin is 55 here and 50 there, randomSetSize 5 here and 1 there.
    GameSetup::TrackData bare;
    EXPECT_EQ(bare.randomSetSize, 5);
    EXPECT_EQ(bare.relaxDeltaTimeMin, 55);
    EXPECT_EQ(bare.relaxDeltaTimeMax, 105);
    EXPECT_EQ(bare.noRelaxAfterMeters, 2000);
    EXPECT_TRUE(bare.trackDataList.empty());
    EXPECT_TRUE(bare.stageConfiguration.empty());
    EXPECT_EQ(bare.worldBlockID, TrackID::WORLD1_A);
    EXPECT_EQ(bare.minDistance, 250);
    EXPECT_EQ(bare.distForDeletion, 10);
    const game::StageConfiguration bareStage;
    EXPECT_TRUE(bareStage.ambientIdList.empty());
    EXPECT_EQ(bareStage.minDurationInMeters, 700);
    EXPECT_EQ(bareStage.maxDurationInMeters, 750);
    EXPECT_EQ(bareStage.minSingleAmbientDurationInMeters, -1);
    EXPECT_EQ(bareStage.maxSingleAmbientDurationInMeters, -1);

    GameSetup::WorldInfo w;
    EXPECT_EQ(w.worldName, "New World ");
    EXPECT_EQ(w.xpNeededToUnlock, 5);
    EXPECT_EQ(w.coinsNeededToUnlock, 1000);
    EXPECT_EQ(w.trafficDirection, GameSetup::TrafficDirection::OneWay);
    EXPECT_EQ(w.trafficTemplates.objType, game::PoolObjectType::TrafficVehicle);
    EXPECT_EQ(w.trafficTemplates.quantity, 3);
    EXPECT_TRUE(w.trafficTemplates.templates.empty());
    EXPECT_EQ(w.lanesToBlock, std::vector<bool>(5, false));
    EXPECT_FALSE(w.includeRoadBlock);
    EXPECT_EQ(w.LaneCount(), GameSetup::LaneCount::FiveLanes);
    const GameSetup::TrackData& t = w.trackInfo;
    EXPECT_EQ(t.worldBlockID, TrackID::WORLD1_A);
    // A new world comes with one track entry holding one null block, and its only stage names that
    // same ambient. The size is asserted first because the next lines index the list.
    ASSERT_EQ(t.trackDataList.size(), 1u);
    EXPECT_EQ(t.trackDataList[0].trackStartID, TrackID::WORLD1_A);
    ASSERT_EQ(t.trackDataList[0].blocks.size(), 1u);
    EXPECT_EQ(t.trackDataList[0].blocks[0], nullptr);
    EXPECT_EQ(t.randomSetSize, 1);
    EXPECT_EQ(t.minDistance, 250);
    EXPECT_EQ(t.distForDeletion, 10);
    EXPECT_EQ(t.relaxDeltaTimeMin, 50);
    EXPECT_EQ(t.relaxDeltaTimeMax, 100);
    EXPECT_EQ(t.noRelaxAfterMeters, 0);
    ASSERT_EQ(t.stageConfiguration.size(), 1u);
    const game::StageConfiguration& s = t.stageConfiguration[0];
    EXPECT_EQ(s.ambientIdList, std::vector<TrackID>{TrackID::WORLD1_A});
    EXPECT_EQ(s.minDurationInMeters, 50000);
    EXPECT_EQ(s.maxDurationInMeters, 60000);
    EXPECT_EQ(s.minSingleAmbientDurationInMeters, 2000);
    EXPECT_EQ(s.maxSingleAmbientDurationInMeters, 3000);
}

TEST(GameSetupRecords, WorldCountGrowsWithinTheLimitOnly) {
    GameSetup g;
    g.boostersPrices = {1, 2};
    // WorldCount is more than a getter: on an empty list it adds a world and also sets the price
    // list anew. The two prices written above are dropped, not padded to five.
    EXPECT_EQ(g.WorldCount(), 1) << "an empty list gets one default world";
    EXPECT_EQ(g.boostersPrices, std::vector<int>(5, 0));
    g.worldInfo[0].worldName = "first";

    struct Case {
        int request;
        int expected;
    };
    // The rows run in order on the same object, so each result depends on the row before. Asking
    // for 3 after 4 does not shrink the list, and 11 is refused outright, not cut to 10: the count
    // stays 4 until exactly 10 is asked for.
    const Case cases[] = {{4, 4}, {3, 4}, {4, 4}, {11, 4}, {10, 10}, {12, 10}};
    for (const Case& c : cases) {
        g.SetWorldCount(c.request);
        EXPECT_EQ(g.WorldCount(), c.expected) << "after asking for " << c.request;
    }
    EXPECT_EQ(g.worldInfo[0].worldName, "first");
    g.worldInfo[1].worldName = "second";
    // Later worlds move down by one, so an index kept from before the call now means another
    // world.
    g.RemoveAtIndex(0);
    EXPECT_EQ(g.WorldCount(), 9);
    EXPECT_EQ(g.worldInfo[0].worldName, "second");
    // An index past the end is ignored and the list stays as it is.
    g.RemoveAtIndex(42);
    EXPECT_EQ(g.WorldCount(), 9);
}

// Only a change to or from six lanes makes a new flag array, and that loses the marks; at five
// lanes or fewer the array keeps five flags. A world must therefore get its lane count before its
// blocked lanes.
TEST(GameSetupRecords, LaneCountAndBlockedLanes) {
    struct Case {
        int from;
        GameSetup::LaneCount to;
        size_t flagsAfter;
        bool markKept;
    };
    using L = GameSetup::LaneCount;
    const Case cases[] = {
        {5, L::SixLanes, 6, false},   // new all-false array of six
        {6, L::FiveLanes, 5, false},  // new all-false array of five
        {5, L::FiveLanes, 5, true},   // same count: untouched
        {5, L::ThreeLanes, 5, true},  // below five: flags untouched
        {3, L::FourLanes, 5, true},
    };
    for (const Case& c : cases) {
        GameSetup::WorldInfo w;
        w.laneCount = c.from;
        // The array never starts with fewer than five flags: three lanes give max(5, 3) = 5, six
        // give 6.
        w.lanesToBlock.assign(static_cast<size_t>(std::max(5, c.from)), false);
        // This mark tells an array left alone from a new one of the same size, which would be all
        // false.
        w.SetLaneBlockValues(true, 1);
        w.SetLaneCount(c.to);
        EXPECT_EQ(w.laneCount, static_cast<int>(c.to));
        EXPECT_EQ(w.lanesToBlock.size(), c.flagsAfter);
        EXPECT_EQ(static_cast<bool>(w.lanesToBlock[1]), c.markKept);
    }

    GameSetup::WorldInfo w;
    w.SetLaneBlockValues(true, 0);
    w.SetLaneBlockValues(true, 2);
    w.SetLaneBlockValues(true, 4);
    const std::vector<bool> three = {true, false, true, false, true};
    EXPECT_EQ(w.lanesToBlock, three);
    w.SetLaneBlockValues(true, 1);
    EXPECT_EQ(w.lanesToBlock, three) << "a fourth mark is refused";
    // The limit counts the marks now set, not the calls made: clearing lane 0 leaves two, so lane
    // 1 is accepted and there are three again.
    w.SetLaneBlockValues(false, 0);
    w.SetLaneBlockValues(true, 1);
    EXPECT_EQ(w.lanesToBlock, (std::vector<bool>{false, true, true, false, true}));
}

// A small valid file; cases below break one thing in it.
const char* kValid = R"({
  "GameCars": [ { "car": null, "garagePreview": null, "carThumbnail": "thumb" } ],
  "worldInfo": [
    { "worldName": "Zero", "xpNeededToUnlock": 0, "coinsNeededToUnlock": 0, "laneCount": 3 },
    { "worldName": "One", "trafficDirection": "TwoWay", "laneCount": 4, "includeRoadBlock": true },
    { "worldName": "Two", "laneCount": 5, "trafficDirection": "AvoidLaneCustom",
      "lanesToBlock": [true, false, false, false, true],
      "trackInfo": { "worldBlockID": "WORLD3_A", "randomSetSize": 2,
        "trackDataList": [ { "trackStartID": "WORLD3_A", "startBlock": null, "endBlock": null, "blocks": [null] },
                           { "trackStartID": "WORLD3_B", "blocks": [null] } ],
        "stageConfiguration": [ { "ambientIdList": ["WORLD3_A", "WORLD3_B"], "minDurationInMeters": 100,
                                  "maxDurationInMeters": 200 } ] } }
  ],
  "dailyRewardPrices": [10, 20, 30, 40, 50, 60, 70],
  "boostersPrices": [1, 2, 3, 4, 5],
  "saveMeFuelPrices": [2, 4, 8],
  "freeFuelCount": 5,
  "freeCoinCount": 100
})";

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    // If the valid text is edited and the pattern no longer occurs, the case would quietly test an
    // unbroken file; this check makes that visible. Only the first match is replaced, so a pattern
    // has to be specific enough to hit the intended spot.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(GameSetupLoading, AValidFileIsReadWithoutComplaint) {
    // The capture must exist before the load, or complaints would be missed. The text has null
    // cars and blocks and leaves out fields on purpose: neither may be logged.
    engine::LogCapture log;
    auto g = GameSetup::LoadFromText(kValid, "GameSetup.json");
    EXPECT_EQ(log.Entries().size(), 0u) << (log.Entries().empty() ? "" : log.Entries()[0].text);
    ASSERT_EQ(g->worldInfo.size(), 3u);
    EXPECT_EQ(g->worldInfo[1].trafficDirection, GameSetup::TrafficDirection::TwoWay);
    EXPECT_EQ(g->worldInfo[2].trackInfo.worldBlockID, TrackID::WORLD3_A);
    EXPECT_EQ(g->worldInfo[2].trackInfo.trackDataList.size(), 2u);
    // The third world writes only part of its trackInfo. The rest comes from the world's defaults,
    // hence 50 and not the 55 of a TrackData made alone.
    EXPECT_EQ(g->worldInfo[2].trackInfo.relaxDeltaTimeMin, 50)
        << "fields not written keep the world defaults";
    EXPECT_EQ(g->dailyRewardPrices.size(), 7u);
    EXPECT_EQ(g->freeCoinCount, 100);
    EXPECT_EQ(g->GameCars.at(0).carThumbnail, "thumb");
}

// One row of the table: the text to load, the level and fragments expected in the log, and a check
// of the settings that result. The name becomes part of the test's name, so it must be unique and
// made of letters, digits and underscores.
struct BrokenCase {
    const char* name;
    std::string text;
    engine::LogLevel level;
    std::vector<std::string> fragments;  // each must be in one logged line
    std::function<void(const GameSetup&)> check;
};

// GoogleTest finds this overload by its name and argument type and prints the case's name in
// messages instead of the raw bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class GameSetupBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(GameSetupBroken, IsReportedAndFallsBackForWhatIsWrongOnly) {
    const BrokenCase& c = GetParam();
    engine::LogCapture log;
    auto g = GameSetup::LoadFromText(c.text, "content/GameSetup.json");
    // Even an unusable text yields a settings object, so callers get defaults and not a null
    // pointer.
    ASSERT_TRUE(g);
    for (const std::string& f : c.fragments) {
        bool found = false;
        // Level, fragment and file name must meet in the same entry. Different fragments of a case
        // may be found in different entries.
        for (const auto& e : log.Entries())
            found = found || (e.level == c.level && e.text.find(f) != std::string::npos &&
                              e.text.find("content/GameSetup.json") != std::string::npos);
        EXPECT_TRUE(found) << "no log line with '" << f << "'";
    }
    c.check(*g);
}

// The fragments name the faulty place by its path in the JSON, with indexes from zero:
// worldInfo[2] is the world called Two.
std::vector<BrokenCase> BrokenCases() {
    std::vector<BrokenCase> v;
    v.push_back({"SyntaxError",
                 "{\n  \"freeFuelCount\": 3,\n  \"worldInfo\": [ { \"laneCount\": 4 ]\n}",
                 engine::LogLevel::Error,
                 {"syntax error at line 3, column"},
                 [](const GameSetup& g) {
                     EXPECT_EQ(g.freeFuelCount, 2) << "nothing of a broken file is used";
                     EXPECT_TRUE(g.worldInfo.empty());
                 }});
    v.push_back({"WrongTypeOfALaneCount",
                 Replace(kValid, R"("laneCount": 5)", R"("laneCount": "five")"),
                 engine::LogLevel::Error,
                 {"worldInfo[2].laneCount"},
                 [](const GameSetup& g) {
                     ASSERT_EQ(g.worldInfo.size(), 3u);
                     // The default is 5, the same number the valid text had, so the logged path is
                     // what shows that the string was noticed.
                     EXPECT_EQ(g.worldInfo[2].laneCount, 5);
                     EXPECT_EQ(g.worldInfo[2].worldName, "Two") << "the rest of the world is kept";
                     EXPECT_EQ(g.worldInfo[1].laneCount, 4);
                     EXPECT_EQ(g.freeCoinCount, 100);
                 }});
    // The fallback is the default of five lanes; 7 is not cut to the nearest allowed count, which
    // would be 6.
    v.push_back({"LaneCountOutOfRange",
                 Replace(kValid, R"("laneCount": 4)", R"("laneCount": 7)"),
                 engine::LogLevel::Error,
                 {"worldInfo[1].laneCount", "out of range"},
                 [](const GameSetup& g) { EXPECT_EQ(g.worldInfo[1].laneCount, 5); }});
    v.push_back({"SixLanesAreKeptWithAWarning",
                 Replace(kValid, R"("laneCount": 4)", R"("laneCount": 6)"),
                 engine::LogLevel::Warning,
                 {"worldInfo[1].laneCount", "five lanes"},
                 [](const GameSetup& g) {
                     EXPECT_EQ(g.worldInfo[1].laneCount, 6);
                     // This world writes no lanesToBlock, so the sixth flag comes from the lane
                     // count itself.
                     EXPECT_EQ(g.worldInfo[1].lanesToBlock.size(), 6u);
                 }});
    v.push_back({"UnknownTrafficDirection",
                 Replace(kValid, R"("TwoWay")", R"("Sideways")"),
                 engine::LogLevel::Error,
                 {"worldInfo[1].trafficDirection", "Sideways"},
                 [](const GameSetup& g) {
                     EXPECT_EQ(g.worldInfo[1].trafficDirection, GameSetup::TrafficDirection::OneWay);
                     // This field comes after the faulty one in the same world and is still read.
                     EXPECT_TRUE(g.worldInfo[1].includeRoadBlock);
                 }});
    // With four marks the whole list is given up for five false flags; the first three marks are
    // not kept.
    v.push_back(
        {"FourBlockedLanes",
         Replace(kValid, "[true, false, false, false, true]", "[true, true, true, false, true]"),
         engine::LogLevel::Error,
         {"worldInfo[2].lanesToBlock", "at most three"},
         [](const GameSetup& g) { EXPECT_EQ(g.worldInfo[2].lanesToBlock, std::vector<bool>(5, false)); }});
    v.push_back({"NegativePrice",
                 Replace(kValid, "[1, 2, 3, 4, 5]", "[1, -2, 3, 4, 5]"),
                 engine::LogLevel::Error,
                 {"boostersPrices[1]"},
                 [](const GameSetup& g) {
                     // Only the negative entry becomes 0. Its neighbours keep their values and
                     // places, which matters because prices are found by position.
                     EXPECT_EQ(g.boostersPrices, (std::vector<int>{1, 0, 3, 4, 5}));
                 }});
    v.push_back({"PriceListNotAnArray",
                 Replace(kValid, "[2, 4, 8]", "\"cheap\""),
                 engine::LogLevel::Error,
                 {"saveMeFuelPrices", "expected an array"},
                 [](const GameSetup& g) { EXPECT_EQ(g.saveMeFuelPrices, std::vector<int>(3, 0)); }});
    // The world's track list has only WORLD3_A and WORLD3_B, so a stage cannot use WORLD3_D. The
    // list would be left empty, and the world's own WORLD3_A takes its place.
    v.push_back({"StageWithAnAmbientTheWorldLacks",
                 Replace(kValid, R"(["WORLD3_A", "WORLD3_B"])", R"(["WORLD3_D"])"),
                 engine::LogLevel::Error,
                 {"worldInfo[2].trackInfo.stageConfiguration[0].ambientIdList[0]"},
                 [](const GameSetup& g) {
                     EXPECT_EQ(g.worldInfo[2].trackInfo.stageConfiguration[0].ambientIdList,
                               std::vector<TrackID>{TrackID::WORLD3_A});
                 }});
    // The number is put in front of the second world. It still takes up an entry, filled with a
    // default world, so the worlds after it keep the index they have in the file: One is at 2, and
    // there are four in all.
    v.push_back({"WorldIsNotAnObject",
                 Replace(kValid, R"({ "worldName": "One",)", R"(42, { "worldName": "One",)"),
                 engine::LogLevel::Error,
                 {"worldInfo[1]", "expected an object"},
                 [](const GameSetup& g) {
                     ASSERT_EQ(g.worldInfo.size(), 4u);
                     EXPECT_EQ(g.worldInfo[1].worldName, "New World ");
                     EXPECT_EQ(g.worldInfo[2].worldName, "One");
                 }});
    v.push_back(
        {"TopLevelIsAnArray", "[1, 2, 3]", engine::LogLevel::Error, {"(top level)"}, [](const GameSetup& g) {
             // The text is valid JSON, but its root is not an object, so there is nothing to read
             // fields from and the defaults stay.
             EXPECT_EQ(g.freeFuelCount, 2);
         }});
    // An unknown name is only a warning, but its value is lost: the 100 goes unread and the count
    // stays at the default 10.
    v.push_back({"MisspelledField",
                 Replace(kValid, "\"freeCoinCount\"", "\"freeCoinCuont\""),
                 engine::LogLevel::Warning,
                 {"freeCoinCuont", "unknown field"},
                 [](const GameSetup& g) { EXPECT_EQ(g.freeCoinCount, 10); }});
    return v;
}

INSTANTIATE_TEST_SUITE_P(Cases, GameSetupBroken, ::testing::ValuesIn(BrokenCases()),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) {
                             // Shows the case's name in the test list in place of a running
                             // number, so a single case can be picked with a filter.
                             return std::string(info.param.name);
                         });

TEST(GameSetupLoading, AMissingFileGivesTheDefaultAsset) {
    engine::LogCapture log;
    auto g = GameSetup::LoadFromFile("/nonexistent/laneshift/GameSetup.json");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "/nonexistent/laneshift/GameSetup.json"));
    // Has to come before the next line, because WorldCount itself adds a world to an empty list.
    EXPECT_TRUE(g->worldInfo.empty());
    EXPECT_EQ(g->WorldCount(), 1);
    EXPECT_EQ(g->freeFuelCount, 2);
}

using GameSetupShared = testsupport::EngineTest;

TEST_F(GameSetupShared, InstanceReadsTheResourcesFolderOnceAndAgainInTheNextEngine) {
    namespace fs = std::filesystem;
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const std::string dir =
        (fs::temp_directory_path() / ("laneshift-setup-" + std::to_string(getpid()))).string();
    fs::create_directories(dir);
    { std::ofstream(dir + "/GameSetup.json") << kValid; }
    // The path is shared by the whole process, so it is put back at the end for the tests that
    // follow.
    const std::string before = engine::Application::ResourcesPath();
    engine::Application::SetResourcesPath(dir);
    // Drops settings that may already be loaded; otherwise Instance would return them without
    // looking in the new folder.
    GameSetup::ResetInstance();

    GameSetup* g = GameSetup::Instance();
    EXPECT_EQ(g->worldInfo.size(), 3u);
    EXPECT_EQ(GameSetup::Instance(), g);
    // A mark on the loaded object: if it outlived the engine, 77 would come back below. The 5
    // expected there is the file's value and differs from the default 2 as well, so it proves a
    // new read.
    g->freeFuelCount = 77;
    engine.reset();
    engine = std::make_unique<engine::Engine>();
    EXPECT_EQ(GameSetup::Instance()->freeFuelCount, 5) << "read again from the file";

    engine::Application::SetResourcesPath(before);
    GameSetup::ResetInstance();
    fs::remove_all(dir);
}

TEST_F(GameSetupShared, PrefabNamesResolveWhenBuiltEvenIfRegisteredLater) {
    engine::PrefabPtr early = game::PrefabByName("Test_LateBlock");
    ASSERT_TRUE(early);
    EXPECT_EQ(early->Name(), "Test_LateBlock");
    EXPECT_EQ(game::PrefabByName(""), nullptr);

    engine::PrefabRegistry::Add(
        std::make_shared<engine::Prefab>("Test_LateBlock", [](engine::GameObject& root) {
            engine::GameObject::Create("marker")->transform()->SetParent(root.transform());
        }));
    engine::GameObject* copy = engine::Instantiate(*early);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform()->ChildCount(), 1);
    EXPECT_EQ(game::PrefabByName("Test_LateBlock"), engine::PrefabRegistry::Get("Test_LateBlock"));

    engine::LogCapture log;
    // A name that is still unknown when built ends in a logged error that includes it, so a
    // misspelled name can be traced.
    engine::Instantiate(*game::PrefabByName("Test_NeverRegistered"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Test_NeverRegistered"));
}

}  // namespace
