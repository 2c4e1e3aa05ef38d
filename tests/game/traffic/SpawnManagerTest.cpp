/*
 * Drives the spawner through a race in a headless world and checks what it places, where, and when
 * it takes things back. Tests either call its placing methods directly, or give it a schedule and
 * move the player, since due points and spacing are measured by distance along the road. Lanes
 * close for a time through the timers in freeLanes, and every placed object is both listed in
 * opponents and marked as used in the pool, so many tests check the two together. Most tests begin
 * with Started, because nothing is scheduled onto the road before the race starts.
 */
#include <algorithm>
#include <set>

#include "RoadFixture.h"
#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/RoadMessages.h"

namespace roadtest {
namespace {

using game::SpawnableObjectClass;
using game::SpawnManager;

class SpawnManagerTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        BuildPools(4);
    }
    // A spawner started as a race starts it.
    SpawnManager* Started(std::vector<SpawnableObjectClass> entries = {}) {
        MakeSpawner(std::move(entries));
        Frames(1);
        spawner->OnStartGame();
        return spawner;
    }
    static float Z(engine::GameObject* o) { return o->transform()->Position().z; }
    // Finds the lane by comparing x with each lane centre. An object that stands between lanes
    // gives -1, so a badly placed one shows up as a wrong lane.
    static int LaneOf(engine::GameObject* o) {
        const float x = o->transform()->Position().x;
        for (int l = 0; l < SpawnManager::LaneCount(); ++l)
            if (std::abs(SpawnManager::LaneX(l) - x) < 0.01f) return l;
        return -1;
    }
};

TEST_F(SpawnManagerTest, TheFirstTrafficOfARaceIsFourCars72ApartFrom200Ahead) {
    Started();
    PlacePlayer(10);
    // With the player at 10 the first car stands at 10 + 200 = 210, and the others at 282, 354 and
    // 426.
    spawner->SpawnTrafficRandomly(0, 4, 72);
    std::vector<engine::GameObject*> cars = Placed(PoolObjectType::TrafficVehicle);
    ASSERT_EQ(cars.size(), 4u);
    for (size_t i = 0; i < cars.size(); ++i) {
        EXPECT_FLOAT_EQ(Z(cars[i]), 210 + 72.0f * static_cast<float>(i));
        auto* car = cars[i]->GetComponent<TestCar>();
        // OnReset puts a test car on its lane centre, so it has to arrive exactly once per
        // placement.
        EXPECT_EQ(car->resets, 1);
        EXPECT_GE(car->lane, 0);
        EXPECT_LE(car->lane, SpawnManager::LaneCount() - 2) << "the last lane is never chosen";
    }
    EXPECT_EQ(spawner->stats.trafficSpawned, 4);
}

TEST_F(SpawnManagerTest, ACoinRowIsFiveCoins5ApartFrom205AheadInOneLaneWhichThenStaysClosed) {
    Started();
    PlacePlayer(100);
    SpawnableObjectClass coins(PoolObjectType::BonusCoin, 1, 0, 0, 0, 0);
    // Five objects, 5 apart; -1 leaves the lane to the spawner. The row starts one spacing beyond
    // the usual 200, at 100 + 200 + 5 = 305, and ends at 325.
    spawner->SpawnObject(coins, 5, 5, -1, engine::Vec3::Zero());
    std::vector<engine::GameObject*> row = Placed(PoolObjectType::BonusCoin);
    // Special coins are a kind of their own in the pool, so the two lists are joined and sorted by
    // z to get the row back in road order.
    const std::vector<engine::GameObject*> special = Placed(PoolObjectType::BonusCoinSpecial);
    row.insert(row.end(), special.begin(), special.end());
    ASSERT_EQ(row.size(), 5u);
    std::sort(row.begin(), row.end(), [](auto* a, auto* b) { return Z(a) < Z(b); });
    std::set<int> lanes;
    for (size_t i = 0; i < row.size(); ++i) {
        EXPECT_FLOAT_EQ(Z(row[i]), 305 + 5.0f * static_cast<float>(i));
        lanes.insert(LaneOf(row[i]));
    }
    ASSERT_EQ(lanes.size(), 1u);
    const int lane = *lanes.begin();
    EXPECT_LE(special.size(), 1u) << "in a one-way world only the last coin can be special";
    // The lane's entry holds the seconds it stays closed, and drops below zero once it is open
    // again.
    EXPECT_FLOAT_EQ(spawner->freeLanes[static_cast<size_t>(lane)], 2);
    // Closed for 2 s: no new object goes there meanwhile.
    for (int i = 0; i < 50; ++i) EXPECT_NE(spawner->ChooseFreeLane(false), lane);
    Frames(105);
    EXPECT_LT(spawner->freeLanes[static_cast<size_t>(lane)], 0);
}

