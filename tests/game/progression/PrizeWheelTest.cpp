/*
 * Runs the prize wheel on a profile whose store is a real file, then compares the live balances
 * with what a second store reads from that file. A wheel is built from settings made in memory and
 * a borrowed profile; turning, paying and exchanging go through it and end in the store. Balances
 * outlive the wheel object, so a later wheel on the same profile continues where the first
 * stopped. The wheel can be turned by chance, to a chosen sector, or as a physical wheel whose
 * sector tag is paid separately.
 */
#include "game/progression/PrizeWheel.h"

#include "engine/core/Log.h"
#include "tests/game/progression/ProgressionFixture.h"

namespace {
using game::PrizeWheel;
using game::PrizeWheelSettings;
using Turn = PrizeWheel::TurnResult;

// All three arguments are ints, so a swapped pair still compiles. Settings(100, 3, 1000) means 100
// coins a turn, 3 tries and 1000 coins on the first visit.
PrizeWheelSettings Settings(int cost, int tries, int start) {
    PrizeWheelSettings s;
    s.turnCost = cost;
    s.initialTries = tries;
    s.startCoins = start;
    return s;
}

class PrizeWheelTest : public progressiontest::ProgressionTest {};

TEST_F(PrizeWheelTest, TheFirstVisitStartsWithCoinsToTurnAndLaterVisitsReadTheStore) {
    {
        // The wheel is given a raw profile pointer, so its scope ends before Reopen() destroys
        // that profile.
        PrizeWheel wheel(Settings(100, 3, 1000), profile.get());
        EXPECT_EQ(wheel.coins, 1000);
        EXPECT_TRUE(wheel.CanTurn());
        wheel.AddDiamonds(2);
    }
    Reopen();
    // A first-visit grant repeated on top of the balance would give 2000 coins. The 2 diamonds,
    // which these settings do not supply, show that the store was read.
    PrizeWheel again(Settings(100, 3, 1000), profile.get());
    EXPECT_EQ(again.coins, 1000);
    EXPECT_EQ(again.diamonds, 2);
    auto disk = OnDisk();
    EXPECT_EQ(disk->GetInt("first_time", 0), 1);
    EXPECT_EQ(disk->GetInt("Coins", -1), 1000);
    EXPECT_EQ(disk->GetInt("coins", -1), 1000);  // the race's coins are another balance
}

TEST_F(PrizeWheelTest, ATurnThePlayerCannotPayForOrHasNoTryForCountsNothing) {
    PrizeWheel poor(Settings(100, 3, 1000), profile.get());
    // 1000 - 901 leaves 99, one coin short of a turn.
    poor.AddCoins(-901);
    EXPECT_FALSE(poor.CanTurn());
    EXPECT_EQ(poor.TurnWheel(), Turn::NotEnoughCoins);
    EXPECT_EQ(poor.Tries, 3);
    EXPECT_EQ(poor.coins, 99);
    EXPECT_FALSE(poor.IsSpinning());

    // This wheel has neither the coins nor a try. The answer is NoTries, so the tries are checked
    // before the cost.
    PrizeWheel tired(Settings(100, 0, 1000), profile.get());
    EXPECT_EQ(tired.TurnWheel(), Turn::NoTries);
    EXPECT_EQ(tired.coins, 99);  // read back from the store
    // Tries go back to initialTries, which is 0 here, so a reset gives this wheel nothing.
    tired.ResetTries();
    EXPECT_EQ(tired.Tries, 0);
}

TEST_F(PrizeWheelTest, ASpinTakesTheCostAndStoresThePrizeBeforeTheWheelStops) {
    PrizeWheel wheel(Settings(100, 2, 1000), profile.get());
    // Sector indexes start at 0 and the sectors are 30 degrees apart: index 11 stands at 30 * 12 =
    // 360.
    ASSERT_EQ(wheel.TurnWheelTo(11), Turn::Started);  // the 360 sector
    EXPECT_EQ(wheel.Tries, 1);
    EXPECT_EQ(wheel.LastPrize(), 1000);
    // 1000 - 100 + 1000: the prize is in the balance at once, while ShownCoins() holds it back
    // until the wheel stops.
    EXPECT_EQ(wheel.coins, 1900);
    EXPECT_EQ(wheel.ShownCoins(), 900);
    EXPECT_EQ(OnDisk()->GetInt("Coins", -1), 1900);  // leaving now loses nothing
    EXPECT_EQ(wheel.TurnWheelTo(0), Turn::Spinning);
    EXPECT_EQ(wheel.Tries, 1);

    // Advance() returns true on the call that ends the spin. Two steps of 2 s cover the whole ease
    // of -2160 degrees, six full turns, which leave the wheel at 0 again.
    EXPECT_FALSE(wheel.Advance(2.0f));
    EXPECT_NEAR(wheel.Angle(), -1080.0f, 0.01f);  // halfway through the ease
    EXPECT_TRUE(wheel.Advance(2.0f));
    EXPECT_FALSE(wheel.IsSpinning());
    EXPECT_EQ(wheel.ShownCoins(), 1900);
    EXPECT_EQ(wheel.SpinCount, 1);
    EXPECT_NEAR(wheel.Angle(), 0.0f, 0.01f);
}

TEST_F(PrizeWheelTest, EachSectorPaysItsPrize) {
    const int prizes[PrizeWheel::kSectors] = {100, 300, 700, 100, 200, 900, 100, 300, 500, 100, 200, 1000};
    for (int i = 0; i < PrizeWheel::kSectors; ++i)
        EXPECT_EQ(PrizeWheel::PrizeForAngle(30 * (i + 1)), prizes[i]);
    // 45 lies between the sectors at 30 and 60, and an angle that is no sector pays 0.
    EXPECT_EQ(PrizeWheel::PrizeForAngle(45), 0);
    EXPECT_FLOAT_EQ(PrizeWheel::EaseAngle(0, -2160, 0), 0);
    EXPECT_FLOAT_EQ(PrizeWheel::EaseAngle(0, -2160, 1), -2160);
}

TEST_F(PrizeWheelTest, ExchangesTurnDiamondsAndGemsIntoCoinsAndCoinsIntoTheRacesCoins) {
    PrizeWheel wheel(Settings(100, 2, 1000), profile.get());
    wheel.AddDiamonds(3);
    wheel.AddGems(2);
    // The return value is the coins gained, so the balance becomes 1000 + 190 and both other
    // currencies drop to 0.
    EXPECT_EQ(wheel.onExchange(), 190);
    EXPECT_EQ(wheel.coins, 1190);
    EXPECT_EQ(wheel.diamonds, 0);
    EXPECT_EQ(wheel.Gems, 0);

    // The return value is what really moved: 190, then the 1000 left of the 5000 asked for, then 0
    // from an empty wheel. The race's coins rise from 1000 to 2190.
    EXPECT_EQ(wheel.ExchangeIntoRaceCoins(190), 190);
    EXPECT_EQ(wheel.ExchangeIntoRaceCoins(5000), 1000);  // no more than the wheel holds
    EXPECT_EQ(wheel.ExchangeIntoRaceCoins(), 0);
    EXPECT_EQ(profile->Coins(), 2190);
    auto disk = OnDisk();
    EXPECT_EQ(disk->GetInt("coins", 0), 2190);
    EXPECT_EQ(disk->GetInt("Coins", -1), 0);
    EXPECT_EQ(disk->GetInt("Diamonds", -1), 0);
    EXPECT_EQ(disk->GetInt("Gems", -1), 0);
}

TEST_F(PrizeWheelTest, PhysicalWheelsCheckTheirCostFirstAndPayTheirSectorTags) {
    PrizeWheel wheel(Settings(100, 3, 1000), profile.get());
    wheel.AddCoins(-940);  // 60: a tap on variant 4 (50) only
    EXPECT_EQ(wheel.TurnPhysicalWheel(1), Turn::NotEnoughCoins);
    EXPECT_EQ(wheel.Tries, 3);
    ASSERT_EQ(wheel.TurnPhysicalWheel(4), Turn::Started);
    EXPECT_EQ(wheel.coins, 10);
    EXPECT_EQ(wheel.Tries, 2);
    // The 10 coins left would not pay another 50 either. The answer is Spinning, so a running spin
    // is checked before the cost.
    EXPECT_EQ(wheel.TurnPhysicalWheel(4), Turn::Spinning);

    using V = PrizeWheel::Variant;
    // The numbers are balances after the payout, not the payout itself, so the rows depend on
    // their order. "Diamonds" adds 1 to the 10 already held on the Diamonds variant and nothing on
    // RandomSpin.
    struct Case {
        V variant;
        const char* tag;
        int diamonds, gems;
    };
    const Case cases[] = {
        {V::Diamonds, "10", 10, 0}, {V::Diamonds, "Diamonds", 11, 0},    {V::Star, "Jewels", 11, 10},
        {V::Star, "Empty", 11, 10}, {V::RandomSpin, "Diamonds", 11, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        wheel.PaySectorTag(c.variant, c.tag);
        EXPECT_EQ(wheel.diamonds, c.diamonds);
        EXPECT_EQ(wheel.Gems, c.gems);
    }
    // The amount is drawn at random, so only its range is fixed; the store must hold exactly that
    // amount on top of the 10 coins left.
    const int won = wheel.PaySectorTag(V::RandomSpin, "Coins");
    EXPECT_GE(won, 100);
    EXPECT_LE(won, 1499);
    auto disk = OnDisk();
    EXPECT_EQ(disk->GetInt("Coins", -1), 10 + won);
    EXPECT_EQ(disk->GetInt("Diamonds", -1), 11);
    EXPECT_EQ(disk->GetInt("Gems", -1), 10);
}

TEST_F(PrizeWheelTest, ABadBalanceOrSettingsFileIsReportedAndTheDefaultsServe) {
    // Marks the first visit as done; otherwise the start coins would be granted and the bad
    // balance below never read.
    store->SetInt("first_time", 1);
    store->SetInt("Coins", -40);
    {
        engine::LogCapture log;
        PrizeWheel wheel(Settings(100, 2, 1000), profile.get());
        EXPECT_EQ(wheel.coins, 0);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'Coins' holds -40"));
    }
    engine::LogCapture log;
    // Fields fall back one by one: the negative cost and the text in place of a number take their
    // defaults, while startCoins keeps its 50 and only draws a warning.
    const PrizeWheelSettings bad = PrizeWheelSettings::LoadFromText(
        R"({"turnCost": -5, "initialTries": "many", "startCoins": 50})", "W.json");
    EXPECT_EQ(bad.turnCost, 100);
    EXPECT_EQ(bad.initialTries, 5);
    EXPECT_EQ(bad.startCoins, 50);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "W.json: turnCost"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "W.json: initialTries"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "W.json: startCoins"));
    // The text breaks off inside the object, so nothing can be parsed and the defaults serve as a
    // whole.
    const PrizeWheelSettings broken = PrizeWheelSettings::LoadFromText("{\"turnCost\": ", "W.json");
    EXPECT_EQ(broken.turnCost, 100);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the default prize wheel is used"));
}

}  // namespace
