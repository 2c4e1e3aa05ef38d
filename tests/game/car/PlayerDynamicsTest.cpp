#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/car/CarStats.h"
#include "game/core/GameUtils.h"
#include "tests/game/car/CarFixture.h"

namespace {

using cartest::CarTest;
using engine::Vec3;
using game::PlayerDynamics;
constexpr float kKmh = Korvex::GameUtils::ToMetersPerSecs;
// The lane pull lets go within laneDelta2 (0.1) of the lane's centre.
constexpr float kCentred = 0.1f;

// ---- what the stat levels give ------------------------------------------------------------------

struct StatCase {
    int level;
    float forwardAcc, topSpeedKmh, nitroKmh, hitSlowdown;
};
const StatCase kStatCases[] = {
    {1, 17.6f, 236.7f, 392.0f, 0.68f},
    {10, 50.0f, 270.0f, 500.0f, 0.05f},
    {0, 17.6f, 236.7f, 392.0f, 0.68f},  // a level below 1 counts as 1
};

class CarStatsTest : public CarTest, public ::testing::WithParamInterface<StatCase> {};

TEST_P(CarStatsTest, LevelsGiveTheAccelerationTopSpeedAndNitroSpeedAPlayerFeels) {
    const StatCase c = GetParam();
    MakeCar(c.level, c.level, c.level, c.level);
    StartRace();
    EXPECT_NEAR(dyn->forwardAcc, c.forwardAcc, 1e-3f);
    EXPECT_NEAR(dyn->initialMaxSpeed, c.topSpeedKmh, 1e-3f);
    EXPECT_NEAR(dyn->nitroSpeed, c.nitroKmh, 1e-3f);
    EXPECT_NEAR(dyn->GetDataFromPlayerDataIndex(game::PlayerDataType::Resistance, std::max(1, c.level)),
                c.hitSlowdown, 1e-4f);

    // Acceleration from the 60 units/s of the start, measured over the physics steps that ran.
    const float v0 = dyn->Speed();
    const int s0 = steps->steps;
    Frames(6);
    const float dt = static_cast<float>(steps->steps - s0) * engine::Time::FixedDeltaTime();
    ASSERT_GT(dt, 0);
    EXPECT_NEAR((dyn->Speed() - v0) / dt, c.forwardAcc, 0.05f);

    // Top speed: reached and held, never more than one step of acceleration above it.
    Seconds(2);
    const float top = c.topSpeedKmh * kKmh;
    EXPECT_GE(dyn->Speed(), top - 1e-3f);
    EXPECT_LE(dyn->Speed(), top + c.forwardAcc * 0.02f + 1e-3f);
    EXPECT_NEAR(body->Position().x, LaneX(2), 0.05f) << "the car holds the middle lane";

    // Nitro: the nitro acceleration up to the nitro top speed.
    car->SendMessage(game::msg::OnNitroActive, true);
    Seconds(2);
    EXPECT_GE(dyn->Speed(), c.nitroKmh * kKmh - 1e-3f);
    EXPECT_LE(dyn->Speed(), c.nitroKmh * kKmh + 75 * 0.02f + 1e-3f);
    EXPECT_TRUE(box->IsTrigger()) << "the car passes through traffic during a nitro";
}

INSTANTIATE_TEST_SUITE_P(Levels, CarStatsTest, ::testing::ValuesIn(kStatCases));

TEST_F(CarTest, TheLastQuarterOfANitroRunsAtTheNormalCapWithTheNitroAcceleration) {
    MakeCar(10, 10, 10, 10);
    StartRace();
    car->SendMessage(game::msg::OnNitroActive, true);
    car->SendMessage(game::msg::OnNitroUpdate, 0.2f);
    const float v0 = dyn->Speed();
    const int s0 = steps->steps;
    Frames(2);
    const float dt = static_cast<float>(steps->steps - s0) * 0.02f;
    EXPECT_NEAR((dyn->Speed() - v0) / std::max(dt, 0.02f), 75.0f, 0.5f);
    Seconds(1);
    EXPECT_LE(dyn->Speed(), 270 * kKmh + 75 * 0.02f + 1e-3f);
}

// ---- hits ---------------------------------------------------------------------------------------

class HitTest : public CarTest, public ::testing::WithParamInterface<StatCase> {};

TEST_P(HitTest, AFrontalHitHalvesTheSpeedAndSlowsTheAccelerationForTheResistanceTime) {
    const StatCase c = GetParam();
    MakeCar(1, 1, c.level, 1);
    StartRace();
    Seconds(1);
    engine::GameObject* other = MakeTraffic({0, 0, 200});
    const float before = dyn->Speed();
    dyn->OnCollisionEnter(Contact(other, {0, 0, -1}));
    EXPECT_NEAR(body->Velocity().z, dyn->prevVel.z * 0.5f, 1e-3f);
    EXPECT_NEAR(dyn->timeLostForHit, c.hitSlowdown, 1e-4f);
    EXPECT_EQ(race.hits, 1);
    EXPECT_EQ(race.effects, 1) << "the front-hit sparks";
    EXPECT_EQ(spy->sounds, 1);

    // A tenth of the acceleration while the slowdown lasts.
    const float slowed = dyn->Speed();
    const int s0 = steps->steps;
    Frames(2);
    const float dt = static_cast<float>(steps->steps - s0) * 0.02f;
    if (c.hitSlowdown > dt) {
        EXPECT_NEAR((dyn->Speed() - slowed) / dt, dyn->forwardAcc * 0.1f, 0.05f);
    }
    RunUntil([&] { return !dyn->IsOnCollisionEffect(); }, 2);
    const float slowFor = static_cast<float>(steps->steps - s0) * 0.02f;
    EXPECT_NEAR(slowFor, c.hitSlowdown, 0.021f);
    // Then the full acceleration again, back to the top speed.
    Seconds(3);
    EXPECT_GE(dyn->Speed(), before - 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Resistance, HitTest, ::testing::Values(kStatCases[0], kStatCases[1]));

struct BounceCase {
    int lane;
    int lanes;
    int expectedLane;
};

TEST_F(CarTest, AFrontalHitBouncesTheCarOneLaneInwardsAtBothEdges) {
    const BounceCase cases[] = {{0, 5, 1}, {4, 5, 3}, {0, 3, 1}, {2, 3, 1}, {5, 6, 4}};
    for (const BounceCase& c : cases) {
        SetLanes(c.lanes);
        MakeCar();
        StartRace();
        dyn->currentLane = dyn->prevLane = c.lane;
        body->SetPosition({LaneX(c.lane), 0, body->Position().z});
        Seconds(0.5f);
        engine::GameObject* other = MakeTraffic({LaneX(c.lane), 0, body->Position().z + 6});
        dyn->OnCollisionEnter(Contact(other, {0, 0, -1}));
        Seconds(1.5f);
        EXPECT_EQ(dyn->currentLane, c.expectedLane) << "lane " << c.lane << " of " << c.lanes;
        EXPECT_NEAR(X(), LaneX(c.expectedLane), 0.1f) << "lane " << c.lane << " of " << c.lanes;
        engine::Object::DestroyImmediate(car);
        engine::Object::DestroyImmediate(other);
        engine::Object::DestroyImmediate(road);
    }
}

TEST_F(CarTest, AFrontalHitInAMiddleLaneGoesOneLaneEitherWay) {
    MakeCar();
    StartRace();
    Seconds(0.5f);
    engine::Random::Seed(7);
    engine::GameObject* other = MakeTraffic({0, 0, body->Position().z + 6});
    dyn->OnCollisionEnter(Contact(other, {0, 0, -1}));
    Seconds(1.5f);
    EXPECT_EQ(std::abs(dyn->currentLane - 2), 1);
}

struct ContactCase {
    const char* what;
    Vec3 normal;
    bool shield;
    int hits, sounds, shieldMessages;
    bool slowed, laneChanged;
};

TEST_F(CarTest, SideContactsCostNothingAndTheShieldTakesFrontalHits) {
    const ContactCase cases[] = {
        {"side contact", {1, 0, 0}, false, 0, 1, 0, false, false},
        {"side contact from the left", {-0.95f, 0, 0.3f}, false, 0, 1, 0, false, false},
        {"frontal hit", {0, 0, -1}, false, 1, 1, 0, true, true},
        {"frontal hit with the shield", {0, 0, -1}, true, 0, 0, 1, false, false},
        {"side contact with the shield", {1, 0, 0}, true, 0, 1, 0, false, false},
    };
    for (const ContactCase& c : cases) {
        race.hits = 0;
        MakeCar();
        StartRace();
        Seconds(1);
        if (c.shield) car->SendMessage(game::msg::OnShieldActive, true);
        engine::GameObject* other = MakeTraffic({5, 0, body->Position().z + 100});
        auto* otherSpy = other->GetComponent<cartest::CarSpy>();
        const float speed = dyn->Speed();
        dyn->OnCollisionEnter(Contact(other, c.normal));
        Frames(3);
        EXPECT_EQ(race.hits, c.hits) << c.what;
        EXPECT_EQ(spy->sounds, c.sounds) << c.what;
        EXPECT_EQ(otherSpy->shieldHits, c.shieldMessages) << c.what;
        EXPECT_EQ(dyn->IsOnCollisionEffect(), c.slowed) << c.what;
        if (!c.slowed) {
            EXPECT_GE(dyn->Speed(), speed - 1e-3f) << c.what;
        }
        EXPECT_EQ(dyn->currentLane != 2, c.laneChanged) << c.what;
        engine::Object::DestroyImmediate(car);
        engine::Object::DestroyImmediate(other);
        engine::Object::DestroyImmediate(road);
    }
}

TEST_F(CarTest, ContactsWithinHalfASecondOfAHandledOneAreIgnored) {
    MakeCar();
    StartRace();
    Seconds(1);
    engine::GameObject* other = MakeTraffic({0, 0, body->Position().z + 6});
    dyn->OnCollisionEnter(Contact(other, {0, 0, -1}));
    Seconds(0.3f);
    dyn->OnCollisionEnter(Contact(other, {0, 0, -1}));
    EXPECT_EQ(race.hits, 1);
    Seconds(0.3f);
    dyn->OnCollisionEnter(Contact(other, {0, 0, -1}));
    EXPECT_EQ(race.hits, 2);
}

TEST_F(CarTest, DrivingIntoATrafficCarIsAFrontalHitThroughThePhysicsStep) {
    MakeCar();
    StartRace();
    Seconds(0.5f);
    MakeTraffic({0, 0, body->Position().z + 30}, 20);
    RunUntil([&] { return race.hits > 0; }, 3);
    EXPECT_EQ(race.hits, 1);
    EXPECT_TRUE(dyn->IsOnCollisionEffect());
    EXPECT_LT(dyn->Speed(), 40.0f) << "halved from about 65";
    Seconds(1.5f);
    EXPECT_EQ(std::abs(dyn->currentLane - 2), 1) << "bounced one lane aside";
}

// ---- lanes --------------------------------------------------------------------------------------

TEST_F(CarTest, AHeldSteeringFlagMovesOneLanePerCentringAcrossThreeToSixLanes) {
    for (int lanes = 3; lanes <= 6; ++lanes) {
        SetLanes(lanes);
        MakeCar();
        StartRace();
        EXPECT_EQ(dyn->currentLane, lanes / 2);
        Seconds(1);
        EXPECT_NEAR(X(), LaneX(lanes / 2), kCentred);
        car->SendMessage(game::msg::OnRightInputDown);
        int lane = dyn->currentLane;
        for (int i = 0; i < 240; ++i) {
            engine->Frame();
            if (dyn->currentLane != lane) {
                EXPECT_EQ(dyn->currentLane, lane + 1) << lanes << " lanes: one lane at a time";
                EXPECT_LT(std::fabs(X() - LaneX(lane)), 0.5f + 0.1f) << "a change starts from a centred car";
                lane = dyn->currentLane;
            }
        }
        EXPECT_EQ(dyn->currentLane, lanes - 1) << lanes << " lanes";
        EXPECT_NEAR(X(), LaneX(lanes - 1), kCentred) << "steering right in the last lane keeps it";
        car->SendMessage(game::msg::OnRightInputUp);
        car->SendMessage(game::msg::OnLeftInputDown);
        Seconds(4);
        EXPECT_EQ(dyn->currentLane, 0) << lanes << " lanes";
        EXPECT_NEAR(X(), LaneX(0), kCentred);
        EXPECT_GE(X(), -8.0f);
        engine::Object::DestroyImmediate(car);
        engine::Object::DestroyImmediate(road);
    }
}

TEST_F(CarTest, BothSteeringFlagsTogetherAskForNothing) {
    MakeCar();
    StartRace();
    car->SendMessage(game::msg::OnRightInputDown);
    car->SendMessage(game::msg::OnLeftInputDown);
    Seconds(1);
    EXPECT_EQ(dyn->currentLane, 2);
}

TEST_F(CarTest, InputsAreDroppedOutsideTheRaceAndAForcedLaneWins) {
    MakeCar();
    StartRace();
    race.state = game::GameplayStates::Paused;
    car->SendMessage(game::msg::OnRightInputDown);
    Seconds(0.5f);
    EXPECT_EQ(dyn->currentLane, 2);
    EXPECT_FALSE(dyn->inputRight);
    race.state = game::GameplayStates::Racing;
    dyn->forceOnLane = 0;
    car->SendMessage(game::msg::OnRightInputDown);
    Seconds(1.5f);
    EXPECT_EQ(dyn->currentLane, 0);
    EXPECT_NEAR(X(), LaneX(0), 0.1f);
}

TEST_F(CarTest, FreeSteeringGlidesToTheRoadEdgeAndStaysInside) {
    MakeCar();
    dyn->analogicInput = true;
    StartRace();
    car->SendMessage(game::msg::OnRightInputDown);
    Seconds(2);
    EXPECT_NEAR(X(), LaneX(4), 0.3f);
    EXPECT_LE(X(), LaneX(4) + 1e-3f);
    car->SendMessage(game::msg::OnRightInputUp);
    Seconds(0.5f);
    const float x = X();
    Seconds(0.5f);
    EXPECT_NEAR(X(), x, 0.05f) << "without a key the car holds its line";
}

// ---- the end of a run ---------------------------------------------------------------------------

TEST_F(CarTest, ATimeOutAtTopSpeedEndsTheRunOnTheNextPhysicsStep) {
    auto* controller = engine::GameObject::Create("Controller");
    auto* controllerSpy = controller->AddComponent<cartest::CarSpy>();
    race.controller = controller;
    MakeCar();
    StartRace();
    Seconds(2);
    engine::LogCapture log;
    car->SendMessage(game::msg::OnTimeEnded);
    EXPECT_TRUE(dyn->PlayerIsStopping());
    RunUntil([&] { return dyn->PlayerIsDead(); }, 0.1f);
    EXPECT_TRUE(dyn->PlayerIsDead());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "TIME OVER!!!"));
    EXPECT_EQ(spy->dead, 1);
    EXPECT_EQ(controllerSpy->backToDefault, 1);
    EXPECT_EQ(body->Constraints(), engine::RigidbodyConstraints::FreezeAll);
    EXPECT_EQ(race.runScore, static_cast<int>(dyn->Distance()));
    EXPECT_EQ(game::BestMeters(), static_cast<int>(dyn->Distance() * Korvex::GameUtils::ToCarMeters));
    const float z = body->Position().z;
    Seconds(0.5f);
    EXPECT_NEAR(body->Position().z, z, 1e-3f) << "frozen where it stopped";
}

