// The small road components: the road-works blocker, the tank gun, the tunnelling guard, the
// slow-motion queue and the second traffic source.
#include <cmath>

#include "TrafficFixture.h"
#include "engine/input/InputSubsystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/core/TimeManager.h"
#include "game/traffic/AvoideThings.h"
#include "game/traffic/ReckonTimeEffect.h"
#include "game/traffic/RevoltTraffic.h"
#include "game/traffic/RoadBlockActivity.h"
#include "game/traffic/TankOperation.h"

namespace traffictest {
namespace {

using game::RoadBlockActivity;

class RoadComponentsTest : public TrafficTest {
protected:
    engine::GameObject* Blocker(Vec3 pos, RoadBlockActivity::DamageLevel level) {
        auto* go = engine::GameObject::Create("Blocker");
        go->SetLayer(game::layers::Blocks);
        go->transform()->SetPosition(pos);
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->SetIsKinematic(true);
        rb->SetUseGravity(false);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize({3.2f, 1.4f, 0.8f});
        box->SetIsTrigger(true);
        go->AddComponent<RoadBlockActivity>()->damageLevel = level;
        return go;
    }
};

// A blocker takes the player's forward speed down by its damage level (a slow or reversing car keeps
// its speed), leaves the sideways speed alone, and leaves the road either way.
TEST_F(RoadComponentsTest, RoadBlockerSlowsThePlayerByItsDamageLevel) {
    struct Case {
        RoadBlockActivity::DamageLevel level;
        float speed, expected;
    };
    const Case cases[] = {
        {RoadBlockActivity::DamageLevel::Low, 50, 47.5f},
        {RoadBlockActivity::DamageLevel::Medium, 50, 45},
        {RoadBlockActivity::DamageLevel::High, 50, 42.5f},
        {static_cast<RoadBlockActivity::DamageLevel>(7), 50, 50},
        {RoadBlockActivity::DamageLevel::High, 4, 4},
        {RoadBlockActivity::DamageLevel::High, -3, -3},
    };
    for (const Case& c : cases) {
        SetUp();
        MakeWorld({5, TrafficDirection::OneWay});
        // Overlapping from the first step; the sideways speed of 2 must survive.
        engine::GameObject* player = Player(Vec3(0, 0, 0), Vec3(2, 0, c.speed));
        engine::GameObject* block = Blocker(Vec3(0, 0, 1), c.level);
        Frames(1);
        EXPECT_NEAR(player->GetComponent<engine::Rigidbody>()->Velocity().z, c.expected, 0.01f) << c.speed;
        EXPECT_NEAR(player->GetComponent<engine::Rigidbody>()->Velocity().x, 2, 0.01f);
        EXPECT_FALSE(block->ActiveSelf()) << "handed back after the hit";
        TearDown();
    }
    SetUp();
}

TEST_F(RoadComponentsTest, RoadBlockerStaysForTrafficAndLeavesOncePassed) {
    MakeWorld({5, TrafficDirection::OneWay});
    engine::GameObject* player = Player(Vec3(8, 0, 0), Vec3());
    engine::GameObject* block =
        Blocker(Vec3(OpponentDynamics::LaneX(2), 0, 30), RoadBlockActivity::DamageLevel::Low);
    OpponentDynamics* car = Car(2, 20);
    Frames(30);
    EXPECT_TRUE(block->ActiveSelf()) << "a traffic car is not the player";
    EXPECT_TRUE(car->IsExploded()) << "road works wreck a car that runs into them";
    EXPECT_EQ(pages.coins, 0) << "the player did not wreck it";
    player->transform()->SetPosition(Vec3(8, 0, 61));
    Frames(2);
    EXPECT_FALSE(block->ActiveSelf());
}

class TankTest : public TrafficTest {
protected:
    engine::GameObject* Tank() {
        auto* tank = Player(Vec3(0, 0, 0), Vec3());
        auto* muzzle = engine::GameObject::Create("Muzzle");
        muzzle->transform()->SetParent(tank->transform(), false);
        muzzle->transform()->SetLocalPosition({0, 1.5f, 3});
        engine::ConstructionScope scope;
        auto* gun = tank->AddComponent<game::TankOperation>();
        gun->tankSnout = muzzle;
        gun->FireShotDistance = 150;
        return tank;
    }
};

// A shot wrecks the first car on the gun's line and the blast shows on that car; with nothing on the
// line the blast is on the road at the end of the range straight ahead. A second press during a shot
// fires nothing.
TEST_F(TankTest, ShotWrecksTheCarOnItsLineOrExplodesAtTheEndOfTheRange) {
    MakeWorld({5, TrafficDirection::OneWay});
    engine::GameObject* tank = Tank();
    // Turned a little: a miss still explodes straight down the road.
    tank->transform()->SetRotation(engine::Quat::AngleAxis(20, Vec3::Up()));
    auto* gun = tank->GetComponent<game::TankOperation>();
    Frames(1);
    gun->FireTank();
    EXPECT_TRUE(gun->Firing());
    gun->FireTank();
    EXPECT_EQ(gun->ShotsFired(), 1);
    Frames(10);
    EXPECT_FALSE(gun->Firing());
    EXPECT_NEAR(gun->LastBlast().z, 150, 0.01f);
    EXPECT_NEAR(gun->LastBlast().x, 0, 0.01f);
}

TEST_F(TankTest, FKeyFiresAndTheMuzzleFlashGrowsForATenthOfASecond) {
    MakeWorld({5, TrafficDirection::OneWay});
    auto* input = engine->AddSubsystem(std::make_unique<engine::InputSubsystem>());
    auto* script = input->AddScript(std::make_unique<engine::ScriptedInput>());
    engine::GameObject* tank = Tank();
    auto* gun = tank->GetComponent<game::TankOperation>();
    Frames(1);
    EXPECT_FALSE(gun->tankSnout->ActiveSelf()) << "hidden until a shot";
    script->TapKey(engine::KeyCode::F, 2);
    Frames(2);
    EXPECT_EQ(gun->ShotsFired(), 1);
    EXPECT_TRUE(gun->tankSnout->ActiveSelf());
    Frames(2);
    EXPECT_GT(gun->SnoutScale(), 2.0f);
    Frames(10);
    EXPECT_FALSE(gun->tankSnout->ActiveSelf());
    EXPECT_EQ(gun->ShotsFired(), 1);
}

// The guard puts a body that jumped through a wall in one step back in front of it.
TEST_F(RoadComponentsTest, TunnellingGuardStopsABodyBeforeWhatItPassedThrough) {
    MakeWorld({5, TrafficDirection::OneWay});
    auto* wall = engine::GameObject::Create("Wall");
    wall->transform()->SetPosition({0, 0, 20});
    wall->AddComponent<engine::BoxCollider>()->SetSize({10, 4, 0.5f});
    auto* ball = engine::GameObject::Create("Ball");
    auto* rb = ball->AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);
    ball->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
    game::AvoideThings* guard = ball->AddComponent<game::AvoideThings>();
    EXPECT_NEAR(guard->MinimumExtent(), 0.5f, 1e-4f);
    Frames(2);
    // A move of 30 in one step, from in front of the wall to behind it.
    rb->SetPosition({0, 0, 30});
    Frames(1);
    EXPECT_EQ(guard->Corrections(), 1);
    EXPECT_LT(ball->transform()->Position().z, 20.0f);
    // A move announced as a respawn is not checked.
    guard->OnBallRespawn({0, 0, 40});
    rb->SetPosition({0, 0, 40});
    Frames(1);
    EXPECT_EQ(guard->Corrections(), 1);
}

class SlowMotionTest : public TrafficTest {
protected:
    void SetUp() override {
        TrafficTest::SetUp();
        engine::Time::SetFixedDeltaTime(0.02f);
        game::TimeManager::Instance();
        effect = game::ReckonTimeEffect::Instance();
        Frames(1);
    }
    void TearDown() override {
        engine::Time::SetFixedDeltaTime(0.02f);
        TrafficTest::TearDown();
    }
    Korvex::TimeSource& Master() { return *game::TimeManager::Instance()->MasterSource(); }
    game::ReckonTimeEffect* effect = nullptr;
};

// A ramp runs in the service's own time, scales the physics step with it, and ends exactly on its end
// factor; returning to normal drops the queue and ramps back to 1.
TEST_F(SlowMotionTest, RampsTheMasterClockAndThePhysicsStep) {
    effect->AddInterpEffect(0.5f, 1.0f, 0.2f);
    Frames(15);  // 0.25 s
    EXPECT_LT(Master().TimeMultiplier(), 0.9f);
    EXPECT_GT(Master().TimeMultiplier(), 0.3f);
    EXPECT_NEAR(engine::Time::FixedDeltaTime(), 0.02f * Master().TimeMultiplier(), 1e-4f);
    EXPECT_TRUE(effect->IsRallenty());
    Frames(30);
    EXPECT_FLOAT_EQ(Master().TimeMultiplier(), 0.2f);
    EXPECT_EQ(effect->QueueSize(), 0u);

    effect->AddInterpEffect(5, 0.2f, 0.1f);
    effect->ReturnToNormal(0.2f);
    EXPECT_EQ(effect->QueueSize(), 1u);
    Frames(20);
    EXPECT_FLOAT_EQ(Master().TimeMultiplier(), 1.0f);
    EXPECT_FALSE(effect->IsRallenty());

    effect->AddInterpEffect(1, 1.0f, 0.5f);
    Frames(10);
    effect->RemoveAllInterpEffects();
    EXPECT_FLOAT_EQ(Master().TimeMultiplier(), 1.0f);
    EXPECT_FLOAT_EQ(engine::Time::FixedDeltaTime(), 0.02f);
}

TEST_F(SlowMotionTest, PausedGameReadsAsSlowMotionAndHoldsTheRamp) {
    effect->AddInterpEffect(0.5f, 1.0f, 0.5f);
    Master().Pause();
    EXPECT_TRUE(effect->IsRallenty());
    Frames(5);
    EXPECT_EQ(effect->QueueSize(), 1u);
    Master().Resume();
}

// The second traffic source places nothing, hands back what it owns once it is behind the player,
// and is empty after the race; it logs its gap once a race, not every step.
TEST_F(RoadComponentsTest, RevoltTrafficRemovesItsCarsAndLogsOnce) {
    MakeWorld({5, TrafficDirection::OneWay});
    engine::GameObject* player = Player(Vec3(0, 0, 0), Vec3());
    auto* revolt = engine::GameObject::Create("Revolt")->AddComponent<game::RevoltTraffic>();
    OpponentDynamics* ahead = Car(1, 100);
    OpponentDynamics* behind = Car(2, 50);
    revolt->opponents = {ahead->gameObject(), behind->gameObject()};
    engine::LogCapture log;
    revolt->OnStartGame();
    Frames(1);
    player->transform()->SetPosition({0, 0, 90});
    Frames(50);
    int gapLines = 0;
    for (const auto& e : log.Entries())
        if (e.text.find(" minDistance: ") != std::string::npos) ++gapLines;
    EXPECT_EQ(gapLines, 1);
    EXPECT_EQ(revolt->opponents.size(), 1u);
    EXPECT_FALSE(behind->gameObject()->ActiveSelf());
    EXPECT_EQ(engine::FindObjectsOfType<OpponentDynamics>(true).size(), 2u) << "nothing new was placed";
    // The gap: 50 up to z 500, 15 from z 3500, halfway between.
    EXPECT_FLOAT_EQ(revolt->GapAt(0).first, 50);
    EXPECT_FLOAT_EQ(revolt->GapAt(2000).first, 32.5f);
    EXPECT_FLOAT_EQ(revolt->GapAt(9000).first, 15);
    revolt->OnGameover();
    EXPECT_TRUE(revolt->opponents.empty());
    EXPECT_EQ(revolt->NewVehicleDistance(), -1);
}

}  // namespace
}  // namespace traffictest