TEST_F(SpawnManagerTest, ACoinRowInAnOncomingLaneIsAllSpecial) {
    UseWorld(1);  // two-way, four lanes: lane 3 carries oncoming traffic
    Started();
    SpawnableObjectClass coins(PoolObjectType::BonusCoin, 1, 0, 0, 0, 0);
    // The lane is given outright because the spawner would never pick it: its own choice stops at
    // lane 2 of these four.
    spawner->SpawnObject(coins, 5, 5, 3, engine::Vec3::Zero());
    EXPECT_EQ(Placed(PoolObjectType::BonusCoinSpecial).size(), 5u);
    EXPECT_TRUE(Placed(PoolObjectType::BonusCoin).empty());
}

// Runs the same checks once for each entry of Worlds(), with the index as the parameter.
class LaneRangeTest : public SpawnManagerTest, public ::testing::WithParamInterface<int> {};

TEST_P(LaneRangeTest, NewTrafficAndPoliceStayInsideTheWorldsOpenLanes) {
    const WorldCase w = Worlds()[static_cast<size_t>(GetParam())];
    UseWorld(GetParam());
    Started();
    ASSERT_EQ(SpawnManager::LaneCount(), w.lanes);
    // The player stands in lane 1, the lane the police draws below must avoid.
    PlacePlayer(0, SpawnManager::LaneX(1));
    std::set<int> seen;
    // Lanes are drawn at random, so many draws are needed to make a rare bad one show. Odd draws
    // ask for police and even ones for traffic.
    for (int i = 0; i < 300; ++i) {
        const bool police = i % 2 == 1;
        const int lane = spawner->ChooseFreeLane(police);
        ASSERT_GE(lane, 0);
        ASSERT_LE(lane, w.lanes - 2) << "the last lane is kept free";
        ASSERT_FALSE(w.blocked[static_cast<size_t>(lane)]) << "a lane the world closes";
        if (police) {
            ASSERT_NE(lane, 1) << "police never in the player's lane";
        }
        seen.insert(lane);
    }
    for (int lane = -2; lane < 0; ++lane) EXPECT_FALSE(spawner->LaneIsFree(lane));
    EXPECT_FALSE(spawner->LaneIsFree(w.lanes)) << "a lane past the world's edge is never free";
    // The road works' lane stays inside the world and off its closed lanes.
    auto* works = spawner->GetComponent<game::TrackObstaclesManager>();
    // The works' lane has a wider range than traffic: the last lane is allowed here, and only the
    // world's closed lanes are ruled out.
    for (int i = 0; i < 200; ++i) {
        const int lane = works->DrawRoadWorksLane();
        ASSERT_GE(lane, 0);
        ASSERT_LT(lane, w.lanes);
        ASSERT_FALSE(w.blocked[static_cast<size_t>(lane)]);
    }
    // With three lanes the highest choice is 3 - 2 = 1. Traffic can take 0 or 1 and police only 0,
    // so the draws together must have seen just these two.
    if (w.lanes == 3) {
        EXPECT_EQ(seen, (std::set<int>{0, 1}));
    }
}

INSTANTIATE_TEST_SUITE_P(Worlds, LaneRangeTest, ::testing::Range(0, 5), [](const auto& info) {
    return std::string(Worlds()[static_cast<size_t>(info.param)].name);
});

