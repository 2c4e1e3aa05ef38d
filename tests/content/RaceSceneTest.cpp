/*
 * Boots the whole game headless and drives races through the content's driver, then compares what
 * the race, the world objects and the player's profile hold. The fixture gives each test a newly
 * booted game that has run two frames and waits outside a race with world 0 loaded. From there a
 * test may choose a world through the game core, start a race through the driver and leave it by
 * the pause or the revive offer. Where one test runs several races, each is left before the next
 * begins.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameApp.h"
#include "app/Options.h"
#include "content/RaceDriver.h"
#include "engine/app/Engine.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameTags.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/race/GamePlay.h"
#include "game/track/GameCore.h"
#include "game/track/GameSetup.h"
#include "game/traffic/ObjectsPool.h"

namespace {

using States = game::GamePlay::GameplayStates;

// The fixture owns the game; the other three pointers are borrowed from the running game, looked
// up again in each SetUp and not to be kept beyond it.
class RaceScene : public ::testing::Test {
protected:
    void SetUp() override {
        app::Options o;
        o.headless = true;
        o.seed = 5;
        // One data folder per test: a running game holds its folder.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        auto dir = std::filesystem::path(LANESHIFT_TEST_BINARY_DIR) / "data" / ("race-scene-" + name);
        // A folder left by an earlier run would bring its saved data into this one, so it is
        // emptied before the game boots. Removing a folder that does not exist is no error.
        std::filesystem::remove_all(dir);
        o.dataDir = dir.string();
        game = std::make_unique<app::GameApp>(o);
        ASSERT_TRUE(game->Boot());
        Frames(2);
        race = game::GamePlay::Instance();
        driver = engine::FindObjectOfType<content::RaceDriver>();
        core = game::GameCore::Instance();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use these
        // pointers without checking them again.
        ASSERT_NE(race, nullptr);
        ASSERT_NE(driver, nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) game->GetEngine()->Frame();
    }
    // Looks the world up by name at the moment of the call, so the result also tells whether that
    // world exists: the tests expect null for a world that has been replaced.
    engine::GameObject* World(int id) {
        return engine::GameObject::Find(game::GameCore::GAME_WORLD_PREFIX + std::to_string(id));
    }
    std::unique_ptr<app::GameApp> game;
    game::GamePlay* race = nullptr;
    content::RaceDriver* driver = nullptr;
    game::GameCore* core = nullptr;
};

TEST_F(RaceScene, TheFirstWorldAndCarArePreparedOffgame) {
    EXPECT_EQ(race->GameState(), States::Offgame);
    EXPECT_EQ(race->EnvLoadedId(), 0);
    EXPECT_EQ(race->EnvironmentSceneGo.get(), World(0));
    engine::GameObject* car = engine::GameObject::FindWithTag(game::tags::Player);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->transform()->Parent(), race->transform()->Parent()) << "the car lies under the level root";
    EXPECT_FALSE(engine::RenderSettings::Fog());
}

TEST_F(RaceScene, ARaceInTheLoadedWorldStartsAtOnceWithoutRebuildingIt) {
    // The address is taken before the start; finding the same object afterwards shows that the
    // world was kept.
    engine::GameObject* world = World(0);
    driver->StartGameNow();
    EXPECT_TRUE(driver->IsInGamePageActive()) << "the race is put on the road in the same frame";
    EXPECT_EQ(race->GameState(), States::Racing);
    Frames(3);
    EXPECT_EQ(World(0), world);
    EXPECT_EQ(race->EnvironmentSceneGo.get(), world);
}

TEST_F(RaceScene, AnotherWorldReplacesTheLoadedOneAndOnlyTheMistyWorldHasFog) {
    const int worlds = game::GameSetup::Instance()->WorldCount();
    ASSERT_GE(worlds, 4);
    // World 0 is loaded at first, so each step of 1, 3, 2, 0 moves to a different world. The misty
    // world 3 comes between clear ones, which tests the fog both coming on and staying off
    // afterwards, and the last step returns to the first world.
    for (int id : {1, 3, 2, 0}) {
        core->SetCurrentWorld(id);
        driver->StartGameNow();
        // Fog is checked before any frame has run, so it must be set by the start itself; the
        // world objects are checked three frames later.
        EXPECT_EQ(engine::RenderSettings::Fog(), id == 3) << "world " << id;
        Frames(3);
        ASSERT_TRUE(driver->IsInGamePageActive()) << "world " << id;
        EXPECT_NE(World(id), nullptr);
        EXPECT_EQ(race->EnvironmentSceneGo.get(), World(id));
        for (int other = 0; other < worlds; ++other) {
            if (other == id) continue;
            EXPECT_EQ(World(other), nullptr) << "world " << other << " while " << id;
        }
        driver->QuitFromPause();
        EXPECT_FALSE(engine::RenderSettings::Fog()) << "leaving the race clears the fog";
        EXPECT_EQ(race->GameState(), States::Offgame);
        Frames(1);
    }
}

TEST_F(RaceScene, AWorldWithoutTrafficDrivesTheDefaultSetAndOnlyRoadWorksWorldsGetTheBarrier) {
    // This is a reference into the live configuration, so the edits below are what the next race
    // start reads.
    auto& worlds = game::GameSetup::Instance()->worldInfo;
    // A world with its own traffic and road works, and another made bare of both.
    int own = -1;
    // The search skips world 0 because it is already loaded, and a race in the loaded world starts
    // without rebuilding it.
    for (size_t i = 1; i < worlds.size() && own < 0; ++i)
        if (!worlds[i].trafficTemplates.templates.empty()) own = static_cast<int>(i);
    ASSERT_GT(own, 0) << "a world with its own traffic";
    // Picks a world other than the one with its own traffic: 2 if that is world 1, otherwise 1.
    const int bare = own == 1 ? 2 : 1;
    worlds[static_cast<size_t>(own)].includeRoadBlock = true;
    worlds[static_cast<size_t>(bare)].trafficTemplates.templates.clear();
    worlds[static_cast<size_t>(bare)].includeRoadBlock = false;
    // With an empty default set the bare world would be expected to have 0 templates, and the
    // comparison below would prove nothing.
    ASSERT_FALSE(race->defaultTrafficSet.templates.empty());
    for (int id : {own, bare}) {
        const auto& info = worlds[static_cast<size_t>(id)];
        core->SetCurrentWorld(id);
        driver->StartGameNow();
        Frames(3);
        auto* pool = game::ObjectsPool::ExistingInstance();
        ASSERT_NE(pool, nullptr);
        const auto& traffic = pool->poolsByType[static_cast<size_t>(game::PoolObjectType::TrafficVehicle)];
        const auto& expected = info.trafficTemplates.templates.empty() ? race->defaultTrafficSet.templates
                                                                       : info.trafficTemplates.templates;
        EXPECT_EQ(traffic.templateCount, static_cast<int>(expected.size())) << "world " << id;
        EXPECT_EQ(pool->poolsByType[static_cast<size_t>(game::PoolObjectType::RoadBlocker)].exists,
                  info.includeRoadBlock)
            << "world " << id;
        driver->QuitFromPause();
        Frames(1);
    }
}

TEST_F(RaceScene, HomeFromThePauseCreditsNothingHomeFromTheReviveOfferCreditsTheRun) {
    game::PlayerDataPersistant& profile = game::PlayerDataPersistant::Instance();
    // The balance is read and not assumed, so the checks below concern only what the two runs add.
    const int coins = profile.Coins();
    driver->StartGameNow();
    race->SetCoinsCollected(50);
    driver->QuitFromPause();
    EXPECT_EQ(profile.Coins(), coins);

    driver->StartGameNow();
    EXPECT_EQ(race->CoinsCollected(), 0) << "a new run starts without coins";
    race->SetCoinsCollected(30);
    driver->QuitFromRevive();
    // Only the second run counts: the result is 30 above the first balance, not 80, since the 50
    // coins left from the pause are gone.
    EXPECT_EQ(profile.Coins(), coins + 30);
    EXPECT_EQ(race->GameState(), States::Offgame);
}

}  // namespace
