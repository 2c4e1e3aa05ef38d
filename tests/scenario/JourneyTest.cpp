// The player's journey through the real executable: a first launch on an empty data directory through
// the consent question, the splash, the loading bar and the main menu (music switched off in its
// options) to the map, the day's bonus, a free fuel pack for a reward break, the garage, the pre-race
// page and a race with a revive, to the second revive offer and home, the run collected; the game is
// left through the menu's exit question. A second launch on the same directory finds the profile as it
// was left: the top bar shows the same coins, level and fuel, and every stored value (economy, fuel and
// its clock, best runs, consent, settings) is unchanged. A mission lives for one race and is not kept.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/storage/KeyValueStore.h"
#include "support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::ChildOptions;
using testsupport::ChildProcess;

// The player's launch: the consent question (first launch only), the splash picture, the splash and
// the loading bar (each wait skipped with a key, as a player may), then the main menu.
const std::vector<std::string> kBootFlags = {"--boot"};
constexpr const char* kToMenu = R"(key Space
key Space
key Space
wait-for MenuPlayBtn 10
)";
// The main menu's Play (its bar skipped with a key) uncovers the map (with the day's bonus over it on
// the first day).
constexpr const char* kMenuPlay = R"(click MenuPlayBtn
key Space
)";
// Back to the menu from the map, and out of the game through its exit question.
constexpr const char* kQuit = R"(click MenuBackBtn
wait-for MenuExitBtn 2
click MenuExitBtn
wait-for ExitYesBtn 2
click ExitYesBtn
)";

// The first launch: consent ticked and given, music switched off in the options; on the map the day's bonus
// is collected, the fuel shop's free pack bought for a watched break; the first world, the garage, the
// pre-race page and the race. The first revive offer is paid with a revive (another break), the
// second is left for home and the run summary collected; then the game is left.
const std::string kFirstJourney = std::string(R"(wait-for ConsentOkBtn 5
click ConsentTick
click ConsentOkBtn
)") + kToMenu + R"(click MenuOptionsBtn
click MusicToggle
click OptionsCloseBtn
)" + kMenuPlay + R"(wait-for DailyCollectBtn 15
click DailyCollectBtn
expect-page Map
click FuelShopBtn
wait-for FuelPopup 2
click FuelBuy5
wait-for Cancel 1
wait 5.5
click ClosePopupBtn
click WorldPlayBtn0
expect-page Garage
click GaragePlayBtn
expect-page BuyBooster
click BoosterPlayBtn
expect-page InGame
wait-for saveMePanel 900
click SaveMeBtn
wait-for Cancel 1
wait 5.5
expect-page InGame
wait-for saveMePanel 900
wait 1
click SaveMeHomeBtn
wait-for CollectBtn 2
click CollectBtn
wait 3.5
expect-page Map
)" + kQuit;

struct Launch {
    int exitCode = -1;
    std::string stderrText;
    nlohmann::json report;
};

Launch LaunchGame(const fs::path& dir, const std::string& name, const std::string& script,
                  const fs::path& data) {
    const fs::path scriptPath = dir / (name + ".ui");
    std::ofstream(scriptPath) << script;
    std::vector<std::string> args = {"--headless",
                                     "--data-dir",
                                     data.string(),
                                     "--seed",
                                     "7",
                                     "--ui-script",
                                     scriptPath.string(),
                                     "--report",
                                     (dir / (name + ".json")).string()};
    args.insert(args.end(), kBootFlags.begin(), kBootFlags.end());
    ChildProcess child({args, {}, "", ChildOptions::Stdout::Capture, dir / name});
    Launch out;
    if (!child.Wait(600s)) return out;
    out.exitCode = child.ExitCode();
    out.stderrText = child.Stderr();
    out.report = nlohmann::json::parse(ChildProcess::Read(dir / (name + ".json")), nullptr, false);
    return out;
}

