// The shipped tables of the between-race economy: the prize wheel file and the configuration's prices.
#include <gtest/gtest.h>

#include <string>

#include "content/Content.h"
#include "content/Scenes.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/core/messages/RaceMessages.h"
#include "game/progression/BoosterManager.h"
#include "game/progression/DailyBonus.h"
#include "game/progression/MissionMan.h"
#include "game/progression/PrizeWheel.h"
#include "game/progression/RankMan.h"
#include "game/track/GameSetup.h"
#include "game/track/LevelRoot.h"
#include "support/EngineFixture.h"

namespace {

// The log capture is opened before the load, so whatever the loader logs ends up in its entries.
// Each entry is then turned into a failure that carries its own text, which means a single warning
// fails the test.
TEST(ShippedProgression, ThePrizeWheelLoadsCleanlyAndAFirstVisitCanTurn) {
    engine::LogCapture log;
    const auto wheel =
        game::PrizeWheelSettings::LoadFromFile(std::string(LANESHIFT_CONTENT_DIR) + "/PrizeWheel.json");
    for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
    EXPECT_GT(wheel.initialTries, 0);
    // The starting coins must cover at least one paid turn; exactly the price of one is enough.
    EXPECT_GE(wheel.startCoins, wheel.turnCost);
}

TEST(ShippedProgression, TheConfigurationPricesEveryDayOfTheStreakAndEveryBooster) {
    engine::LogCapture log;
    const auto g = game::GameSetup::LoadFromFile(std::string(LANESHIFT_CONTENT_DIR) + "/GameSetup.json");
    EXPECT_EQ(g->dailyRewardPrices.size(), static_cast<size_t>(game::DailyBonus::kStreakDays));
    EXPECT_EQ(g->boostersPrices.size(), 5u);
    // Every row of the rank list says what it brings.
    const auto rows = game::RankMan::BuildList(g.get(), game::RankMan::DefaultCarRanks(), 20, 200);
    // The count is asserted before the loop, because an empty list would pass the loop without
    // checking a single description.
    ASSERT_EQ(rows.size(), 25u);
    for (const auto& row : rows) EXPECT_FALSE(row.description.empty()) << row.rankNo;
}

using MainSceneProgression = testsupport::EngineTest;

// A restart from the race goes straight to a new start: the level's "OnStartGame" reaches the mission.
TEST_F(MainSceneProgression, EveryRaceStartOfTheLevelCountsTheMissionFromZero) {
    content::RegisterContent();
    engine::SceneManager::LoadScene(content::kMainSceneName);
    Frames(2);
    game::MissionMan* missions = game::MissionMan::ExistingInstance();
    ASSERT_NE(missions, nullptr);
    ASSERT_NE(game::BoosterManager::ExistingInstance(), nullptr);
    game::LevelRoot* root = game::LevelRoot::ExistingInstance();
    ASSERT_NE(root, nullptr);

    ASSERT_TRUE(missions->SelectMission(static_cast<int>(game::MissionType::BumpOnTraffic)));
    // Two events bring the progress to 2 first, so the 0 at the end can only come from a reset and
    // not from a mission that never counted.
    missions->RegisterMissionEvent(game::MissionType::BumpOnTraffic);
    missions->RegisterMissionEvent(game::MissionType::BumpOnTraffic);
    ASSERT_EQ(missions->MissionProgress(), 2);
    // The message goes out from the level root and the mission is never called directly, so the
    // route between them is tested too. The send itself reports nothing here; the progress read
    // afterwards shows that the message arrived.
    root->gameObject()->BroadcastMessage(game::msg::OnStartGame, {},
                                         engine::SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(missions->MissionProgress(), 0);
}

}  // namespace
