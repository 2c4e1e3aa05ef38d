/*
 * Plays one race by calling the race driver directly and stepping the engine a frame at a time,
 * then checks the state after each stage. The driver starts, revives and quits the race, while the
 * clock, coins and fuel picked up are read from the race object, the distance from the component
 * it shares with the UI, and the rewards from the profile. The stages build on each other: the
 * fuel set at the start pays for the revive, and the coins and experience noted before the race
 * are the base for the sums at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "app/GameApp.h"
#include "app/Options.h"
#include "content/RaceDriver.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/Time.h"
#include "game/car/PlayerDynamics.h"
#include "game/core/TimeManager.h"
#include "game/progression/FuelMan.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/DataForUI.h"
#include "game/race/GamePlay.h"
#include "game/track/GameSetup.h"

namespace {

using States = game::GamePlay::GameplayStates;

// One race of world 0 played headless through the race driver: Play, the countdown, checkpoints, a
// time-out, a revive, a second time-out and home from the revive offer.
TEST(RaceScenario, CheckpointsTimeOutReviveTimeOutAndHome) {
    app::Options o;
    o.headless = true;
    o.seed = 7;
    auto dir = std::filesystem::path(LANESHIFT_TEST_BINARY_DIR) / "data" / "race-scenario";
    // A profile left by an earlier run would change the starting state, so the directory is
    // emptied before boot.
    std::filesystem::remove_all(dir);
    o.dataDir = dir.string();
    app::GameApp app(o);
    ASSERT_TRUE(app.Boot());
    engine::Engine* e = app.GetEngine();
    auto frame = [&] { e->Frame(); };
    for (int i = 0; i < 2; ++i) frame();

    game::GamePlay* race = game::GamePlay::Instance();
    auto* driver = engine::FindObjectOfType<content::RaceDriver>();
    ASSERT_NE(race, nullptr);
    ASSERT_NE(driver, nullptr);
    auto* shared = driver->GetComponent<game::DataForUI>();
    ASSERT_NE(shared, nullptr);
    ASSERT_EQ(race->GameState(), States::Offgame);
    game::PlayerDataPersistant& profile = game::PlayerDataPersistant::Instance();
    const int coinsBefore = profile.Coins();
    const int xpBefore = profile.XP();
    const std::vector<int> prices = game::GameSetup::Instance()->saveMeFuelPrices;
    ASSERT_GE(prices.size(), 2u);
    game::FuelMan* tank = game::FuelMan::Instance();
    ASSERT_NE(tank, nullptr);
    // The tank holds exactly the first two prices, so after one revive the second price must be
    // left, plus any cans picked up.
    tank->SetFuel(prices[0] + prices[1]);

    // Play: the countdown of 3.5 s, then the first checkpoint time.
    driver->StartGameNow();
    ASSERT_EQ(race->GameState(), States::Racing);
    int countdown = 0;
    // The cap of 600 frames ends the wait if the race never starts; 3.5 s at 60 frames a second is
    // 210.
    while (!race->Gameplaystarted() && countdown < 600) {
        frame();
        ++countdown;
    }
    EXPECT_NEAR(countdown, 210, 2) << "3 s, Go, 0.5 s";
    EXPECT_FLOAT_EQ(race->GameplayTime(), 25);
    EXPECT_TRUE(driver->PauseClickable());

    // Drive until the clock runs out; every checkpoint adds the next entry of the table to the whole
    // seconds that were left, plus one.
    const std::vector<float>& table = race->checkpointTimeList;
    int checkpoints = 0;
    // Holds the clock as it stood after the previous frame. It is updated last in the loop,
    // because the check needs the time left before the checkpoint raised it.
    float before = race->GameplayTime();
    for (int f = 0; f < 60 * 180 && !driver->ReviveOfferOpen(); ++f) {
        frame();
        if (driver->CheckpointsCrossed() > checkpoints) {
            ++checkpoints;
            // The count has already gone up, so the first checkpoint reads entry 1, not entry 0;
            // past the end of the table 12 s are added. With 4.7 s left and an entry of 20, the
            // clock must show 4 + 20 + 1 = 25.
            const float added = checkpoints < static_cast<int>(table.size()) ? table[checkpoints] : 12;
            EXPECT_FLOAT_EQ(race->GameplayTime(), std::floor(before) + added + 1)
                << "checkpoint " << checkpoints;
            EXPECT_EQ(race->CheckpointCounter(), checkpoints + 1);
        }
        before = race->GameplayTime();
    }
    ASSERT_TRUE(driver->ReviveOfferOpen()) << "the clock ran out";
    EXPECT_GE(checkpoints, 2) << "the car reached the second checkpoint";
    EXPECT_EQ(race->GameplayTime(), 0);
    EXPECT_EQ(driver->RevivePrice(), prices[0]);
    EXPECT_EQ(engine::Time::TimeScale(), 0) << "the revive offer stops the race";
    const int metersAtTimeOut = shared->InterfaceDistance();
    // Two thirds of a metre per unit: 3000 units make 2000 m, and the integer sum gives 1999, so
    // 2000 m or more passes.
    EXPECT_GT(metersAtTimeOut, 2 * 1500 * 2 / 3 - 1) << "two checkpoints lie 3000 units down the road";
    // Frames keep running at time scale 0, so these two seconds' worth show that clock and
    // distance really stand still.
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_EQ(race->GameplayTime(), 0);
    EXPECT_EQ(shared->InterfaceDistance(), metersAtTimeOut) << "nothing moves behind the offer";

    // Revive: 11 s at once.
    ASSERT_TRUE(driver->Revive());
    EXPECT_EQ(tank->Fuel(), prices[1] + race->FuelCollected())
        << "the first price paid, cans picked up added";
    // Checked before the next frame, which already takes time off the clock.
    EXPECT_FLOAT_EQ(race->GameplayTime(), 11);
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    frame();
    EXPECT_LT(race->GameplayTime(), 11) << "no freeze after a revive";

    const int checkpointsBefore = driver->CheckpointsCrossed();
    for (int f = 0; f < 60 * 120 && !driver->ReviveOfferOpen(); ++f) frame();
    ASSERT_TRUE(driver->ReviveOfferOpen()) << "the clock ran out again";
    EXPECT_EQ(driver->TimeOffers(), 2);
    EXPECT_EQ(driver->RevivePrice(), prices[1]) << "the second offer of the run asks the second price";
    // Equality is allowed, since 11 s may run out before another checkpoint is reached.
    EXPECT_GE(driver->CheckpointsCrossed(), checkpointsBefore);

    // Home from the offer: the run's coins and experience go to the profile, and are stored.
    const int runCoins = race->CoinsCollected();
    // Coins and metres are noted before quitting, so the profile is compared with what the run
    // itself had reached.
    const int meters = shared->InterfaceDistance();
    EXPECT_GT(meters, metersAtTimeOut);
    driver->QuitFromRevive();
    EXPECT_EQ(race->GameState(), States::Offgame);
    EXPECT_FALSE(driver->IsInGamePageActive());
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_EQ(profile.Coins(), coinsBefore + runCoins);
    // Integer division drops the rest: 2345 m would give 23 points.
    EXPECT_EQ(profile.XP(), xpBefore + meters / 100) << "experience: meters / 100, far below a level";
    // The store is read only after the flush; its default of -1 makes a missing key fail the
    // comparison.
    ASSERT_TRUE(profile.Flush());
    EXPECT_EQ(engine::KeyValueStore::Shared().GetInt("coins", -1), coinsBefore + runCoins);
    // Five seconds' worth of frames on, no new race may have started by itself.
    for (int i = 0; i < 300; ++i) frame();
    EXPECT_FALSE(race->Gameplaystarted());
    EXPECT_EQ(engine::Log::ErrorCount(), 0);
}

}  // namespace
