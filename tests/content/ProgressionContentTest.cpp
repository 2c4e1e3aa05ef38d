// The shipped tables of the between-race economy: the prize wheel file and the configuration's prices.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "game/progression/DailyBonus.h"
#include "game/progression/PrizeWheel.h"
#include "game/progression/RankMan.h"
#include "game/track/GameSetup.h"

namespace {

TEST(ShippedProgression, ThePrizeWheelLoadsCleanlyAndAFirstVisitCanTurn) {
    engine::LogCapture log;
    const auto wheel =
        game::PrizeWheelSettings::LoadFromFile(std::string(LANESHIFT_CONTENT_DIR) + "/PrizeWheel.json");
    for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
    EXPECT_GT(wheel.initialTries, 0);
    EXPECT_GE(wheel.startCoins, wheel.turnCost);
}

TEST(ShippedProgression, TheConfigurationPricesEveryDayOfTheStreakAndEveryBooster) {
    engine::LogCapture log;
    const auto g = game::GameSetup::LoadFromFile(std::string(LANESHIFT_CONTENT_DIR) + "/GameSetup.json");
    EXPECT_EQ(g->dailyRewardPrices.size(), static_cast<size_t>(game::DailyBonus::kStreakDays));
    EXPECT_EQ(g->boostersPrices.size(), 5u);
    // Every row of the rank list says what it brings.
    const auto rows = game::RankMan::BuildList(g.get(), game::RankMan::DefaultCarRanks(), 20, 200);
    ASSERT_EQ(rows.size(), 25u);
    for (const auto& row : rows) EXPECT_FALSE(row.description.empty()) << row.rankNo;
}

}  // namespace
