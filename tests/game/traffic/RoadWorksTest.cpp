/*
 * Drives the player down a road in small steps and checks the stretches of road works laid ahead:
 * their lane, their order of obstacles and their spacing. The spawner's obstacle list is read as a
 * log, so obstacles must stay in it for the whole drive. A second test checks that no stretch
 * begins outside a race or in a world without works.
 */
#include <map>
#include <set>

#include "RoadFixture.h"

namespace roadtest {
namespace {

class RoadWorksTest : public RoadTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        BuildPools(4);
    }
};

// Worlds 1 and 3 have road works (four lanes, two-way and ask-user); a three-lane world is made to
// have them too, so that the works' lane is seen to stay inside a narrow road.
TEST_P(RoadWorksTest, StretchesFollowOneAnotherInsideTheWorldsLanesWithTwoSpecialCoinsThenBlockers) {
    UseWorld(GetParam());
    // The world info is only handed out as const, so the cast lets the test switch works on. It
    // must follow UseWorld, which decides whose info this is.
    auto& world = const_cast<game::GameSetup::WorldInfo&>(core->CurrentWorldInfo());
    world.includeRoadBlock = true;
    MakeSpawner();
    spawner->objectDistanceForRemoving = 1000000;  // keep every obstacle listed, in order
    Frames(1);
    spawner->OnStartGame();
    auto* works = spawner->GetComponent<game::TrackObstaclesManager>();
    works->RaceStarted();

    std::set<int> lanes;
    // -2 matches neither a lane nor the -1 of no works, so the first lane seen counts as a new
    // stretch. Two stretches running in the same lane would count as one.
    int stretches = 0, lastLane = -2;
    std::map<int, std::vector<std::pair<PoolObjectType, float>>> perStretch;
    size_t seen = 0;
    for (float z = 1; z < 2000; z += 2) {
        PlacePlayer(z, 100);  // beside the road: the test car collects nothing
        Frames(1);
        if (works->RoadWorksLane() != lastLane && works->RoadWorksLane() >= 0) ++stretches;
        lastLane = works->RoadWorksLane();
        if (works->Running()) {
            ASSERT_GE(lastLane, 0);
            ASSERT_LT(lastLane, game::SpawnManager::LaneCount());
            EXPECT_FALSE(spawner->LaneIsFree(lastLane)) << "the works' lane is closed to new traffic";
            lanes.insert(lastLane);
        }
        // Obstacles appear 200 ahead of the player in the works' lane.
        for (; seen < spawner->opponents.size(); ++seen) {
            engine::GameObject* o = spawner->opponents[seen].get();
            const PoolObjectType t = o->GetComponent<game::SpawnableObjectType>()->type;
            if (lastLane >= 0) {
                EXPECT_FLOAT_EQ(o->transform()->Position().x, game::SpawnManager::LaneX(lastLane));
            }
            perStretch[works->stretches].push_back({t, o->transform()->Position().z});
        }
    }
    EXPECT_GE(stretches, 8) << "100-180 long each, without gaps, over 2000";
    ASSERT_FALSE(perStretch.empty());
    for (const auto& [index, obstacles] : perStretch) {
        // The drive can end in the middle of a stretch, so groups too short to show both coins and
        // a blocker are skipped.
        if (obstacles.size() < 3) continue;
        EXPECT_EQ(obstacles[0].first, PoolObjectType::BonusCoinSpecial);
        EXPECT_EQ(obstacles[1].first, PoolObjectType::BonusCoinSpecial);
        for (size_t i = 2; i < obstacles.size(); ++i)
            EXPECT_EQ(obstacles[i].first, PoolObjectType::RoadBlocker);
        // The player moves 2 per frame, so an obstacle can appear up to one step off its 14.
        for (size_t i = 1; i < obstacles.size(); ++i)
            EXPECT_NEAR(obstacles[i].second - obstacles[i - 1].second, 14, 2.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(Worlds, RoadWorksTest, ::testing::Values(0, 1, 3), [](const auto& info) {
    return std::string(Worlds()[static_cast<size_t>(info.param)].name);
});

TEST_F(RoadTest, NoRoadWorksOutsideARaceOrInAWorldWithout) {
    BuildPools(4);
    UseWorld(1);
    MakeSpawner();
    Frames(1);
    auto* works = spawner->GetComponent<game::TrackObstaclesManager>();
    works->RaceStarted();
    // Works are started in a world that has them, so only the race state can hold them back here.
    race.state = game::GameplayStates::Offgame;
    for (float z = 1; z < 300; z += 5) {
        PlacePlayer(z);
        Frames(1);
    }
    EXPECT_EQ(works->stretches, 0);
    race.state = game::GameplayStates::Racing;
    UseWorld(4);  // five lanes, no road works
    works->RaceStarted();
    for (float z = 300; z < 600; z += 5) {
        PlacePlayer(z);
        Frames(1);
    }
    EXPECT_EQ(works->stretches, 0);
    EXPECT_EQ(works->RoadWorksLane(), -1);
}

}  // namespace
}  // namespace roadtest
