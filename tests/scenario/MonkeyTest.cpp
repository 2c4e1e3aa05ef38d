#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "app/Options.h"
#include "support/HeadlessGame.h"

namespace {

// A headless run of the game's pages with the monkey pressing for `seconds`; the report.
nlohmann::json MonkeyRun(const std::string& dataName, uint64_t seed, double seconds, int botRaces = 0) {
    app::Options o = testsupport::HeadlessGameOptions(dataName, 9);
    o.monkey = seed;
    o.seconds = seconds;
    o.bot = botRaces > 0;
    o.races = botRaces;
    app::GameApp game(o);
    EXPECT_TRUE(game.Boot());
    game.Run();
    if (botRaces > 0) {
        EXPECT_TRUE(game.BotOk());
    }
    return game.Report();
}

// Keys, pad buttons, taps on whatever is shown and on empty screen, two buttons at once, Escape
// hammered: the pages take it all without an error, never leave the player with nothing to press, and
// the same seed presses the same way (so that a fault it meets can be played again).
TEST(Monkey, PressesAnythingOnThePagesWithoutAnErrorOrADeadEndAndTheSeedRepeatsIt) {
    const nlohmann::json a = MonkeyRun("monkey-a", 3, 90);
    const nlohmann::json& m = a["monkey"];
    ASSERT_TRUE(m.is_object()) << a.dump(2);
    for (const char* kind : {"keys", "pad_buttons", "button_taps", "screen_taps", "double_taps"})
        EXPECT_GT(m[kind].get<int>(), 0) << kind;
    EXPECT_EQ(m["dead_ends"], 0);
    EXPECT_EQ(a["log_errors"], 0) << a.dump(2);
    EXPECT_EQ(a["log_warnings"], 0);
    const nlohmann::json b = MonkeyRun("monkey-b", 3, 90);
    EXPECT_EQ(m, b["monkey"]);
}

// With the bot: the races are still played to their end while the monkey presses between its presses
// (a race the monkey leaves is recorded as "left").
TEST(Monkey, TheBotStillPlaysItsRacesWhileTheMonkeyPresses) {
    const nlohmann::json r = MonkeyRun("monkey-bot", 4, -1, 2);
    ASSERT_TRUE(r["races"].is_array()) << r.dump(2);
    EXPECT_EQ(r["races"].size(), 2u);
    EXPECT_GT(r["monkey"]["keys"].get<int>() + r["monkey"]["pad_buttons"].get<int>(), 0);
    EXPECT_EQ(r["log_errors"], 0) << r.dump(2);
}

}  // namespace
