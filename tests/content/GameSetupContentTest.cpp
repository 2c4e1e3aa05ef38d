// The shipped configuration and the main scene.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/Content.h"
#include "content/Scenes.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/track/GameCore.h"
#include "game/track/GameSetup.h"
#include "game/track/LevelRoot.h"
#include "support/EngineFixture.h"

namespace {

using game::GameSetup;

// Loads the shipped settings straight from their JSON and checks cars, worlds, traffic and prices
// against what the game relies on, then boots the main scene and checks the objects it creates.
// The first test needs no engine fixture, since it reads a file from the content directory; the
// second runs on one and lets three frames pass before it looks. Both open a log capture before
// loading, so a message from the load fails the test: any entry at all in the first, anything
// above Info in the second.
TEST(ShippedGameSetup, LoadsCleanlyAndHoldsWhatTheGameNeeds) {
    engine::LogCapture log;
    auto g = GameSetup::LoadFromFile(std::string(LANESHIFT_CONTENT_DIR) + "/GameSetup.json");
    for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;

    ASSERT_EQ(g->GameCars.size(), 9u);
    for (size_t i = 0; i < g->GameCars.size(); ++i) {
        ASSERT_TRUE(g->GameCars[i].car);
        EXPECT_EQ(g->GameCars[i].car->Name(), "Car_" + std::to_string(i + 1));
        EXPECT_TRUE(g->GameCars[i].garagePreview);
    }

    ASSERT_GE(g->worldInfo.size(), 6u);
    ASSERT_LE(g->worldInfo.size(), static_cast<size_t>(GameSetup::MAX_WORLDS));
    EXPECT_EQ(g->worldInfo.back().worldName, "Coming Soon!");
    std::set<GameSetup::TrafficDirection> directions;
    std::set<int> laneCounts;
    bool switchingStage = false, roadBlocks = false;
    // Stops one short of the end, because the last entry is the "Coming Soon!" placeholder and is
    // not held to the track rules; with six entries, indices 0 to 4 are checked.
    for (size_t i = 0; i + 1 < g->worldInfo.size(); ++i) {
        const GameSetup::WorldInfo& w = g->worldInfo[i];
        SCOPED_TRACE(w.worldName);
        EXPECT_NE(w.worldName, "Coming Soon!");
        directions.insert(w.trafficDirection);
        laneCounts.insert(w.laneCount);
        roadBlocks = roadBlocks || w.includeRoadBlock;
        const auto& t = w.trackInfo;
        EXPECT_FALSE(t.trackDataList.empty());
        for (const auto& a : t.trackDataList) {
            EXPECT_TRUE(a.startBlock);
            EXPECT_TRUE(a.endBlock);
            EXPECT_GE(a.blocks.size(), 3u);
        }
        // One stage in one world is enough: it needs two ambients or more to switch between and a
        // positive distance to hold each.
        for (const auto& s : t.stageConfiguration)
            switchingStage =
                switchingStage || (s.ambientIdList.size() >= 2 && s.minSingleAmbientDurationInMeters > 0);
    }
    // The set keeps one entry per distinct value, so worlds that share a direction count once.
    EXPECT_EQ(directions.size(), 4u) << "every traffic direction is used by some world";
    EXPECT_GE(laneCounts.size(), 3u);
    EXPECT_TRUE(switchingStage);
    EXPECT_TRUE(roadBlocks);
    EXPECT_EQ(g->worldInfo[0].xpNeededToUnlock, 0);
    EXPECT_EQ(g->worldInfo[0].coinsNeededToUnlock, 0) << "the first world is open from the start";
    EXPECT_EQ(g->worldInfo[0].trackInfo.trackDataList[0].startBlock->Name(), "W1A_Start");

    EXPECT_GE(g->dailyRewardPrices.size(), 5u);
    EXPECT_EQ(g->boostersPrices.size(), 5u);
    EXPECT_EQ(g->saveMeFuelPrices.size(), 3u);
    // Starts at 1 to compare each price with the one before it; two equal prices fail too.
    for (size_t i = 1; i < g->saveMeFuelPrices.size(); ++i)
        EXPECT_GT(g->saveMeFuelPrices[i], g->saveMeFuelPrices[i - 1]) << "each revive of a run costs more";
}

using MainScene = testsupport::EngineTest;

TEST_F(MainScene, BootsWithTheLevelRootTheCoreAndWorldZero) {
    engine::LogCapture log;
    content::RegisterContent();
    engine::SceneManager::LoadScene(content::kMainSceneName);
    Frames(3);
    for (const auto& e : log.Entries())
        if (e.level != engine::LogLevel::Info) ADD_FAILURE() << e.text;

    game::LevelRoot* root = game::LevelRoot::ExistingInstance();
    ASSERT_NE(root, nullptr);
    game::GameCore* core = game::GameCore::ExistingInstance();
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->transform()->Parent(), root->transform());
    EXPECT_EQ(game::GameCore::GameCore_ins.get(), core);
    engine::GameObject* world = engine::GameObject::Find("THISISWORLD0");
    ASSERT_NE(world, nullptr);
    // The world is a root object of the scene, unlike the core, which hangs below the level root.
    EXPECT_EQ(world->transform()->Parent(), nullptr);
    EXPECT_EQ(core->CurrentWorldInfo().worldName, GameSetup::Instance()->worldInfo[0].worldName);
}

}  // namespace