TEST_F(SpawnManagerTest, WithEveryLaneClosedForAMomentASpawnIsGivenUpInsteadOfHanging) {
    Started();
    // Ten seconds on every lane leaves the chooser no candidate, and it must answer -1 rather than
    // go on drawing.
    spawner->freeLanes.fill(10);
    EXPECT_EQ(spawner->ChooseFreeLane(false), -1);
    SpawnableObjectClass car(PoolObjectType::TrafficVehicle, 0, 0, 0, 0, 0);
    EXPECT_EQ(spawner->SpawnObject(car, 1, 0, -1, engine::Vec3::Zero()), nullptr);
    EXPECT_TRUE(spawner->opponents.empty());
    // Only the failed SpawnObject counts as given up; the direct question to ChooseFreeLane before
    // it does not.
    EXPECT_EQ(spawner->stats.spawnsGivenUp, 1);
    EXPECT_EQ(pool->UsedCount(PoolObjectType::TrafficVehicle), 0) << "nothing taken from the pool for it";

    // A gate spans the road: it is placed whatever the lanes.
    SpawnableObjectClass gate(PoolObjectType::Checkpoint, 0, 0, 0, 0, 0);
    spawner->SpawnObject(gate, 1, 0, -1, engine::Vec3::Zero());
    EXPECT_EQ(Placed(PoolObjectType::Checkpoint).size(), 1u);

    // Three lanes: the only candidates are 0 and 1; with 0 closed and the player in 1 police find none.
    UseWorld(0);
    // A negative timer means open, so this reopens all lanes before lane 0 alone is closed.
    spawner->freeLanes.fill(-1);
    spawner->freeLanes[0] = 5;
    PlacePlayer(0, SpawnManager::LaneX(1));
    EXPECT_EQ(spawner->ChooseFreeLane(true), -1);
    // Traffic may use the player's own lane, so the same road that has no place for police still
    // has lane 1 for a car.
    EXPECT_EQ(spawner->ChooseFreeLane(false), 1);
}

TEST_F(SpawnManagerTest, AKindWithoutAPoolIsReportedOnceAndNothingIsPlaced) {
    Started();
    // The capture starts after the set-up, so the count covers just the two attempts below.
    engine::LogCapture log;
    SpawnableObjectClass crack(PoolObjectType::TankCrack, 0, 0, 0, 0, 0);
    EXPECT_EQ(spawner->SpawnObject(crack, 1, 0, -1, engine::Vec3::Zero()), nullptr);
    EXPECT_EQ(spawner->SpawnObject(crack, 1, 0, -1, engine::Vec3::Zero()), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("there is no pool for TankCrack"));
    EXPECT_TRUE(spawner->opponents.empty());
}

TEST_F(SpawnManagerTest, TheFirstStepOnlySchedulesThenKindsComeDueAtTheirGaps) {
    // All four gaps are equal, which leaves the random draw no room and makes the due points
    // exact.
    SpawnableObjectClass traffic(PoolObjectType::TrafficVehicle, 0, 60, 60, 60, 60);
    SpawnableObjectClass gate(PoolObjectType::Checkpoint, 0, 0, 0, 0, 0);
    Started({traffic, gate});
    spawner->RaceStarted();
    PlacePlayer(100);
    Frames(1);
    EXPECT_TRUE(spawner->opponents.empty()) << "nothing is placed at its first schedule";
    EXPECT_FLOAT_EQ(spawner->objectsToSpawn[0].newObjectDistance, 59);
    // The checkpoint is due 200 before its place: 1500 on from the player at 100 is 1600, so it
    // falls due at 1400.
    EXPECT_FLOAT_EQ(spawner->NextCheckpointPosition(), 100 + 1500 - 200);
    PlacePlayer(120);
    Frames(1);
    EXPECT_EQ(Placed(PoolObjectType::TrafficVehicle).size(), 1u);
    // The next due point is one gap after the previous one, 59 + 60 = 119, and not one gap after
    // the player at 120. Overshooting a due point therefore does not stretch the schedule.
    EXPECT_FLOAT_EQ(spawner->objectsToSpawn[0].newObjectDistance, 119);
    // The gate comes 200 ahead of where it fell due, whatever the spacing gate says.
    PlacePlayer(1401);
    Frames(1);
    ASSERT_EQ(Placed(PoolObjectType::Checkpoint).size(), 1u);
    EXPECT_FLOAT_EQ(Z(Placed(PoolObjectType::Checkpoint)[0]), 1601);
    // The gate stands 200 ahead of the player at 1401, but the next one is counted from the due
    // point: 1400 + 1500 = 2900. The overshoot of 1 does not add up over a race.
    EXPECT_FLOAT_EQ(spawner->NextCheckpointPosition(), 2900);
}

