#include <gtest/gtest.h>

#include <filesystem>

#include "app/BotRun.h"
#include "app/GameApp.h"
#include "app/Options.h"
#include "content/RaceBot.h"
#include "content/RaceDriver.h"
#include "content/Scenes.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSubsystem.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/KeyValueStore.h"
#include "game/progression/DailyBonus.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIPages.h"

namespace {

std::filesystem::path FreshDataDir(const std::string& name) {
    auto dir = std::filesystem::path(LANESHIFT_TEST_BINARY_DIR) / "data" / name;
    std::filesystem::remove_all(dir);
    return dir;
}

struct BotRun {
    nlohmann::json report;
    int storedCoins = -1;
};

// A headless bot run on a fresh profile; the report's bot sections and the coins the profile stored.
BotRun RunBot(const std::string& name, int races, uint64_t seed, const std::string& record = {},
              const std::string& replay = {}) {
    app::Options o;
    o.headless = true;
    o.bot = true;
    o.races = races;
    o.seed = seed;
    o.recordPath = record;
    o.replayPath = replay;
    o.dataDir = FreshDataDir(name).string();
    BotRun run;
    app::GameApp game(o);
    EXPECT_TRUE(game.Boot());
    game.Run();
    EXPECT_TRUE(game.BotOk());
    EXPECT_TRUE(game.Bot() && game.Bot()->Finished()) << "the bot played its races";
    nlohmann::json r = game.Report();
    for (const char* key : {"races", "totals", "profile", "log_errors", "seed"}) run.report[key] = r[key];
    // The world is queried the same way (the bot's looks at the road move the physics' bounds too).
    run.report["raycasts"] = r["physics"]["raycasts"];
    run.storedCoins = engine::KeyValueStore::Shared().GetInt("coins", -1);
    return run;
}

TEST(RaceBot, PlaysTwoWholeRacesCreditsTheProfileAndTheSeedFixesTheRecords) {
    const std::filesystem::path recordDir = FreshDataDir("bot-rec");
    std::filesystem::create_directories(recordDir);
    const std::string recording = (recordDir / "run.json").string();
    const BotRun a = RunBot("bot-a", 2, 11, recording);
    const nlohmann::json& races = a.report["races"];
    ASSERT_EQ(races.size(), 2u) << a.report.dump(2);
    int coins = 0;
    for (const nlohmann::json& race : races) {
        EXPECT_GE(race["checkpoints"].get<int>(), 1) << race.dump();
        EXPECT_GT(race["distance_m"].get<int>(), 1000) << race.dump();
        EXPECT_GT(race["coins"].get<int>(), 0) << race.dump();
        EXPECT_GT(race["pickups"]["coin"].get<int>(), 0) << "the bot takes coins on its way";
        EXPECT_EQ(race["end"], "time_out") << "a race ends when the clock runs out and no revive is paid";
        coins += race["coins"].get<int>() + race["mission_reward"].get<int>();
    }
    EXPECT_EQ(a.report["totals"]["races"], 2);
    EXPECT_EQ(a.report["totals"]["coins"].get<int>() + a.report["totals"]["mission_reward"].get<int>(),
              coins);
    const nlohmann::json& profile = a.report["profile"];
    EXPECT_EQ(profile["after"]["coins"].get<int>(), profile["before"]["coins"].get<int>() + coins)
        << "the coins of both races and their missions' rewards are credited";
    EXPECT_EQ(a.storedCoins, profile["after"]["coins"].get<int>()) << "and stored in the profile";
    EXPECT_GT(profile["after"]["experience"].get<int>(), profile["before"]["experience"].get<int>());
    EXPECT_EQ(a.report["log_errors"], 0);

    // It went through the pages: Play on the map, garage and pre-race page, Collect on the run summary.
    app::BotRecording steps;
    std::string error;
    ASSERT_TRUE(app::LoadRecording(recording, steps, error)) << error;
    EXPECT_EQ(steps.seed, 11u);
    int plays = 0, collects = 0, keys = 0;
    for (const content::BotStep& s : steps.steps) {
        plays += s.action == content::BotAction::Play;
        collects += s.action == content::BotAction::Collect;
        keys += s.action == content::BotAction::LeftDown || s.action == content::BotAction::RightDown;
    }
    EXPECT_EQ(plays, 2);
    EXPECT_EQ(collects, 2);
    EXPECT_GT(keys, 10) << "it steered round the traffic with the arrow keys";

    const BotRun b = RunBot("bot-b", 2, 11);
    EXPECT_EQ(a.report, b.report) << "the same seed gives the same races";

    // The recording of the first run, played back on a fresh profile, reaches the same records.
    const BotRun c = RunBot("bot-c", 0, 99, {}, recording);
    EXPECT_EQ(a.report, c.report) << "the replay plays the recorded run again";
}

// Midnight passes just as the bot's finger lands on the map's Play: the new day's bonus opens over the
// map and takes the tap. The bot collects it and presses Play again, rather than giving up the run.
TEST(RaceBot, ANewDayThatOpensTheDailyBonusUnderItsTapIsCollectedAndTheRaceStillPlayed) {
    static bool flipped = false;
    flipped = false;
    constexpr int64_t kDay = 20000;
    game::DailyBonus::today = [] {
        const game::UIManager* pages = game::UIManager::ExistingInstance();
        const engine::InputSubsystem* in = engine::InputSubsystem::Current();
        if (!flipped && pages && pages->CurrentPage() == game::UIPages::Map && in && in->TouchCount() > 0)
            flipped = true;
        return flipped ? kDay + 1 : kDay;
    };
    const BotRun run = RunBot("bot-midnight", 1, 6);
    game::DailyBonus::today = nullptr;
    EXPECT_TRUE(flipped) << "the day turned under a tap on the map";
    ASSERT_EQ(run.report["races"].size(), 1u) << run.report.dump(2);
    EXPECT_EQ(run.report["log_errors"], 0);
    EXPECT_EQ(engine::KeyValueStore::Shared().GetString(game::DailyBonus::kDateKey), std::to_string(kDay + 1))
        << "the second day's bonus was collected";
}

// Another hand (a player at the window, the monkey) opens the prize wheel while the bot plays: its scene
// takes the race's level root, and the bot with it, away. The run ends with a warning saying so; nothing
// reads the bot after it has gone.
TEST(RaceBot, ABotWhoseSceneIsLeftEndsTheRunWithAWarning) {
    static bool opened = false;
    opened = false;
    game::DailyBonus::today = [] {
        if (!opened) {
            opened = true;
            content::OpenPrizeWheel();
        }
        return int64_t{20000};
    };
    app::Options o;
    o.headless = true;
    o.bot = true;
    o.races = 2;
    o.seed = 3;
    o.dataDir = FreshDataDir("bot-left").string();
    engine::LogCapture log;
    {
        app::GameApp game(o);
        ASSERT_TRUE(game.Boot());
        game.Run();
        game::DailyBonus::today = nullptr;
        EXPECT_TRUE(opened);
        EXPECT_FALSE(game.BotOk());
        EXPECT_EQ(game.Bot(), nullptr);
        EXPECT_FALSE(game.Report().contains("races")) << "the bot's sections went with it";
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Race bot: the scene it played in was left"));
}

// Where the scene has no pages (other headless runs), the bot plays through the race driver instead.
TEST(RaceBot, WithoutThePagesItPlaysThroughTheRaceDriver) {
    app::Options o;
    o.headless = true;
    o.seed = 4;
    o.dataDir = FreshDataDir("bot-driver").string();
    app::GameApp game(o);
    ASSERT_TRUE(game.Boot());
    engine::Engine* e = game.GetEngine();
    e->Frame();
    ASSERT_EQ(engine::FindObjectOfType<content::RaceDriver>() != nullptr, true);
    content::RaceBot* bot = content::MakeRaceBot(1);
    ASSERT_NE(bot, nullptr);
    EXPECT_FALSE(bot->ThroughPages());
    for (int f = 0; f < 60 * 900 && !bot->Finished(); ++f) {
        e->Frame();
        bot->Drive();
    }
    ASSERT_TRUE(bot->Finished());
    ASSERT_EQ(bot->Records().size(), 1u);
    const content::BotRaceRecord& race = bot->Records()[0];
    EXPECT_GE(race.checkpoints, 1);
    EXPECT_GT(race.coins, 0);
    EXPECT_EQ(race.end, "time_out");
    EXPECT_EQ(bot->ProfileNow().coins, bot->ProfileBefore().coins + race.coins);
    EXPECT_EQ(engine::Log::ErrorCount(), 0);
}

TEST(RaceBot, ABrokenRecordingIsRefusedNamingWhatIsWrong) {
    struct Case {
        const char* text;
        const char* fragment;
    } cases[] = {
        {"not json", "not a JSON object"},
        {R"({"races": 1, "steps": []})", "\"seed\""},
        {R"({"seed": 1, "races": -2, "steps": []})", "\"races\""},
        {R"({"seed": 1, "races": 1})", "\"steps\""},
        {R"({"seed": 1, "races": 1, "steps": [[3]]})", "step 1 is not [frame, \"action\"]"},
        {R"({"seed": 1, "races": 1, "steps": [[3, "play"], [2, "nitro"]]})", "step 2 goes back to frame 2"},
        {R"({"seed": 1, "races": 1, "steps": [[3, "jump"]]})", "unknown action \"jump\""},
    };
    for (const Case& c : cases) {
        app::BotRecording r;
        std::string error;
        EXPECT_FALSE(app::RecordingFromText(c.text, r, error)) << c.text;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.text << " -> " << error;
    }
    // Every action survives the trip through the file.
    app::BotRecording all;
    all.seed = 5;
    all.races = 3;
    for (int a = 0; a <= static_cast<int>(content::BotAction::Quit); ++a)
        all.steps.push_back({a * 10, static_cast<content::BotAction>(a)});
    app::BotRecording back;
    std::string error;
    ASSERT_TRUE(app::RecordingFromText(app::RecordingToText(all), back, error)) << error;
    EXPECT_EQ(back.seed, 5u);
    EXPECT_EQ(back.races, 3);
    ASSERT_EQ(back.steps.size(), all.steps.size());
    for (size_t i = 0; i < all.steps.size(); ++i) {
        EXPECT_EQ(back.steps[i].frame, all.steps[i].frame);
        EXPECT_EQ(back.steps[i].action, all.steps[i].action);
    }
    EXPECT_FALSE(app::LoadRecording("/nonexistent/run.json", back, error));
    EXPECT_NE(error.find("cannot read the recording '/nonexistent/run.json'"), std::string::npos);
}

}  // namespace
