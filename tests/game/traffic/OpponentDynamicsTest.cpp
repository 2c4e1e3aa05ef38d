#include "game/traffic/OpponentDynamics.h"

#include <cmath>

#include "TrafficFixture.h"
#include "engine/physics/Rigidbody.h"
#include "game/traffic/TrafficLanes.h"

namespace traffictest {
namespace {

class OpponentDynamicsTest : public TrafficTest {};

// Cars hold their lane and drive at their own top speed: with the road in every lane of a one-way
// world, against it in the oncoming lanes (3 and up) of a two-way world.
TEST_F(OpponentDynamicsTest, CarsDriveTheirLaneWithOrAgainstTheRoad) {
    struct Case {
        TrafficDirection direction;
        int lanes, lane;
        float speedKmh;  // signed: negative against the road
    };
    const Case cases[] = {
        {TrafficDirection::OneWay, 5, 0, 150},  {TrafficDirection::OneWay, 5, 4, 150},
        {TrafficDirection::TwoWay, 5, 2, 150},  {TrafficDirection::TwoWay, 5, 3, -120},
        {TrafficDirection::TwoWay, 4, 3, -120}, {TrafficDirection::OneWay, 3, 2, 150},
    };
    for (const Case& c : cases) {
        SetUp();
        MakeWorld({c.lanes, c.direction});
        OpponentDynamics* car = Car(c.lane, 100);
        // Pulled off its lane: the sideways forces bring it back.
        car->transform()->SetPosition(Vec3(OpponentDynamics::LaneX(c.lane) + 1.5f, 0, 100));
        Frames(150);
        const Vec3 v = car->Rb()->Velocity();
        EXPECT_NEAR(car->transform()->Position().x, OpponentDynamics::LaneX(c.lane), 0.3f)
            << "lane " << c.lane;
        EXPECT_NEAR(Kmh(v.z), c.speedKmh, 6.0f) << "lane " << c.lane << " of " << c.lanes;
        EXPECT_GT(car->transform()->Forward().z * c.speedKmh, 0) << "faces the way it drives";
        TearDown();
    }
    SetUp();
}

// A lane set from outside (the spawner, the police, a push) never leaves the world.
TEST_F(OpponentDynamicsTest, CurrentLaneIsClampedToTheWorld) {
    for (int lanes : {3, 4, 5}) {
        SetUp();
        MakeWorld({lanes, TrafficDirection::OneWay});
        OpponentDynamics* car = Car(0, 50);
        car->SetCurrentLane(9);
        EXPECT_EQ(car->CurrentLane(), lanes - 1);
        car->SetCurrentLane(-3);
        EXPECT_EQ(car->CurrentLane(), 0);
        TearDown();
    }
    SetUp();
}

// The horn moves a car out of lane 0 into lane 1; a lane road works close is avoided; in every world
// size a forced road-works change ends in another lane of the world.
TEST_F(OpponentDynamicsTest, HornAndRoadWorksMoveCarsToAnotherLaneOfTheWorld) {
    for (int lanes : {3, 4, 5}) {
        SetUp();
        MakeWorld({lanes, TrafficDirection::OneWay});
        OpponentDynamics* first = Car(0, 40);
        OpponentDynamics* last = Car(lanes - 1, 80);
        Player(Vec3(0, 0, -200), Vec3());
        Frames(2);
        engine::SendMessage(first->gameObject(), game::msg::OnChangeLaneDipper);
        EXPECT_EQ(first->CurrentLane(), 1);
        engine::SendMessage(last->gameObject(), game::msg::ChangeLaneForRoadWorks);
        Frames(200);
        EXPECT_NE(last->CurrentLane(), lanes - 1) << lanes << " lanes";
        EXPECT_TRUE(game::lanes::InRange(last->CurrentLane(), lanes));
        EXPECT_NEAR(first->transform()->Position().x, OpponentDynamics::LaneX(1), 0.5f);
        EXPECT_NEAR(last->transform()->Position().x, OpponentDynamics::LaneX(last->CurrentLane()), 0.5f);
        TearDown();
    }
    SetUp();
}

// A car that chooses a planned lane change tells the level, and every car whose target is not yet
// chosen drops its own plan.
TEST_F(OpponentDynamicsTest, OnlyOneCarChangesLaneAtATime) {
    MakeWorld({5, TrafficDirection::OneWay});
    Player(Vec3(0, 0, 0), Vec3());
    std::vector<OpponentDynamics*> cars;
    // Seeds chosen so that several of the placed cars plan a change.
    for (int i = 0; i < 30; ++i) {
        auto* c = Car(i % 5, 400 + 30.0f * i);
        c->transform()->SetParent(level->transform(), true);
        cars.push_back(c);
    }
    Frames(1);
    int planned = 0;
    for (auto* c : cars) planned += c->LaneChangePlanned() ? 1 : 0;
    ASSERT_GE(planned, 2) << "the seed must give at least two plans";
    // Bring one planning car within its change distance: it chooses, the others cancel.
    OpponentDynamics* chooser = nullptr;
    for (auto* c : cars)
        if (c->LaneChangePlanned()) {
            chooser = c;
            break;
        }
    engine::GameObject::FindWithTag(game::tags::Player)
        ->transform()
        ->SetPosition(Vec3(0, 0, chooser->transform()->Position().z - 60));
    Frames(1);
    int stillPlanned = 0;
    for (auto* c : cars)
        if (c != chooser && c->LaneChangePlanned() && c->FinalTargetLane() == -1) ++stillPlanned;
    EXPECT_EQ(stillPlanned, 0);
}

}  // namespace
}  // namespace traffictest