TEST_F(CarTest, ATimeOutDuringANitroSlowsTheCarBeforeTheRunEnds) {
    MakeCar(10, 10, 10, 10);
    StartRace();
    car->SendMessage(game::msg::OnNitroActive, true);
    Seconds(2);
    ASSERT_GT(dyn->Speed(), 130);
    car->SendMessage(game::msg::OnTimeEnded);
    EXPECT_FALSE(dyn->NitroActive());
    Seconds(0.2f);
    EXPECT_FALSE(dyn->PlayerIsDead());
    EXPECT_LT(dyn->Speed(), 130);
    Seconds(1);
    EXPECT_TRUE(dyn->PlayerIsDead());
}

TEST_F(CarTest, ACheckpointWhileStoppingPutsTheCarBackInTheRace) {
    MakeCar();
    StartRace();
    dyn->ResumeInStoppingState();
    dyn->forwardAcc = -std::fabs(dyn->forwardAcc);
    car->SendMessage(game::msg::OnCheckpointEnter);
    EXPECT_FALSE(dyn->PlayerIsStopping());
    EXPECT_GT(dyn->forwardAcc, 0);
}

// ---- shield, nitro and protection ---------------------------------------------------------------

TEST_F(CarTest, TheNitroSuspendsTheShieldAndLeavesOneSecondOfProtection) {
    MakeCar();
    StartRace();
    car->SendMessage(game::msg::OnShieldActive, true);
    EXPECT_TRUE(body->IsInfiniteMass());
    car->SendMessage(game::msg::OnNitroActive, true);
    EXPECT_FALSE(dyn->ShieldOn());
    EXPECT_NEAR(body->Mass(), 100, 1e-3f);
    EXPECT_TRUE(box->IsTrigger());
    Seconds(1);
    car->SendMessage(game::msg::OnNitroActive, false);
    EXPECT_TRUE(dyn->ShieldOn()) << "back after the nitro";
    EXPECT_TRUE(body->IsInfiniteMass());
    EXPECT_TRUE(box->IsTrigger()) << "protected for a second";
    Seconds(0.9f);
    EXPECT_TRUE(box->IsTrigger());
    Seconds(0.2f);
    EXPECT_FALSE(box->IsTrigger());
    EXPECT_FALSE(dyn->IsCollisionProtected());
}

