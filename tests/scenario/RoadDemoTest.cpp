// The attract drive on the road of a race in the worlds that differ most from the first one: the
// desert's four two-way lanes with its own trucks, and the tunnels' three lanes.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameApp.h"
#include "app/Options.h"
#include "engine/core/Log.h"

namespace {

class RoadDemoTest : public ::testing::TestWithParam<int> {};

TEST_P(RoadDemoTest, TheDemoDrivesThroughTrafficAndCoinsWithAStablePoolAndNoError) {
    const int world = GetParam();
    app::Options o;
    o.headless = true;
    o.demo = true;
    o.world = world;
    o.seconds = 90;
    o.seed = 5;
    auto dir =
        std::filesystem::path(LANESHIFT_TEST_BINARY_DIR) / "data" / ("road-demo-" + std::to_string(world));
    std::filesystem::remove_all(dir);
    o.dataDir = dir.string();
    app::GameApp game(o);
    ASSERT_TRUE(game.Boot());
    game.Run();
    nlohmann::json r = game.Report();
    EXPECT_EQ(r["log_errors"].get<int>(), 0);
    ASSERT_TRUE(r.contains("road"));
    const nlohmann::json& road = r["road"];
    EXPECT_EQ(road["world"].get<int>(), world);
    EXPECT_EQ(road["lanes"].get<int>(), world == 1 ? 4 : 3);
    EXPECT_GT(road["traffic_spawned"].get<int>(), 40);
    EXPECT_GT(road["coins_spawned"].get<int>(), 40);
    EXPECT_GT(road["pickups_spawned"].get<int>(), 0);
    EXPECT_GE(road["checkpoints_spawned"].get<int>(), 2);
    EXPECT_GT(road["max_alive"]["TrafficVehicle"].get<int>(), 2);
    EXPECT_EQ(road["pool_allocations_after_warmup"].get<int>(), 0);
    EXPECT_EQ(road["spawns_given_up"].get<int>(), 0);
}

INSTANTIATE_TEST_SUITE_P(Worlds, RoadDemoTest, ::testing::Values(1, 4),
                         [](const auto& info) { return info.param == 1 ? "Desert" : "Tunnels"; });

}  // namespace