TEST_F(SpawnManagerTest, EqualPrioritiesGoToTheEarlierEntryAndTheSpacingGateHoldsTheRest) {
    SpawnableObjectClass coins(PoolObjectType::BonusCoin, 1, 0, 0, 0, 0);
    SpawnableObjectClass shield(PoolObjectType::BonusShield, 1, 0, 0, 0, 0);
    Started({coins, shield});
    // Giving both entries the same gap makes them fall due in the same step, so the order of the
    // entries has to settle it.
    for (auto& e : spawner->objectsToSpawn) e.endMinSpawnDistance = 10;
    PlacePlayer(100);
    Frames(1);  // schedules both at 109
    PlacePlayer(110);
    Frames(1);
    EXPECT_EQ(spawner->opponents.size(), 5u) << "the coin row wins the tie";
    EXPECT_TRUE(Placed(PoolObjectType::BonusShield).empty());
    // The due points moved from 109 to 119, so 121 is past them, but 121 - 110 = 11 is short of
    // the 15 that the spacing gate asks for.
    PlacePlayer(121);  // both due again, but only 11 driven since the last spawn
    Frames(1);
    EXPECT_EQ(spawner->opponents.size(), 5u);
}

// A kind that must come (the fuel can, due only every few kilometres) is not lost to a step in which
// the spacing gate is shut: it waits for the gate's next opening, and it beats the kinds due with it.
TEST_F(SpawnManagerTest, AKindThatMustComeWaitsForTheSpacingGateInsteadOfBeingDropped) {
    SpawnableObjectClass coins(PoolObjectType::BonusCoin, 1, 0, 0, 0, 0);
    SpawnableObjectClass shield(PoolObjectType::BonusShield, 1, 0, 0, 0, 0);
    // This flag is the only difference from the tie above, where the coin row, listed first, won.
    shield.alwaysSpawn = true;
    Started({coins, shield});
    for (auto& e : spawner->objectsToSpawn) e.endMinSpawnDistance = 10;
    PlacePlayer(100);
    Frames(1);  // schedules both at 109
    PlacePlayer(110);
    Frames(1);
    EXPECT_EQ(Placed(PoolObjectType::BonusShield).size(), 1u) << "it outranks the coin row due with it";
    EXPECT_TRUE(Placed(PoolObjectType::BonusCoin).empty());
    PlacePlayer(121);  // both due again, only 11 driven since the last spawn
    Frames(1);
    EXPECT_EQ(Placed(PoolObjectType::BonusShield).size(), 1u);
    PlacePlayer(124);  // not due, gate still shut
    Frames(1);
    EXPECT_EQ(Placed(PoolObjectType::BonusShield).size(), 1u);
    // 126 - 110 = 16 passes the gate's 15, while at 124 it was only 14. The coin row that also
    // fell due at 121 was not held, so it does not come now.
    PlacePlayer(126);  // the gate opens before the next schedule at 129: the held shield comes now
    Frames(1);
    EXPECT_EQ(Placed(PoolObjectType::BonusShield).size(), 2u);
    EXPECT_TRUE(Placed(PoolObjectType::BonusCoin).empty());
}

TEST_F(SpawnManagerTest, ObjectsBehindThePlayerGoBackToTheirPoolsIncludingTheLastOne) {
    Started();
    PlacePlayer(0);
    SpawnableObjectClass shield(PoolObjectType::BonusShield, 0, 0, 0, 0, 0);
    spawner->SpawnObject(shield, 1, 0, -1, engine::Vec3::Zero());
    ASSERT_EQ(spawner->opponents.size(), 1u);
    // The pointer is taken while the entry exists, because the list is empty by the time the
    // object is checked. The object itself lives on, inactive, in its pool.
    engine::GameObject* s = spawner->opponents[0].get();
    PlacePlayer(Z(s) + 20);
    // Several frames run so that the clean-up has had its turn before the list is judged.
    Frames(10);
    EXPECT_EQ(spawner->opponents.size(), 1u) << "20 behind is not far enough";
    PlacePlayer(Z(s) + 31);
    Frames(10);
    EXPECT_TRUE(spawner->opponents.empty()) << "the only entry of the list is examined too";
    EXPECT_FALSE(s->ActiveSelf());
    EXPECT_EQ(pool->UsedCount(PoolObjectType::BonusShield), 0);
}

