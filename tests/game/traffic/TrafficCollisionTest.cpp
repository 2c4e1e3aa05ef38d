// What the player's car does to traffic when it hits it, with the real physics step.
#include <cmath>

#include "TrafficFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/messages/CarMessages.h"
#include "game/progression/MissionMan.h"

namespace traffictest {
namespace {

class TrafficCollisionTest : public TrafficTest {};

// Each way the player meets a car: what becomes of the car and what it pays.
TEST_F(TrafficCollisionTest, EachHitByThePlayer) {
    enum class Hit { FromBehind, HeadOnOncoming, SideInMiddleLane, SideInFirstLane, SideInLastLane, Nitro };
    struct Case {
        const char* name;
        Hit hit;
        bool wrecked;
        int coins;
    };
    const Case cases[] = {
        {"from behind knocks it aside", Hit::FromBehind, false, 0},
        {"head-on with an oncoming car wrecks it", Hit::HeadOnOncoming, true, 1},
        {"side-on in a middle lane pushes it over", Hit::SideInMiddleLane, false, 0},
        {"side-on in the first lane wrecks it", Hit::SideInFirstLane, true, 1},
        {"side-on in the last lane wrecks it", Hit::SideInLastLane, true, 1},
        {"through it with the nitro wrecks it", Hit::Nitro, true, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        const bool twoWay = c.hit == Hit::HeadOnOncoming;
        MakeWorld({5, twoWay ? TrafficDirection::TwoWay : TrafficDirection::OneWay});
        int lane = 2;
        if (c.hit == Hit::HeadOnOncoming) lane = 3;
        if (c.hit == Hit::SideInFirstLane) lane = 0;
        if (c.hit == Hit::SideInLastLane) lane = 4;
        OpponentDynamics* car = Car(lane, 60);
        const float laneX = OpponentDynamics::LaneX(lane);
        engine::GameObject* player = nullptr;
        switch (c.hit) {
            case Hit::FromBehind:
            case Hit::Nitro:
                player = Player(Vec3(laneX, 0, 30), Vec3(0, 0, 70), c.hit == Hit::Nitro);
                break;
            case Hit::HeadOnOncoming:
                player = Player(Vec3(laneX, 0, 20), Vec3(0, 0, 40));
                break;
            case Hit::SideInMiddleLane:
            case Hit::SideInFirstLane:
            case Hit::SideInLastLane: {
                // Alongside the car, closing in from the road's middle at its speed.
                const float side = lane == 4 ? -1.0f : 1.0f;
                const float carSpeed = 150.0f / 3.6f;
                player = Player(Vec3(laneX - side * 2.6f, 0, 60 + carSpeed * 0.02f),
                                Vec3(side * 8.0f, 0, carSpeed));
                break;
            }
        }
        (void)player;
        Frames(60);
        EXPECT_EQ(car->IsExploded(), c.wrecked) << c.name;
        EXPECT_EQ(pages.coins, c.coins) << c.name;
        if (c.hit == Hit::SideInMiddleLane) {
            EXPECT_EQ(car->CurrentLane(), 3) << c.name;
        }
        if (c.hit == Hit::FromBehind) {
            EXPECT_EQ(car->CurrentLane(), 2) << c.name;
            EXPECT_GT(car->BackCollisionTime(), 0) << c.name;
        }
        TearDown();
    }
    SetUp();
}

// The player's bumps count for the race's mission: a hit from behind for "Bump on Traffic", a side
// hit for "Move Away Traffic".
TEST_F(TrafficCollisionTest, BumpsCountForTheMission) {
    struct Case {
        game::MissionType mission;
        bool side;
    };
    for (const Case& c :
         {Case{game::MissionType::BumpOnTraffic, false}, Case{game::MissionType::MoveAwayTraffic, true}}) {
        SetUp();
        MakeWorld({5, TrafficDirection::OneWay});
        auto* missions = engine::GameObject::Create("Missions")->AddComponent<game::MissionMan>();
        int index = -1;
        for (size_t i = 0; i < missions->missions.size(); ++i)
            if (missions->missions[i].type == c.mission) index = static_cast<int>(i);
        ASSERT_TRUE(missions->SelectMission(index));
        OpponentDynamics* car = Car(2, 60);
        const float x = OpponentDynamics::LaneX(2);
        const float carSpeed = 150.0f / 3.6f;
        if (c.side)
            Player(Vec3(x - 2.6f, 0, 60 + carSpeed * 0.02f), Vec3(8, 0, carSpeed));
        else
            Player(Vec3(x, 0, 30), Vec3(0, 0, 70));
        Frames(60);
        EXPECT_EQ(missions->MissionProgress(), 1) << game::MissionTypeName(c.mission);
        EXPECT_FALSE(car->IsExploded());
        TearDown();
    }
    SetUp();
}

// A hit with the shield up destroys the car, pays its coins once, and uses the shield up.
TEST_F(TrafficCollisionTest, ShieldHitDestroysTheCarAndEndsTheShield) {
    MakeWorld({5, TrafficDirection::OneWay});
    OpponentDynamics* car = Car(2, 60);
    engine::GameObject* player = Player(Vec3(OpponentDynamics::LaneX(2), 0, 0), Vec3());
    Frames(1);
    engine::SendMessage(car->gameObject(), game::msg::OnPlayerWithShieldCollison,
                        static_cast<engine::Object*>(player->GetComponent<engine::BoxCollider>()));
    EXPECT_TRUE(car->IsExploded());
    EXPECT_EQ(pages.coins, 1);
    ASSERT_EQ(player->GetComponent<ShieldLog>()->requests.size(), 1u);
    EXPECT_FALSE(player->GetComponent<ShieldLog>()->requests[0]);
    // The wreck ignores any later contact.
    engine::SendMessage(car->gameObject(), game::msg::OnPlayerWithShieldCollison,
                        static_cast<engine::Object*>(player->GetComponent<engine::BoxCollider>()));
    EXPECT_EQ(pages.coins, 1);
}

// A police car wrecks any traffic car it touches; traffic touching a police car side-on sends it back
// to the lane it came from.
TEST_F(TrafficCollisionTest, PoliceWrecksTrafficItTouches) {
    MakeWorld({5, TrafficDirection::OneWay});
    Player(Vec3(0, 0, -300), Vec3());
    // Traffic catches up with a slow police car in its lane.
    OpponentDynamics* traffic = Car(2, 20);
    OpponentDynamics* police = Car(2, 60, true);
    police->SetupPoliceParameters(5, 50);
    Frames(150);
    EXPECT_TRUE(traffic->IsExploded());
    EXPECT_FALSE(police->IsExploded());
    EXPECT_EQ(pages.coins, 0) << "the player did nothing";
}

// At nitro speed (500 km/h) the player's car does not pass through a car without meeting it.
TEST_F(TrafficCollisionTest, NoTunnellingAtNitroSpeed) {
    MakeWorld({5, TrafficDirection::OneWay});
    OpponentDynamics* car = Car(2, 200);
    car->SetupPoliceParameters(5, 150);
    engine::GameObject* player = Player(Vec3(OpponentDynamics::LaneX(2), 0, 0), Vec3(0, 0, 500.0f / 3.6f));
    bool passedThrough = false;
    for (int i = 0; i < 120 && !car->IsExploded(); ++i) {
        Frames(1);
        if (player->transform()->Position().z > car->transform()->Position().z + 4.5f &&
            std::fabs(player->transform()->Position().x - car->transform()->Position().x) < 1.0f)
            passedThrough = true;
    }
    EXPECT_FALSE(passedThrough);
    EXPECT_TRUE(car->BackCollisionTime() > 0 || car->IsExploded());
}

}  // namespace
}  // namespace traffictest