TEST_F(CarTest, AShieldPickedUpDuringANitroWaitsForItsEnd) {
    MakeCar();
    StartRace();
    car->SendMessage(game::msg::OnNitroActive, true);
    car->SendMessage(game::msg::OnEquipBooster, static_cast<int>(game::BoosterType::Shield));
    EXPECT_FALSE(dyn->ShieldOn());
    car->SendMessage(game::msg::OnNitroActive, false);
    EXPECT_TRUE(dyn->ShieldOn());
}

TEST_F(CarTest, KeepSpeedPushesTheCarBackToItsTopSpeedWithTheNitroAcceleration) {
    MakeCar();
    StartRace();
    body->SetVelocity({0, 0, 20});
    dyn->SetKeepSpeedTimer(2);
    Seconds(0.5f);
    EXPECT_GT(dyn->Speed(), 20 + 75 * 0.4f);
    Seconds(2);
    EXPECT_EQ(dyn->keepSpeedTimer, -1);
}

// ---- the car swap and the other messages --------------------------------------------------------

TEST_F(CarTest, ACarSwapHandsOverSpeedLaneAndStartDistance) {
    MakeCar();
    StartRace();
    dyn->Reset(300, {0, 0, 70}, Korvex::Vector3G(0, 0, -50), 1);
    EXPECT_EQ(dyn->maxSpeed, 300);
    EXPECT_EQ(dyn->currentLane, 1);
    EXPECT_NEAR(dyn->prevVel.z, 70, 1e-4f);
    EXPECT_NEAR(dyn->StartDistance().z, -50, 1e-4f);
    Frames(2);
    EXPECT_NEAR(dyn->Distance(), body->Position().z + 50, 1e-3f);
}

