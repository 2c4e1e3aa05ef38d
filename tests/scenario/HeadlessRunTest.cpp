/*
 * Drives the game inside the test process without a window, and checks its command line as plain
 * data. The tests that boot a game take a data directory of their own, emptied first, so no
 * profile carries over from an earlier run; options then go through Boot, Run and Report or Leave.
 * The option tests stop at ParseOptions and ChooseLaunchDisplay and start no game. The leaving
 * test depends on order: changes are made after Run, Leave closes the shared store, and the files
 * are read back after that.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/GameApp.h"
#include "app/Options.h"
#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/progression/PlayerDataPersistant.h"

namespace {

// Removes the directory without creating it again. The leaving test creates it itself, since its
// report and data folder go inside.
std::filesystem::path FreshDataDir(const char* name) {
    auto dir = std::filesystem::path(LANESHIFT_TEST_BINARY_DIR) / "data" / name;
    std::filesystem::remove_all(dir);
    return dir;
}

// Plays one run and returns its report without the figures that depend on the machine, so that two
// reports can be compared whole. Runs to be compared need different data names but the same seed
// and length.
nlohmann::json RunHeadless(uint64_t seed, double seconds, const char* dataName) {
    app::Options o;
    o.headless = true;
    o.seconds = seconds;
    o.seed = seed;
    o.dataDir = FreshDataDir(dataName).string();
    app::GameApp game(o);
    EXPECT_TRUE(game.Boot());
    game.Run();
    nlohmann::json r = game.Report();
    // Figures that measure the machine, not the game.
    r.erase("wall_seconds");
    r.erase("boot_wall_seconds");
    r.erase("frames_per_second");
    r.erase("heap_allocations");
    // Sections are bound by reference, so erasing here changes the report itself. The search goes
    // one level down: keys inside deeper objects stay in the comparison.
    for (auto& [key, section] : r.items())
        if (section.is_object()) {
            // Erasing invalidates the iterator, so the loop goes on from the one erase returns and
            // steps forward itself when a key is kept. The fragments match anywhere in a key: a
            // figure whose name merely contains "_us", such as "x_used", would drop out of the
            // comparison too.
            for (auto it = section.begin(); it != section.end();)
                it = (it.key().find("wall") != std::string::npos ||
                      it.key().find("_ms") != std::string::npos || it.key().find("_us") != std::string::npos)
                         ? section.erase(it)
                         : std::next(it);
        }
    return r;
}

TEST(HeadlessRun, ReportsTheSimulatedRunAndIsRepeatableForASeed) {
    // Separate folders, so the second run starts from an empty profile and not from what the first
    // one saved.
    nlohmann::json a = RunHeadless(42, 20, "run-a");
    nlohmann::json b = RunHeadless(42, 20, "run-b");
    EXPECT_NEAR(a["simulated_seconds"].get<double>(), 20.0, 1e-6);
    // 20 simulated seconds at 60 frames a second make 1200 frames; the 1000 fixed steps below are
    // 50 a second, a step of 0.02 s.
    EXPECT_EQ(a["frames"].get<int>(), 1200);
    EXPECT_EQ(a["fixed_steps"].get<int>(), 1000);
    EXPECT_EQ(a["log_errors"].get<int>(), 0) << a.dump(2);
    EXPECT_EQ(a, b) << "the same seed must give the same run";
}

// Rows pair accepted forms with refused ones near the limits, such as car 9 or 10 and traffic
// model 12 or 13. "1e999" is too large for a double and is refused like "inf". The two --unpaced
// and --headless rows swap the flags, to show that the conflict is found in either order.
TEST(HeadlessRun, OptionsAreCheckedWithAClearMessage) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        // Looked for in the error of refused rows; accepted rows leave it empty and it is not
        // read.
        const char* fragment;
    } cases[] = {
        {{"--headless", "--seconds", "60", "--report", "-"}, true, ""},
        {{"--seconds"}, false, "--seconds"},
        {{"--seconds", "-3"}, false, "--seconds"},
        {{"--seconds", "nan"}, false, "--seconds needs a finite number of seconds >= 0, not 'nan'"},
        {{"--seconds", "inf"}, false, "not 'inf'"},
        {{"--seconds", "-inf"}, false, "not '-inf'"},
        {{"--seconds", "1e999"}, false, "not '1e999'"},
        {{"--seconds", "0"}, true, ""},
        {{"--seed", "abc"}, false, "--seed"},
        {{"--size", "10x10"}, false, "--size"},
        {{"--frobnicate"}, false, "unknown option '--frobnicate'"},
        {{"--headless", "--bot", "--races", "2"}, true, ""},
        {{"--bot", "--races", "-1"}, false, "--races needs a whole number >= 0"},
        {{"--record", "run.json"}, false, "--record records the bot: give --bot too"},
        {{"--bot", "--record"}, false, "--record needs a file name"},
        {{"--bot", "--record", "a.json", "--replay", "b.json"}, false, "cannot be used together"},
        {{"--replay", "run.json", "--headless"}, true, ""},
        {{"--preview-car", "5", "--screenshot", "tank.png"}, true, ""},
        {{"--preview-car", "0"}, false, "--preview-car needs a car number from 1 to 9"},
        {{"--preview-car", "10"}, false, "--preview-car"},
        {{"--preview-traffic", "12"}, true, ""},
        {{"--preview-traffic", "13"}, false, "--preview-traffic needs a model number from 0 to 12"},
        {{"--preview-traffic", "3", "--preview-car", "2"}, false, "leave out --preview-car"},
        {{"--preview-kit", "--preview-car", "9", "--preview-world", "4"}, true, ""},
        {{"--preview-car", "2", "--preview-effects", "--preview-lights"}, true, ""},
        {{"--msaa", "0"}, true, ""},
        {{"--msaa", "3"}, false, "--msaa needs 0, 2, 4 or 8"},
        {{"--headless", "--monkey", "7", "--seconds", "30"}, true, ""},
        {{"--headless", "--bot", "--races", "3", "--monkey", "7"}, true, ""},
        {{"--monkey", "x"}, false, "--monkey needs a whole number >= 0"},
        {{"--monkey"}, false, "--monkey needs"},
        {{"--monkey", "3", "--ui-script", "a.ui"}, false, "--monkey cannot be mixed"},
        {{"--monkey", "3", "--replay", "run.json"}, false, "--monkey cannot be mixed"},
        {{"--unpaced", "--bot", "--seconds", "30"}, true, ""},
        {{"--headless", "--unpaced"}, false, "--unpaced is for a window: a headless run is never paced"},
        {{"--unpaced", "--headless"}, false, "--unpaced is for a window"},
    };
    for (const Case& c : cases) {
        app::ParseResult r = app::ParseOptions(c.args);
        // The first argument labels a failure, so a row here needs at least one argument.
        EXPECT_EQ(r.ok, c.ok) << c.args[0];
        if (!c.ok) {
            EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
        }
    }
}

// Flags win over the player's settings, but not field by field: --size 800x600 also drops the
// chosen fullscreen, while --msaa 4 changes the samples and keeps 1920x1080 fullscreen. A headless
// run takes none of the settings and gets 1280x720, windowed, with 0 samples.
TEST(CommandLine, TheWindowTakesThePlayersSettingsWhereTheCommandLineSaysNothing) {
    game::GameSettings chosen;
    chosen.windowSize = 2;  // 1920x1080
    chosen.fullscreen = true;
    chosen.antiAliasing = game::AntiAliasing::None;
    struct Case {
        std::vector<std::string> args;
        int width, height;
        bool fullscreen;
        // 0 is the player's choice of no anti-aliasing, which differs from the -1 checked after
        // the loop, where nothing was chosen.
        int samples;
    } cases[] = {
        {{}, 1920, 1080, true, 0},
        {{"--size", "800x600"}, 800, 600, false, 0},
        {{"--msaa", "4"}, 1920, 1080, true, 4},
        {{"--headless"}, 1280, 720, false, 0},
    };
    for (const Case& c : cases) {
        app::ParseResult r = app::ParseOptions(c.args);
        ASSERT_TRUE(r.ok);
        const app::LaunchDisplay d = app::ChooseLaunchDisplay(r.options, chosen);
        // The first row has no arguments, so taking args[0] without this check would read past the
        // end of an empty vector.
        const std::string what = c.args.empty() ? "no flags" : c.args[0];
        EXPECT_EQ(d.width, c.width) << what;
        EXPECT_EQ(d.height, c.height) << what;
        EXPECT_EQ(d.fullscreen, c.fullscreen) << what;
        EXPECT_EQ(d.multisamples, c.samples) << what;
    }
    // The settings' own default leaves the anti-aliasing to the renderer.
    EXPECT_EQ(app::ChooseLaunchDisplay(app::Options{}, game::GameSettings{}).multisamples, -1);
}

}  // namespace

namespace {

TEST(HeadlessRun, LeavingPutsTheLastChangesOnDiskAndKeepsTheReportsFigures) {
    const std::filesystem::path dir = FreshDataDir("leave");
    std::filesystem::create_directories(dir);
    app::Options o;
    o.headless = true;
    o.bot = true;
    o.races = 1;
    o.seconds = 2;
    o.seed = 5;
    o.dataDir = (dir / "data").string();
    o.reportPath = (dir / "report.json").string();
    app::GameApp game(o);
    ASSERT_TRUE(game.Boot());
    game.Run();
    // The run's last changes: one handed to the store's writer a moment ago, one never saved.
    game::PlayerDataPersistant::Instance().SetCoins(4321);
    // Written straight to the store with no Save after it, so finding 7 on disk below shows that
    // Leave saves pending values itself.
    engine::KeyValueStore::Shared().SetInt("leave_probe", 7);
    ASSERT_TRUE(game.Leave());
    EXPECT_FALSE(engine::KeyValueStore::SharedIsOpen());
    // SQLite deletes its write-ahead log when the last connection closes cleanly, so a log still
    // there means that a connection stayed open.
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "profile.sqlite-wal")) << "the store was not closed";

    std::ifstream in(dir / "report.json");
    // With exceptions turned off, a missing or broken report gives a discarded value, which the
    // is_object check then catches.
    const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(r.is_object());
    // The bot's sections go with the bot's object: they were taken before the scene went.
    EXPECT_EQ(r["profile"]["after"]["coins"], 4321) << r.dump(2);
    EXPECT_GT(r["leave_wall_seconds"].get<double>(), 0.0);
    // The file holds the same time the game gives, so the report is written after leaving has been
    // timed.
    EXPECT_DOUBLE_EQ(r["leave_wall_seconds"].get<double>(), game.LeaveSeconds());

    // A new store reads what reached the disk, not values held in memory. The default of -1 tells
    // a missing key from a stored one.
    engine::KeyValueStore disk((dir / "data" / "profile.sqlite").string());
    EXPECT_EQ(disk.GetInt("coins", -1), 4321);
    EXPECT_EQ(disk.GetInt("leave_probe", -1), 7);
}

TEST(HeadlessRun, ASecondGameOnADataDirectoryInUseRefusesToStart) {
    const std::filesystem::path dir = FreshDataDir("in-use");
    std::string error;
    // The test plays the first game by holding the lock itself, so a second process is not needed.
    auto first = engine::DataDirectoryLock::Acquire(dir.string(), error);
    ASSERT_NE(first, nullptr) << error;
    app::Options o;
    o.headless = true;
    o.seconds = 1;
    o.dataDir = dir.string();
    engine::LogCapture log;
    testing::internal::CaptureStderr();
    bool booted = true;
    {
        // The game is destroyed before the captured text is fetched, so messages from its shutdown
        // are included. The result is kept in a variable and checked once the capture has ended.
        app::GameApp game(o);
        booted = game.Boot();
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(booted);
    // The player must see the folder's name on stderr as well as in the log.
    EXPECT_NE(said.find("'" + dir.string() + "'"), std::string::npos) << said;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, dir.string()));
    EXPECT_FALSE(std::filesystem::exists(dir / "profile.sqlite")) << "the other game's folder is left alone";
}

}  // namespace
