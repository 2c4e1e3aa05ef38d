/*
 * Tests that analytics events reach a file only with the player's consent, and that the consent
 * answer is stored for good. CustomAnalytics builds event names and hands them to the installed
 * LocalAnalytics, which asks a consent callback before it appends one JSON object per line. The
 * callback reads the same key-value store that Consent::Answer and Consent::Withdraw write, so a
 * changed answer affects the next event. Events that are not written are still counted and appear
 * in the run report.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/RunReport.h"
#include "engine/storage/KeyValueStore.h"
#include "game/services/Analytics.h"
#include "game/services/Consent.h"

namespace {
namespace fs = std::filesystem;
using game::Consent;
using game::CustomAnalytics;
using game::LocalAnalytics;

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "laneshift-analytics-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so it needs the string's writable buffer,
        // and tmpl then holds the real path.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        store = std::make_unique<engine::KeyValueStore>(dir + "/profile.sqlite");
        // The callback looks at the store through this, so the store must stay open for as long as
        // the service may log.
        auto service =
            std::make_unique<LocalAnalytics>(dir, [this] { return Consent::AnalyticsAllowed(*store); });
        // Taken before the move, since CustomAnalytics owns the service afterwards; tests use it
        // to read counters.
        analytics = service.get();
        CustomAnalytics::Install(std::move(service));
    }
    void TearDown() override {
        // The service goes first because its callback dereferences store; the store is then closed
        // before its folder is removed.
        CustomAnalytics::Install(nullptr);
        store.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // A file that does not exist gives an empty list. A line that is not valid JSON makes parse
    // throw, which fails the test.
    std::vector<nlohmann::json> Lines(std::string_view name = LocalAnalytics::kFileName) const {
        std::vector<nlohmann::json> out;
        std::ifstream in(fs::path(dir) / name);
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    std::string dir;
    std::unique_ptr<engine::KeyValueStore> store;
    LocalAnalytics* analytics = nullptr;
};

TEST_F(AnalyticsTest, NothingIsWrittenBeforeConsentAndEverythingIsCounted) {
    CustomAnalytics::logLevelStarted("Level_Started", "2");
    EXPECT_FALSE(fs::exists(analytics->FilePath()));
    EXPECT_EQ(analytics->withoutConsent, 1);

    Consent::Answer(*store, true);
    CustomAnalytics::logLevelStarted("GP_Pause", "2");
    // An empty level still leaves the joining underscore, which is why "Player_Back_" is expected
    // below.
    CustomAnalytics::logLevelStarted("Player_Back", "");
    CustomAnalytics::logNotificationOpened("daily");
    CustomAnalytics::logLevelFailed("3");

    Consent::Withdraw(*store);
    CustomAnalytics::logLevelStarted("GP_Resume", "2");

    auto lines = Lines();
    // Refused events are not kept back for later: the first line is GP_Pause_2, not the
    // Level_Started_2 sent before consent.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["event"], "GP_Pause_2");
    EXPECT_EQ(lines[1]["event"], "Player_Back_");
    EXPECT_EQ(lines[2]["event"], "Open_daily");
    EXPECT_EQ(lines[3]["event"], "level_failed_3");
    EXPECT_TRUE(lines[0]["time"].is_number_integer());

    nlohmann::json report;
    engine::RunReport::Fill(report);
    ASSERT_TRUE(report.contains("analytics"));
    // Six events in all: four written, plus one before the answer and one after the withdrawal.
    EXPECT_EQ(report["analytics"]["total"], 6);
    EXPECT_EQ(report["analytics"]["written"], 4);
    EXPECT_EQ(report["analytics"]["without_consent"], 2);
    EXPECT_EQ(report["analytics"]["events"]["Level_Started_2"], 1);
}

TEST_F(AnalyticsTest, StartedEventWritesTheLevelLine) {
    engine::LogCapture log;
    // No consent has been given at this point, so the log line does not depend on it.
    CustomAnalytics::logLevelStarted("Level_Started", "0");
    EXPECT_TRUE(log.Contains("level  Level_Started"));
}

TEST_F(AnalyticsTest, FileRotatesAtTheCapKeepingOneOlderFile) {
    Consent::Answer(*store, true);
    analytics->maxBytes = 200;
    for (int i = 0; i < 20; ++i) CustomAnalytics::logDesignEvent("Spin_GetFreeTurn");
    EXPECT_LE(fs::file_size(analytics->FilePath()), 200u);
    EXPECT_LE(fs::file_size(fs::path(dir) / LocalAnalytics::kOldFileName), 200u);
    // Two rotations mean the single older file has been replaced at least once, which is where
    // lines get lost.
    EXPECT_GE(analytics->rotations, 2);
    EXPECT_EQ(analytics->written, 20);
    // Two files of 200 bytes leave 20 bytes a line for 20 lines, but the "event" key with this
    // 16-letter name already needs more. The written counter still says 20, as it counts lines
    // since dropped.
    EXPECT_LT(Lines().size() + Lines(LocalAnalytics::kOldFileName).size(), 20u) << "older lines are dropped";
}

TEST_F(AnalyticsTest, OutsideTextCannotBreakTheLineShape) {
    Consent::Answer(*store, true);
    // A raw newline would split the record in two, a raw quote would end the JSON text early, and
    // byte 0xff is not valid UTF-8.
    CustomAnalytics::logNotificationOpened("a\nb\"c\xff");
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    // Compares the first eight bytes only, up to the b, so how the quote and the bad byte come out
    // is left open.
    EXPECT_EQ(lines[0]["event"].get<std::string>().substr(0, 8), "Open_a\nb");
}

TEST_F(AnalyticsTest, UnwritableDirectoryWarnsOnceAndCounts) {
    Consent::Answer(*store, true);
    // A plain file where the directory should be.
    const std::string blocked = dir + "/blocked";
    // Opening a file beneath a plain file fails even for root, whom permission bits would not
    // stop.
    std::ofstream(blocked) << "x";
    auto service = std::make_unique<LocalAnalytics>(blocked, [] { return true; });
    auto* a = service.get();
    CustomAnalytics::Install(std::move(service));
    engine::LogCapture log;
    CustomAnalytics::logDesignEvent("Privacy_");
    CustomAnalytics::logDesignEvent("Privacy_");
    // Each lost event is counted, while the warning appears once, so a full disk or a bad path
    // does not flood the log.
    EXPECT_EQ(a->failed, 2);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("Analytics: cannot write"));
}

// The consent screen's OK stores what the tick box shows.
TEST(ConsentTest, StoredAsTheTickBoxShows) {
    std::string tmpl = (fs::temp_directory_path() / "laneshift-consent-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    struct Case {
        bool ticked;
        int stored;
    };
    for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(c.ticked);
        const std::string path = tmpl + (c.ticked ? "/a.sqlite" : "/b.sqlite");
        {
            // The store is closed at the end of this scope, so the values read below come from the
            // file and not from memory.
            engine::KeyValueStore store(path);
            EXPECT_TRUE(Consent::NeedsAsking(store));
            Consent::Answer(store, c.ticked);
        }
        engine::KeyValueStore again(path);
        // The default of -1 tells a missing key apart from a stored 0, which is a real answer: a
        // player who said no is not asked again.
        EXPECT_EQ(again.GetInt(Consent::kAdKey, -1), c.stored);
        EXPECT_EQ(again.GetInt(Consent::kValueKey, -1), c.stored);
        EXPECT_EQ(Consent::AnalyticsAllowed(again), c.ticked);
        EXPECT_FALSE(Consent::NeedsAsking(again)) << "asked again on the next launch";
    }
    std::error_code ec;
    fs::remove_all(tmpl, ec);
}

}  // namespace