// Every stored value, read every way it can be (the store does not say a value's type).
std::map<std::string, std::string> StoredValues(const fs::path& data) {
    engine::KeyValueStore store((data / "profile.sqlite").string());
    std::map<std::string, std::string> out;
    for (const std::string& key : store.KeysWithPrefix(""))
        out[key] = std::to_string(store.GetInt(key, -7)) + "|" + std::to_string(store.GetFloat(key, -7)) +
                   "|" + store.GetString(key, "?");
    return out;
}

TEST(Journey, FromAnEmptyDataDirectoryToARaceAndBackAndTheProfileIsThereAtTheNextLaunch) {
    const fs::path dir = fs::path(LANESHIFT_TEST_BINARY_DIR) / "data" / "journey";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path data = dir / "data";

    const Launch first = LaunchGame(dir, "first", kFirstJourney, data);
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    ASSERT_TRUE(first.report.is_object());
    EXPECT_EQ(first.report["log_errors"], 0) << first.stderrText;

    // What the journey left in the profile.
    int coins = 0, level = 0, fuel = 0;
    {
        engine::KeyValueStore store((data / "profile.sqlite").string());
        coins = store.GetInt("coins", -1);
        level = store.GetInt("pl", -1);
        fuel = store.GetInt("FUELKEY", -1);
        // The run was credited, the free pack and the revive went through the fuel: 10 + 5 - the first
        // revive's price (the configuration's first saveMeFuelPrices entry).
        EXPECT_GT(coins, 1000);
        EXPECT_GE(level, 1);
        EXPECT_GT(store.GetInt("pep", 0), 0) << "the run's experience";
        EXPECT_GT(store.GetInt("LeaderBest0", 0), 0) << "the run is on the best-runs board";
        EXPECT_GT(fuel, 0);
        EXPECT_LT(fuel, 15);
        EXPECT_EQ(store.GetInt("sm_mu", 1), 0) << "the music switched off in the options";
        EXPECT_EQ(store.GetInt("ConsentValue", 0), 1) << "the consent given";
    }
    // With consent, the events went to the analytics file as well.
    std::string lines;
    {
        std::ifstream in(data / "analytics.jsonl");
        lines.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (const char* event : {"Play _", "Level_Started_0", "Fail_0", "GP_Fail_Home_"})
        EXPECT_NE(lines.find(std::string("\"") + event + "\""), std::string::npos) << event;
    // The report saw the journey: two reward breaks watched, the race's pages' events counted.
    const nlohmann::json& ads = first.report["ads"];
    EXPECT_EQ(ads["rewards_granted"], 2);
    EXPECT_EQ(ads["totals"]["RewardedVideo"], 2);
    // The start-up screens asked for theirs: the consent screen's and the loading screen's large
    // banners, the main menu's icon advert.
    EXPECT_GE(ads["totals"].value("BigBannerTopLeft", 0), 2);
    EXPECT_GE(ads["totals"].value("BigBannerTopRight", 0), 1);
    EXPECT_GE(ads["totals"].value("AdIcon", 0), 1);
    const nlohmann::json& events = first.report["analytics"]["events"];
    EXPECT_EQ(events["Level_Started_0"], 1);
    EXPECT_EQ(events["Fail_0"], 2);
    EXPECT_EQ(events["GP_Fail_Home_"], 1);
    const auto before = StoredValues(data);

    // The second launch: no consent question, no day's bonus again; the same profile shown and kept.
    const std::string second =
        std::string(kToMenu) + kMenuPlay + "wait-for MapPage 15\nexpect-page Map\nexpect-text coinsText " +
        std::to_string(coins) + "\nexpect-text levelText " + std::to_string(level) +
        "\nexpect-text fuelText " + std::to_string(fuel) +
        "\nclick WorldPlayBtn0\nexpect-page Garage\nclick backBtn\nexpect-page Map\n" + kQuit;
    const Launch again = LaunchGame(dir, "second", second, data);
    EXPECT_EQ(again.exitCode, 0) << again.stderrText;
    EXPECT_EQ(again.report["log_errors"], 0) << again.stderrText;
    EXPECT_EQ(StoredValues(data), before);
}

}  // namespace
