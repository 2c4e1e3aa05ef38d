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
        TrafficDirection askUser = TrafficDirection::OneWay;
    };
    const Case cases[] = {
        {TrafficDirection::OneWay, 5, 0, 150},
        {TrafficDirection::OneWay, 5, 4, 150},
        {TrafficDirection::TwoWay, 5, 2, 150},
        {TrafficDirection::TwoWay, 5, 3, -120},
        {TrafficDirection::TwoWay, 4, 3, -120},
        {TrafficDirection::OneWay, 3, 2, 150},
        {TrafficDirection::AskUser, 4, 3, -120, TrafficDirection::TwoWay},
        {TrafficDirection::AskUser, 4, 3, 150, TrafficDirection::OneWay},
        {TrafficDirection::AvoidLaneCustom, 5, 4, 150},
    };
    for (const Case& c : cases) {
        SetUp();
        MakeWorld({c.lanes, c.direction, c.askUser});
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

// A new car's first planned change starts at once, wherever the player is. Later plans wait for the
// player to come within their distance; the car that then chooses tells the level, and every other
// car whose target is not chosen yet drops its plan.
TEST_F(OpponentDynamicsTest, OnlyOneCarChangesLaneAtATime) {
    MakeWorld({5, TrafficDirection::OneWay});
    engine::GameObject* player = Player(Vec3(0, 0, -2000), Vec3());
    std::vector<OpponentDynamics*> cars;
    for (int i = 0; i < 40; ++i) {
        auto* c = Car(i % 5, 400 + 40.0f * i);
        c->transform()->SetParent(level->transform(), true);
        cars.push_back(c);
    }
    Frames(1);
    int firstPlans = 0;
    for (auto* c : cars)
        if (c->LaneChangePlanned()) {
            ++firstPlans;
            EXPECT_NE(c->FinalTargetLane(), -1) << "a first plan does not wait for the player";
        }
    ASSERT_GT(firstPlans, 0);
    Frames(300);
    // Reused cars (as the pool does) plan again; keep reusing until two plans wait for the player.
    std::vector<OpponentDynamics*> waiting;
    for (int round = 0; round < 20 && waiting.size() < 2; ++round) {
        waiting.clear();
        for (auto* c : cars) engine::SendMessage(c->gameObject(), game::msg::OnReset);
        Frames(1);
        for (auto* c : cars)
            if (c->LaneChangePlanned() && c->FinalTargetLane() == -1) waiting.push_back(c);
        if (waiting.size() < 2) Frames(300);
    }
    ASSERT_GE(waiting.size(), 2u);
    player->transform()->SetPosition(Vec3(0, 0, waiting[0]->transform()->Position().z - 60));
    Frames(1);
    EXPECT_NE(waiting[0]->FinalTargetLane(), -1) << "the near car chose";
    int dropped = 0;
    for (size_t i = 1; i < waiting.size(); ++i) {
        if (waiting[i]->FinalTargetLane() == -1) {
            EXPECT_FALSE(waiting[i]->LaneChangePlanned()) << "plan dropped";
            ++dropped;
        }
    }
    EXPECT_GT(dropped, 0);
}

// Headlights are on only in the fifth world's tunnels.
TEST_F(OpponentDynamicsTest, TunnelLightsOnlyInTheFifthWorld) {
    for (int world : {0, 4}) {
        SetUp();
        MakeWorld({5, TrafficDirection::OneWay});
        auto setup = std::make_unique<game::GameSetup>(*game::GameSetup::Instance());
        while (setup->worldInfo.size() < 5) setup->worldInfo.push_back(setup->worldInfo[0]);
        game::GameSetup::SetInstance(std::move(setup));
        core->SetCurrentWorld(world);
        OpponentDynamics* car = Car(1, 50);
        auto* lamp = engine::GameObject::Create("Headlights");
        lamp->transform()->SetParent(car->transform(), false);
        car->tunnelLights.emplace_back(lamp);
        Frames(1);
        EXPECT_EQ(lamp->ActiveSelf(), world == 4) << "world " << world;
        TearDown();
    }
    SetUp();
}

}  // namespace
}  // namespace traffictest
