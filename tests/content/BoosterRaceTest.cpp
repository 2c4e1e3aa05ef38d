// A booster bought between races reaches the race that follows, and only that one.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameApp.h"
#include "app/Options.h"
#include "content/RaceDriver.h"
#include "engine/app/Engine.h"
#include "game/progression/BoosterManager.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/GamePlay.h"
#include "support/HeadlessGame.h"

namespace {

// Runs two races in one game session: the first has to use up the booster, the second has to start
// without it.
TEST(BoosterRace, ABoughtBoosterAppliesToTheNextRaceOnly) {
    app::Options o = testsupport::HeadlessGameOptions("booster-race", 5);
    auto game = std::make_unique<app::GameApp>(o);
    ASSERT_TRUE(game->Boot());
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) game->GetEngine()->Frame();
    };
    frames(2);
    game::GamePlay* race = game::GamePlay::Instance();
    auto* driver = engine::FindObjectOfType<content::RaceDriver>();
    game::BoosterManager* boosters = game::BoosterManager::ExistingInstance();
    ASSERT_NE(race, nullptr);
    ASSERT_NE(driver, nullptr);
    ASSERT_NE(boosters, nullptr);

    // Read before the purchase, so that the price can be checked as a difference whatever the
    // profile starts with.
    const int coins = game::PlayerDataPersistant::Instance().Coins();
    ASSERT_EQ(boosters->BuyAndEquip(game::BoosterType::DoubleCoins),
              game::BoosterManager::BuyResult::Equipped);
    EXPECT_EQ(game::PlayerDataPersistant::Instance().Coins(),
              coins - boosters->Price(game::BoosterType::DoubleCoins));

    driver->StartGameNow();
    frames(3);
    EXPECT_EQ(race->MoneyMultiplier(), 2);
    // The booster is used up at the start of the race, not at its end, while its effect stays on
    // in the multiplier.
    EXPECT_FALSE(boosters->IsEquipped(game::BoosterType::DoubleCoins));

    driver->QuitFromPause();
    frames(1);
    driver->StartGameNow();
    frames(3);
    // The same GamePlay object runs both races, so its multiplier has to fall back from 2 to 1.
    EXPECT_EQ(race->MoneyMultiplier(), 1);
    // The game is torn down before its data directory is deleted beneath it.
    game.reset();
    std::filesystem::remove_all(o.dataDir);
}

}  // namespace
