/*
 * Checks the daily bonus as a streak of calendar days, with the day number supplied by the test
 * instead of the system clock. Collecting builds a new bonus object over the shared profile each
 * time, so whatever links one day to the next has to come from the stored date and streak
 * position. The tests move the day forwards, backwards and over gaps, and plant unreadable values,
 * then compare the prize, the coins and the stored keys.
 */
#include "game/progression/DailyBonus.h"

#include "engine/core/Log.h"
#include "game/progression/ProgressionHooks.h"
#include "tests/game/progression/ProgressionFixture.h"

namespace {
using game::DailyBonus;

constexpr int64_t kChristmasEve = 20811;  // a calendar day, days since 1970

class DailyBonusTest : public progressiontest::ProgressionTest {
protected:
    void SetUp() override {
        ProgressionTest::SetUp();
        // Both hooks are static and hold this fixture, so TearDown has to clear them before the
        // fixture is gone. The day is read at each call, which lets a test move the calendar by
        // assigning `day`.
        DailyBonus::today = [this] { return day; };
        game::hooks::refreshTopBar = [this] { ++topBarRefreshes; };
    }
    void TearDown() override {
        DailyBonus::today = nullptr;
        game::hooks::refreshTopBar = nullptr;
        ProgressionTest::TearDown();
    }
    // The first map view of `on`: the page opens if the bonus is due and the player collects.
    int CollectOn(int64_t on) {
        day = on;
        DailyBonus bonus(profile.get());
        // -1 means that the bonus was not due, which keeps it apart from a click that paid 0.
        return bonus.IsAvailable() ? bonus.DailyItemClicked() : -1;
    }

    int64_t day = kChristmasEve;
    int topBarRefreshes = 0;
};

TEST_F(DailyBonusTest, ConsecutiveDaysWalkTheStreakAndEachIsSavedAndShown) {
    EXPECT_EQ(CollectOn(kChristmasEve), 250);
    EXPECT_EQ(CollectOn(kChristmasEve + 1), 500);
    EXPECT_EQ(CollectOn(kChristmasEve + 2), 750);
    EXPECT_EQ(profile->Coins(), 1000 + 1500);
    EXPECT_EQ(topBarRefreshes, 3);
    auto disk = OnDisk();
    EXPECT_EQ(disk->GetInt("coins", 0), 2500);
    // The stored position counts from 0, so the third day in a row is 2.
    EXPECT_EQ(disk->GetInt(DailyBonus::kDayKey, -1), 2);
    EXPECT_EQ(disk->GetString(DailyBonus::kDateKey), std::to_string(kChristmasEve + 2));
}

TEST_F(DailyBonusTest, TheBonusOpensOncePerDayEvenAcrossARestart) {
    EXPECT_EQ(CollectOn(kChristmasEve), 250);
    DailyBonus bonus(profile.get());
    EXPECT_FALSE(bonus.IsAvailable());
    EXPECT_EQ(bonus.DailyItemClicked(), 0);
    Reopen();
    EXPECT_EQ(CollectOn(kChristmasEve), -1);
    EXPECT_EQ(profile->Coins(), 1250);
}

TEST_F(DailyBonusTest, AMissedDayOrTheDayAfterTheSeventhStartsAgainAtDayOne) {
    CollectOn(kChristmasEve);
    CollectOn(kChristmasEve + 1);
    EXPECT_EQ(CollectOn(kChristmasEve + 3), 250);  // the 26th was missed
    EXPECT_EQ(CollectOn(kChristmasEve + 4), 500);

    // The gap before day 10 restarts the streak, so days 10 to 16 store positions 0 to 6. Day 17
    // follows without a gap, yet position 6 is the last and the prize is 250 again.
    for (int64_t d = 10; d < 17; ++d) CollectOn(kChristmasEve + d);
    EXPECT_EQ(OnDisk()->GetInt(DailyBonus::kDayKey, -1), 6);
    EXPECT_EQ(CollectOn(kChristmasEve + 17), 250);
}

TEST_F(DailyBonusTest, ABadStoredStreakOrAClockGoneBackLosesNothing) {
    store->SetString(DailyBonus::kDateKey, "yesterday");
    store->SetInt(DailyBonus::kDayKey, 3);
    {
        engine::LogCapture log;
        EXPECT_EQ(CollectOn(kChristmasEve), 250);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'daily_bonus_date' holds 'yesterday'"));
    }
    // The clock goes back a day: no second bonus until the collected day has passed.
    EXPECT_EQ(CollectOn(kChristmasEve - 1), -1);
    // The stored date is still the 24th, so the 25th is its next day and the streak goes on to
    // 500.
    EXPECT_EQ(CollectOn(kChristmasEve + 1), 500);

    // The date is yesterday's and would continue the streak, but position 9 does not exist, so it
    // restarts at the first prize.
    store->SetInt(DailyBonus::kDayKey, 9);
    engine::LogCapture log;
    EXPECT_EQ(CollectOn(kChristmasEve + 2), 250);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'daily_bonus_day' holds 9"));
}

TEST_F(DailyBonusTest, ADayTheConfigurationDoesNotPriceFallsBackToTheLastPrice) {
    game::GameSetup::Instance()->dailyRewardPrices = {100, 200};
    engine::LogCapture log;
    // The argument counts from 0, so 4 is day 5 in the warning. With two prices the last one, 200,
    // is paid; with an empty list the prize is 0.
    EXPECT_EQ(DailyBonus::Prize(4), 200);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "none for day 5"));
    game::GameSetup::Instance()->dailyRewardPrices.clear();
    EXPECT_EQ(DailyBonus::Prize(0), 0);
}

}  // namespace