TEST_F(SpawnManagerTest, ACollectedPickupThatComesBackAsANewOneIsNotTakenAwayByItsOldEntry) {
    Started();
    PlacePlayer(0);
    SpawnableObjectClass shield(PoolObjectType::BonusShield, 0, 0, 0, 0, 0);
    spawner->SpawnObject(shield, 1, 0, -1, engine::Vec3::Zero());
    engine::GameObject* first = spawner->opponents[0].get();
    // Giving the copy back to the pool directly, as a pickup does, bypasses the spawner's own
    // clean-up of its list.
    pool->NotifyDestroyingParent(first, PoolObjectType::BonusShield);  // collected
    // The pool has four shields; keep asking until that copy is handed out again.
    for (int i = 0; i < 4 && !pool->IsInUse(first, PoolObjectType::BonusShield); ++i)
        spawner->SpawnObject(shield, 1, 0, -1, engine::Vec3::Zero());
    ASSERT_TRUE(pool->IsInUse(first, PoolObjectType::BonusShield));
    // One entry and not two: a leftover entry from the first placement would refer to the same
    // object as the new one, and clearing it would take the new pickup off the road.
    EXPECT_EQ(std::count_if(spawner->opponents.begin(), spawner->opponents.end(),
                            [&](const auto& o) { return o.get() == first; }),
              1);
    Frames(30);
    EXPECT_TRUE(first->ActiveSelf()) << "200 ahead: still on the road";
}

TEST_F(SpawnManagerTest, AReviveKeepsGatesBlockersAndPickupsAndTakesTheRestAway) {
    Started();
    spawner->SpawnTrafficRandomly(0, 2, 72);
    spawner->SpawnObject(SpawnableObjectClass(PoolObjectType::BonusMagnet, 0, 0, 0, 0, 0), 1, 0, -1, {});
    spawner->SpawnObject(SpawnableObjectClass(PoolObjectType::Checkpoint, 0, 0, 0, 0, 0), 1, 0, -1, {});
    game::EnemyData police;
    police.type = PoolObjectType::Police;
    police.enterStyle = game::PoliceEnterStyle::FromBehind;
    police.quantity = 3;
    spawner->ActivatePolice(police);
    std::vector<engine::GameObject*> cops = Placed(PoolObjectType::Police);
    ASSERT_EQ(cops.size(), 3u);
    // Read before the revive, which moves this position on by 80.
    const float before = spawner->lastPositionSpawn;
    spawner->PlayerIsResurrected();
    EXPECT_FLOAT_EQ(spawner->lastPositionSpawn, before + 80);
    EXPECT_TRUE(Placed(PoolObjectType::TrafficVehicle).empty());
    EXPECT_TRUE(Placed(PoolObjectType::Police).empty());
    EXPECT_EQ(Placed(PoolObjectType::BonusMagnet).size(), 1u);
    EXPECT_EQ(Placed(PoolObjectType::Checkpoint).size(), 1u);
    // The cars are back in the pool but still exist, so the pointers collected before the revive
    // can be read.
    for (auto* c : cops) EXPECT_EQ(c->GetComponent<TestPolice>()->deactivations, 1) << "its wave is over";
}

TEST_F(SpawnManagerTest, PoliceWavesFromBehindTakeTurnsAndFromTheFrontComeAheadOfThePlayer) {
    Started();
    PlacePlayer(500, SpawnManager::LaneX(2));
    game::EnemyData wave{PoolObjectType::Police, game::PoliceEnterStyle::FromBehind, 3};
    spawner->ActivatePolice(wave);
    std::vector<engine::GameObject*> cops = Placed(PoolObjectType::Police);
    ASSERT_EQ(cops.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        auto* pol = cops[static_cast<size_t>(i)]->GetComponent<TestPolice>();
        // Turns run against the order of placing: the cars at 490, 450 and 410 get turns 2, 1 and
        // 0, so the rearmost goes first.
        EXPECT_EQ(pol->turn, 2 - i);
        EXPECT_FLOAT_EQ(Z(cops[static_cast<size_t>(i)]), 500 - 10 - 40.0f * static_cast<float>(i));
        EXPECT_NE(cops[static_cast<size_t>(i)]->GetComponent<TestCar>()->lane, 2)
            << "never the player's lane";
    }
    // The argument is the turn that has finished. The car with turn 1 is the middle one, cops[1],
    // and the others must stay quiet.
    spawner->ActivateNextPoliceCar(0);
    EXPECT_EQ(cops[1]->GetComponent<TestPolice>()->activations, 1) << "turn 1 follows turn 0";
    EXPECT_EQ(cops[0]->GetComponent<TestPolice>()->activations, 0);

    game::EnemyData single{PoolObjectType::Police, game::PoliceEnterStyle::FromFront, 1};
    spawner->ActivatePolice(single);
    // The first wave is still on the road, so the new car is the last in the list. From the front
    // it comes at 500 + 200.
    EXPECT_FLOAT_EQ(Z(Placed(PoolObjectType::Police).back()), 700);
    // Waves are counted, not cars: three cars and then one make 2.
    EXPECT_EQ(spawner->stats.policeWaves, 2);
}

