#pragma once
// A profile on a store of its own in a temporary folder, with a small configuration, inside a running
// engine (the missions and boosters are components). Reopen() is a restart of the game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/storage/KeyValueStore.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/track/GameSetup.h"
#include "support/EngineFixture.h"

namespace progressiontest {

class ProgressionTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string tmpl = (std::filesystem::temp_directory_path() / "laneshift-progression-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        auto setup = std::make_unique<game::GameSetup>();
        setup->worldInfo.resize(2);
        setup->worldInfo[0].coinsNeededToUnlock = 0;
        setup->worldInfo[0].xpNeededToUnlock = 0;
        setup->worldInfo[1].worldName = "Desert";
        setup->worldInfo[1].xpNeededToUnlock = 30;  // beyond the rank list
        setup->boostersPrices = {300, 250, 200, 500, 400};
        setup->dailyRewardPrices = {250, 500, 750, 1000, 1500, 2000, 5000};
        game::GameSetup::SetInstance(std::move(setup));
        Reopen();
    }
    void TearDown() override {
        profile.reset();
        store.reset();
        game::GameSetup::ResetInstance();
        EngineTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // A restart: the store closes (flushing) and opens again with a freshly loaded profile.
    void Reopen() {
        profile.reset();
        store.reset();
        store = std::make_unique<engine::KeyValueStore>(dir + "/profile.sqlite");
        profile = std::make_unique<game::PlayerDataPersistant>();
        profile->UseStore(store.get());
        profile->Load();
    }
    // What is on disk now, read by a second store on the same file.
    std::unique_ptr<engine::KeyValueStore> OnDisk() {
        EXPECT_TRUE(store->Flush());
        return std::make_unique<engine::KeyValueStore>(dir + "/profile.sqlite");
    }

    std::string dir;
    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<game::PlayerDataPersistant> profile;
};

}  // namespace progressiontest