TEST_F(CarTest, TheDipperSignalsEveryLiveTrafficCarWithTheCarsLanePair) {
    MakeCar();
    StartRace();
    engine::GameObject* a = MakeTraffic({0, 0, 50});
    engine::GameObject* b = MakeTraffic({3, 0, 90});
    dyn->currentLane = 3;
    car->SendMessage(game::msg::ActivateDipper);
    for (engine::GameObject* t : {a, b}) {
        EXPECT_EQ(t->GetComponent<cartest::CarSpy>()->dippers, 1);
        EXPECT_EQ(t->GetComponent<cartest::CarSpy>()->lastDipperPair, 1);
    }
}

TEST_F(CarTest, EnteringAnOncomingLaneDoublesTheScoreRateOnceAndLeavingResetsIt) {
    race.twoWay = true;
    MakeCar();
    StartRace();
    car->SendMessage(game::msg::OnRightInputDown);
    Seconds(1.5f);
    EXPECT_TRUE(dyn->WrongDirection());
    EXPECT_EQ(race.wrongUp, 1);
    car->SendMessage(game::msg::OnRightInputUp);
    car->SendMessage(game::msg::OnLeftInputDown);
    Seconds(1.5f);
    EXPECT_FALSE(dyn->WrongDirection());
    EXPECT_EQ(race.wrongUp, 1);
    EXPECT_EQ(race.wrongDown, 1);
}

TEST_F(CarTest, WithoutATrackSegmentTheCarGetsNoForces) {
    MakeCar();
    StartRace();
    follower->lastToken = nullptr;
    const float v = dyn->Speed();
    body->SetVelocity({0, 0, v});
    Seconds(0.5f);
    EXPECT_NEAR(dyn->Speed(), v, 1e-3f);
}

}  // namespace