TEST_F(SpawnManagerTest, ARoadBlockClosesItsLaneThenPlacesACarAcrossItFourSecondsLater) {
    Started();
    spawner->SpawnTrafficRandomly(0, 3, 72);
    spawner->ActivateBlockRoad(1);
    // The lane stays closed for 6 seconds, longer than the 4 until the blocking car arrives, so no
    // new traffic is put there in between.
    EXPECT_FLOAT_EQ(spawner->freeLanes[1], 6);
    // 150 frames stop short of the 4 seconds, and the 60 after them go past.
    Frames(150);
    EXPECT_TRUE(Placed(PoolObjectType::PoliceInterceptor).empty());
    Frames(60);
    ASSERT_EQ(Placed(PoolObjectType::PoliceInterceptor).size(), 1u);
    EXPECT_FLOAT_EQ(Placed(PoolObjectType::PoliceInterceptor)[0]->transform()->Position().x,
                    SpawnManager::LaneX(1));
    for (auto* car : Placed(PoolObjectType::TrafficVehicle)) {
        const auto* c = car->GetComponent<TestCar>();
        // Only cars in the blocked lane are warned. A test car counts the warning without changing
        // lane, so its lane still tells afterwards whether it should have been warned.
        EXPECT_EQ(c->roadWorkWarnings, c->lane == 1 ? 1 : 0);
    }
    engine::LogCapture log;
    // No world has a lane 7, so the call must be refused with a message rather than index past the
    // lanes.
    spawner->ActivateBlockRoad(7);
    EXPECT_TRUE(log.Contains("outside the world's"));
}

TEST_F(SpawnManagerTest, NoThingIsPlacedBeforeTheRaceOrAfterItEndsButThePoolGetsEverythingBack) {
    SpawnableObjectClass traffic(PoolObjectType::TrafficVehicle, 0, 30, 30, 30, 30);
    MakeSpawner({traffic});
    // Each step of 50 is longer than the gap of 30, so traffic would be due all along the way if
    // the race had begun.
    for (int i = 0; i < 20; ++i) {
        PlacePlayer(static_cast<float>(i) * 50);
        Frames(1);
    }
    EXPECT_TRUE(spawner->opponents.empty());
    spawner->OnStartGame();
    for (int i = 0; i < 20; ++i) {
        PlacePlayer(1000 + static_cast<float>(i) * 50);
        Frames(1);
    }
    EXPECT_FALSE(spawner->opponents.empty());
    spawner->OnGameover();
    EXPECT_TRUE(spawner->opponents.empty());
    // An empty list alone would not show that the cars were handed back, so the pool's count is
    // checked as well.
    EXPECT_EQ(pool->UsedCount(PoolObjectType::TrafficVehicle), 0);
}

TEST_F(SpawnManagerTest, CheckpointsMakeTrafficDenserWithinItsBoundsAndANewRaceStartsFromTheAuthoredGaps) {
    SpawnableObjectClass traffic(PoolObjectType::TrafficVehicle, 0, 80, 120, 60, 110);
    Started({traffic});
    spawner->RaceStarted();
    // Ten checkpoints are more than enough to reach the bounds, so the last calls show that the
    // values stop there.
    for (int i = 0; i < 10; ++i) spawner->OnChangeVehicleSpawnData();
    const auto d = spawner->objectsToSpawn[0].Distances();
    // The minimum gaps stop at 50 and the maximum gaps at 100, so 80, 120, 60, 110 end as 50, 100,
    // 50, 100.
    EXPECT_EQ(d, (std::array<float, 4>{50, 100, 50, 100})) << "down to the lower bounds, never below";
    spawner->OnStartGame();
    spawner->RaceStarted();
    EXPECT_EQ(spawner->objectsToSpawn[0].Distances(), (std::array<float, 4>{80, 120, 60, 110}));
}

