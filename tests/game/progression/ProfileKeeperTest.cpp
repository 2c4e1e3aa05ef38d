/*
 * Takes the profile component through an engine's life: it loads when created, writes on pause,
 * reads again on resume and writes at shutdown. Writes are checked by opening another store on the
 * same file, so a value held only in memory does not pass.
 */
#include "game/progression/ProfileKeeper.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/KeyValueStore.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/track/GameSetup.h"
#include "support/EngineFixture.h"

namespace {
namespace fs = std::filesystem;
using game::CarId;
using game::PlayerDataPersistant;

class ProfileKeeperTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // mkdtemp() overwrites the X's in place, so it needs this writable copy.
        std::string tmpl = (fs::temp_directory_path() / "laneshift-keeper-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        // Set before the engine starts, so that the shared store opens in the temporary folder.
        engine::Application::SetPersistentDataPath(dir);
        game::GameSetup::SetInstance(std::make_unique<game::GameSetup>());
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();  // closes the shared store and drops the profile
        game::GameSetup::ResetInstance();
        engine::Application::SetPersistentDataPath("");
        // With an error code, remove_all() does not throw on a file system error.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string dir;
};

TEST_F(ProfileKeeperTest, TheCoreObjectLoadsTheProfileAndPauseAndShutdownWriteIt) {
    engine::KeyValueStore::Shared().SetInt("coins", 2500);
    engine::KeyValueStore::Shared().Save();
    engine::GameObject::Create("GameCore")->AddComponent<game::ProfileKeeper>();
    PlayerDataPersistant& profile = PlayerDataPersistant::Instance();
    ASSERT_TRUE(profile.IsLoaded());
    EXPECT_EQ(profile.Coins(), 2500);

    // Changes memory only; the pause must bring it to the file.
    profile.GetPlayerData(CarId::Car_7).maxSpeed = 10;
    engine->SetApplicationPaused(true);
    EXPECT_EQ(engine::KeyValueStore(dir + "/profile.sqlite").GetInt("Car_7_mspeed"), 10);

    // Changed behind the profile, which still holds 2500 until the resume.
    engine::KeyValueStore::Shared().SetInt("coins", 3000);
    engine->SetApplicationPaused(false);
    EXPECT_EQ(profile.Coins(), 3000) << "read again on resume";

    profile.GetPlayerData(CarId::Car_1).resistance = 9;
    engine.reset();
    EXPECT_EQ(engine::KeyValueStore(dir + "/profile.sqlite").GetInt("Car_1_res"), 9) << "written at shutdown";
}

}  // namespace
