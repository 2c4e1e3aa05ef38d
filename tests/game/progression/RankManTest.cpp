/*
 * Checks the list of level prizes and their payment. BuildList() makes one row per rank from the
 * worlds, the car ranks and the two base amounts; PayReachedRanks() pays the rows between the last
 * paid level and the current rank, then stores the new paid level so that no row is paid twice,
 * even after a restart.
 */
#include "game/progression/RankMan.h"

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/progression/FuelMan.h"
#include "tests/game/progression/ProgressionFixture.h"

namespace {
using game::PrizeType;
using game::RankMan;

class RankManTest : public progressiontest::ProgressionTest {};

TEST_F(RankManTest, TheListAlternatesFuelAndCoinsAroundTheCarRanks) {
    // Without a setup no world claims a row. Prizes grow from the bases with each rank: fuel by 10
    // and coins by 100, so rank 24 pays 200 + 23 * 100 = 2500.
    const auto rows = RankMan::BuildList(nullptr, RankMan::DefaultCarRanks(), 20, 200);
    ASSERT_EQ(rows.size(), 25u);
    struct Case {
        int rank;
        PrizeType type;
        int value;
        const char* text;
    };
    const Case cases[] = {
        {1, PrizeType::Fuel, 20, "You'll Get 20 Fuel"},
        {2, PrizeType::Coin, 300, "You'll Get 300 Coins"},
        {4, PrizeType::Coin, 500, "You'll Get 500 Coins"},
        {7, PrizeType::CarUnlock, 3, "Car 3 will unlock"},
        {23, PrizeType::CarUnlock, 7, "Car 7 will unlock"},
        {24, PrizeType::Coin, 2500, "You'll Get 2500 Coins"},
        {25, PrizeType::Fuel, 260, "You'll Get 260 Fuel"},
    };
    for (const Case& c : cases) {
        // Ranks count from 1, rows from 0.
        const auto& row = rows[static_cast<size_t>(c.rank - 1)];
        SCOPED_TRACE(c.rank);
        EXPECT_EQ(row.rankNo, c.rank);
        EXPECT_EQ(row.prizeType, c.type);
        EXPECT_EQ(row.value, c.value);
        EXPECT_EQ(row.description, c.text);
    }
}

TEST_F(RankManTest, AWorldNeedingALevelTakesItsRowButWorldZeroNeverDoes) {
    game::GameSetup setup;
    setup.worldInfo.resize(3);
    setup.worldInfo[0].xpNeededToUnlock = 2;
    setup.worldInfo[1].xpNeededToUnlock = 0;
    setup.worldInfo[2].worldName = "Snow";
    // Level 7 is a car's row in the default ranks, so this also shows that a world goes before a
    // car.
    setup.worldInfo[2].xpNeededToUnlock = 7;
    const auto rows = RankMan::BuildList(&setup, RankMan::DefaultCarRanks(), 20, 200);
    EXPECT_EQ(rows[1].prizeType, PrizeType::Coin);
    EXPECT_EQ(rows[6].prizeType, PrizeType::WorldUnlock);
    EXPECT_EQ(rows[6].value, 2);
    EXPECT_EQ(rows[6].description, "Snow will unlock");
}

TEST_F(RankManTest, ALevelUpPaysItsPrizeOnceAndSavesIt) {
    // The experience update pays by itself: 1000 + 300 coins, with no call to PayReachedRanks().
    profile->UpdateExperiencePoints(5000);  // level 2: 300 coins
    ASSERT_EQ(profile->Rank(), 2);
    EXPECT_EQ(profile->Coins(), 1300);
    {
        auto disk = OnDisk();
        EXPECT_EQ(disk->GetInt("coins", 0), 1300);
        EXPECT_EQ(disk->GetInt(RankMan::kPaidKey, 0), 2);
    }
    EXPECT_EQ(RankMan::PayReachedRanks(*profile), 0);
    Reopen();
    EXPECT_EQ(RankMan::PayReachedRanks(*profile), 0);
    EXPECT_EQ(profile->Coins(), 1300);
}

TEST_F(RankManTest, SeveralLevelsAtOncePayCoinsFuelAndACar) {
    profile->SetRank(7);
    // Ranks 2 to 7 make six rows: coins at 2, 4 and 6, fuel at 3 and 5, the car at 7.
    EXPECT_EQ(RankMan::PayReachedRanks(*profile), 6);
    EXPECT_EQ(profile->Coins(), 1000 + 300 + 500 + 700);
    EXPECT_TRUE(profile->GetPlayerData(game::CarId::Car_3).owned);
    auto disk = OnDisk();
    // No fuel manager runs: the fuel is where it will read it.
    EXPECT_EQ(disk->GetInt(game::FuelMan::FUEL_KEY, 0), game::FuelMan::START_FUEL + 40 + 60);
    EXPECT_EQ(disk->GetInt("Car_3_owned", 0), 1);
    EXPECT_EQ(disk->GetInt(RankMan::kPaidKey, 0), 7);
}

TEST_F(RankManTest, ACorruptPaidLevelPaysNothingTwice) {
    profile->SetRank(4);
    // A negative paid level counts as everything up to the current rank being paid, so levels 2 to
    // 4 are not paid again. Level 5 then pays as usual and puts a valid number back.
    store->SetInt(RankMan::kPaidKey, -3);
    engine::LogCapture log;
    EXPECT_EQ(RankMan::PayReachedRanks(*profile), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'rank_prize_paid' holds -3"));
    EXPECT_EQ(profile->Coins(), 1000);
    profile->UpdateExperiencePoints(14000);  // level 5: 60 fuel, paid
    EXPECT_EQ(OnDisk()->GetInt(RankMan::kPaidKey, 0), 5);
}

}  // namespace
