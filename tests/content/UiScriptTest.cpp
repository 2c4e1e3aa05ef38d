// The --ui-script steps: how a script is read (and what it says about a line it cannot read), and a
// script played against the game headless, through its pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameApp.h"
#include "app/Options.h"
#include "app/UiScript.h"

namespace {

// Plays `text` as a script against a headless game on a fresh data directory `name`, with `o`'s
// other options; gives the script's failure ("" when it ran to its end).
std::string PlayScript(const std::string& name, const std::string& text, app::Options o = {}) {
    const auto dir = std::filesystem::path(LANESHIFT_TEST_BINARY_DIR) / "data" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string script = (dir / "script.txt").string();
    std::ofstream(script) << text;
    o.headless = true;
    o.dataDir = (dir / "profile").string();
    o.uiScript = script;
    app::GameApp game(o);
    if (!game.Boot()) return "the game did not boot";
    game.Run();
    return game.ScriptFailure();
}

TEST(UiScript, ReadsEveryStepAndNamesTheLineItCannotRead) {
    const app::UiScriptParse ok = app::ParseUiScript(
        "# to the garage\nclick MapDriveBtn\nkey Escape\nhold Left 0.5\nwait 2\nscreenshot /tmp/a.png\n"
        "expect-text coinsText 1 000\n  expect-page Garage  \nwait-for saveMePanel 90\n"
        "wait-report road.police_spawned 2 300\n");
    ASSERT_EQ(ok.error, "");
    ASSERT_EQ(ok.steps.size(), 9u);
    EXPECT_EQ(ok.steps[0].name, "MapDriveBtn");
    EXPECT_EQ(ok.steps[2].key, engine::KeyCode::LeftArrow);
    EXPECT_DOUBLE_EQ(ok.steps[2].seconds, 0.5);
    EXPECT_EQ(ok.steps[5].value, "1 000");
    EXPECT_EQ(ok.steps[6].line, 8);
    EXPECT_EQ(ok.steps[7].name, "saveMePanel");
    EXPECT_DOUBLE_EQ(ok.steps[7].seconds, 90);
    EXPECT_EQ(ok.steps[8].name, "road.police_spawned");
    EXPECT_DOUBLE_EQ(ok.steps[8].atLeast, 2);
    EXPECT_DOUBLE_EQ(ok.steps[8].seconds, 300);
    // The function keys, F1 to F12.
    EXPECT_EQ(app::ParseUiScript("key F3").steps.at(0).key, engine::KeyCode::F3);
    EXPECT_EQ(app::ParseUiScript("key F12").steps.at(0).key, engine::KeyCode::F12);
    // A pad's buttons stand for the keys they are mapped onto.
    using K = engine::KeyCode;
    const struct {
        const char* script;
        std::vector<K> keys;
    } pads[] = {{"pad A", {K::Space}},
                {"pad B", {K::B}},
                {"pad L1", {K::B}},
                {"pad Start", {K::Escape}},
                {"pad RT", {K::N}},
                {"pad Up", {K::UpArrow}},
                {"hold-pad Left 0.5", {K::LeftArrow}}};
    for (const auto& p : pads) {
        SCOPED_TRACE(p.script);
        const app::UiScriptParse parsed = app::ParseUiScript(p.script);
        ASSERT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.steps.at(0).padKeys, p.keys);
    }
    EXPECT_DOUBLE_EQ(app::ParseUiScript("hold-pad Left 0.5").steps.at(0).seconds, 0.5);

    struct Case {
        const char* script;
        const char* error;
    };
    const Case bad[] = {
        {"jump high", "line 1 'jump high': unknown step 'jump'"},
        {"\nkey Banana", "line 2 'key Banana': unknown key 'Banana'"},
        {"key F13", "line 1 'key F13': unknown key 'F13'"},
        {"key F1x", "line 1 'key F1x': unknown key 'F1x'"},
        {"wait soon", "line 1 'wait soon': wait needs a number of seconds (0 to 3600)"},
        {"wait -1", "line 1 'wait -1': wait needs a number of seconds (0 to 3600)"},
        {"hold Space", "line 1 'hold Space': hold needs a key and a number of seconds (0 to 3600)"},
        {"expect-page Lobby", "line 1 'expect-page Lobby': there is no page named 'Lobby'"},
        {"click", "line 1 'click': click needs a name"},
        {"wait 1 2", "line 1 'wait 1 2': unexpected '2' at the end"},
        {"wait-for 5", "line 1 'wait-for 5': wait-for needs a name and a number of seconds (0 to 3600)"},
        {"wait-for Offer 5 6", "line 1 'wait-for Offer 5 6': unexpected '6' at the end"},
        {"pad Z",
         "line 1 'pad Z': unknown pad button 'Z' (A, B, X, Y, L1, R1, RT, Start, Back, Up, Down, Left, "
         "Right)"},
        {"hold-pad A", "line 1 'hold-pad A': hold-pad needs a button and a number of seconds (0 to 3600)"},
        {"pad A 2", "line 1 'pad A 2': unexpected '2' at the end"},
        {"wait-report road.police_spawned 60",
         "line 1 'wait-report road.police_spawned 60': wait-report needs a report path, a number and a "
         "number of seconds (0 to 3600)"},
        {"wait-report road.police_spawned many 60",
         "line 1 'wait-report road.police_spawned many 60': wait-report needs a report path, a number and a "
         "number of seconds (0 to 3600)"},
        {"wait-report a 1 5 6", "line 1 'wait-report a 1 5 6': unexpected '6' at the end"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(app::ParseUiScript(c.script).error, c.error);
    }
}

TEST(UiScript, APlayedScriptStopsAtTheFirstExpectationThatFails) {
    // A fresh profile opens the day's bonus over the map first.
    EXPECT_EQ(PlayScript("ui-script",
                         "wait 0.2\nexpect-page DailyBonus\nclick DailyCollectBtn\nexpect-page Map\n"
                         "click WorldPlayBtn0\nexpect-page Garage\nkey Escape\nwait-for MapPage 1\n"
                         "expect-page Map\nexpect-page Garage\nclick WorldPlayBtn0\n"),
              "line 10 'expect-page Garage': the page shown is Map");
}

// The pad's buttons reach the pages as a plugged-in pad's do: the first A shows the focus (nothing
// is pressed unseen), the next presses, each page opens with the focus on its main action (the map's on
// the world to play), and B goes back.
TEST(UiScript, APadsButtonsDriveThePages) {
    EXPECT_EQ(PlayScript("ui-script-pad",
                         "wait 0.2\nexpect-page DailyBonus\npad A\nexpect-page DailyBonus\npad A\nwait 0.2\n"
                         "expect-page Map\n"
                         "pad A\nwait 0.2\nexpect-page Garage\npad B\nwait 0.2\n"
                         "expect-page Map\n"),
              "");
}

// With the bot, the script waits while the bot races: for a figure of the race under way, and with a
// clear message for a figure the report does not have.
TEST(UiScript, WithTheBotTheScriptWaitsForTheRacesFiguresWhileItDrives) {
    app::Options o;
    o.bot = true;
    o.races = 1;
    o.seed = 3;
    EXPECT_EQ(PlayScript("ui-script-bot",
                         "wait-report bot.race_now.near_misses 1 120\nexpect-page InGame\n"
                         "wait-report bot.race_now.no_such_figure 1 0.5\n",
                         o),
              "line 3 'wait-report bot.race_now.no_such_figure 1 0.5': the run report has no number at "
              "'bot.race_now.no_such_figure'");
}

}  // namespace