TEST_F(SpawnManagerTest, DuringANitroTrafficComesAtEveryOpeningNitroPickupsGoAndFrozenKindsWait) {
    SpawnableObjectClass traffic(PoolObjectType::TrafficVehicle, 0, 80, 80, 80, 80);
    SpawnableObjectClass nitroPickup(PoolObjectType::BonusNitro, 1, 0, 0, 0, 0);
    SpawnableObjectClass magnet(PoolObjectType::BonusMagnet, 2, 0, 0, 0, 0);
    magnet.avoidSpecialEvents = true;
    Started({traffic, nitroPickup, magnet});
    spawner->RaceStarted();
    PlacePlayer(100);
    Frames(1);
    spawner->SpawnObject(spawner->objectsToSpawn[1], 1, 0, 0, {});  // a nitro pickup already on the road
    // Taken after the first schedule and before the nitro, as the value the frozen kind has to
    // keep.
    const float magnetDue = spawner->objectsToSpawn[2].newObjectDistance;

    race.nitro = true;
    spawner->SetNitroTrafficMultiplier(0.002f);
    float z = 100;
    // The drive covers 40 * 16 = 640. At the authored gap of 80 that would bring about 8 cars, so
    // 30 or more shows that the multiplier is at work.
    for (int i = 0; i < 40; ++i) {
        z += 16;  // just over the spacing gate's 15 each step
        PlacePlayer(z);
        Frames(1);
    }
    EXPECT_GE(spawner->stats.trafficSpawned, 30) << "a car whenever the spacing gate opens";
    EXPECT_TRUE(Placed(PoolObjectType::BonusNitro).empty()) << "the nitro pickup on the road was taken away";
    EXPECT_EQ(pool->UsedCount(PoolObjectType::BonusNitro), 0);
    EXPECT_FLOAT_EQ(spawner->objectsToSpawn[2].newObjectDistance, magnetDue)
        << "frozen while the nitro burns";

    // The booster's end moves the frozen kinds on by the distance driven meanwhile.
    spawner->SaveDistancesForSpecialCar(100);
    spawner->RestoreDistancesForSpecialCar(z);
    // The player went from 100 to 740, so the magnet's due point moves on by 640 and is as far
    // ahead as it was when the booster began.
    EXPECT_FLOAT_EQ(spawner->objectsToSpawn[2].newObjectDistance, magnetDue + (z - 100));
    EXPECT_FLOAT_EQ(spawner->objectsToSpawn[0].endMinSpawnDistance, 80) << "traffic is not an avoiding kind";
}

TEST_F(SpawnManagerTest, TheTanksShotDestroysTheCarOnItsLine) {
    Started();
    PlacePlayer(0, 0);
    spawner->SpawnObject(SpawnableObjectClass(PoolObjectType::TrafficVehicle, 0, 0, 0, 0, 0), 1, 0, 2, {});
    engine::GameObject* car = spawner->opponents[0].get();
    // Moved from its lane onto x = 0, in line with the muzzle. The frame that follows lets physics
    // take in the new place before the shot is cast.
    car->transform()->SetPosition({0, 0, 60});
    Frames(1);
    auto* muzzle = engine::GameObject::Create("Muzzle");
    muzzle->transform()->SetPosition({0, 0.3f, 3});
    // A value other than zero, so that the zero expected afterwards proves the call wrote to it.
    engine::Vec3 pos{1, 2, 3};
    EXPECT_TRUE(spawner->ShotNearestTrafficVehicle(muzzle->transform(), pos, 150));
    EXPECT_EQ(car->GetComponent<TestCar>()->destroyed, 1);
    EXPECT_EQ(pos, engine::Vec3::Zero());
    pos = {1, 2, 3};
    // The test car only counts its destruction and stays where it is, 57 from the muzzle. The
    // second shot therefore fails because of its reach of 40, not because the car is gone.
    EXPECT_FALSE(spawner->ShotNearestTrafficVehicle(muzzle->transform(), pos, 40)) << "out of reach";
    EXPECT_EQ(pos, engine::Vec3::Zero());
}

}  // namespace
}  // namespace roadtest
