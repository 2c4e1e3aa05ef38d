// The report of a bot run counts the outside services' calls as the races made them: one start per
// race, one failure per revive offer, a reward break per revive, home once per race that ran out.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::ChildOptions;
using testsupport::ChildProcess;

TEST(ServicesReport, ABotRunCountsTheAdvertsAndEventsOfItsRaces) {
    const fs::path dir = fs::path(LANESHIFT_TEST_BINARY_DIR) / "data" / "services-report";
    fs::remove_all(dir);
    ChildProcess run({{"--headless", "--bot", "--races", "2", "--seed", "5", "--data-dir",
                       (dir / "data").string(), "--report", (dir / "report.json").string()},
                      {},
                      "",
                      ChildOptions::Stdout::Capture,
                      dir / "child"});
    ASSERT_TRUE(run.Wait(600s));
    ASSERT_EQ(run.ExitCode(), 0) << run.Stderr();
    const nlohmann::json r = nlohmann::json::parse(ChildProcess::Read(dir / "report.json"), nullptr, false);
    ASSERT_TRUE(r.is_object());
    const nlohmann::json& totals = r["totals"];
    const int races = totals["races"], revives = totals["revives"], timeOuts = totals["time_outs"];
    ASSERT_EQ(races, 2);
    ASSERT_GT(revives, 0) << "this seed's races revive: the reward breaks are part of the count";

    const nlohmann::json& events = r["analytics"]["events"];
    auto count = [&](const char* name) { return events.value(name, 0); };
    const int world = r["races"][0]["world"];
    const std::string w = std::to_string(world);
    EXPECT_EQ(count(("Level_Started_" + w).c_str()), races);
    EXPECT_EQ(count(("GP_Fail_" + w).c_str()), revives + timeOuts);
    EXPECT_EQ(count(("Fail_" + w).c_str()), revives + timeOuts);
    EXPECT_EQ(count("GP_Fail_Home_"), timeOuts);
    // A fresh profile has given no consent: everything is counted, nothing written.
    EXPECT_EQ(r["analytics"]["written"], 0);
    EXPECT_EQ(r["analytics"]["without_consent"], r["analytics"]["total"]);
    EXPECT_FALSE(fs::exists(dir / "data" / "analytics.jsonl"));

    const nlohmann::json& ads = r["ads"];
    EXPECT_EQ(ads["totals"].value("RewardedVideo", 0), revives);
    EXPECT_EQ(ads["rewards_granted"], revives);
    EXPECT_EQ(ads["rewards_cancelled"], 0);
    // The garage's interstitial before each race, a native panel on each revive offer.
    EXPECT_GE(ads["totals"].value("Interstitial", 0), races);
    EXPECT_EQ(ads["totals"].value("NativeAd", 0), revives + timeOuts);
}

}  // namespace
