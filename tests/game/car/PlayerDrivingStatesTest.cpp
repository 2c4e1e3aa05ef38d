// The driving model's states: lanes for three to six lanes, free steering, the end of a run, shield,
// nitro and collision protection, the car swap and the messages to traffic.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/storage/KeyValueStore.h"
#include "game/car/CarStats.h"
#include "game/core/GameUtils.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/track/GameSetup.h"
#include "tests/game/car/CarFixture.h"

namespace {

using cartest::CarTest;
using engine::Vec3;
using game::PlayerDynamics;
constexpr float kKmh = Korvex::GameUtils::ToMetersPerSecs;
// The lane pull lets go within laneDelta2 (0.1) of the lane's centre.
constexpr float kCentred = 0.1f;

// ---- lanes --------------------------------------------------------------------------------------

TEST_F(CarTest, AHeldSteeringFlagMovesOneLanePerCentringAcrossThreeToSixLanes) {
    // Each pass builds its own road and car and destroys them at the end, so no lane state carries
    // over to the next count. The start lane is lanes / 2 in integers: 1, 2, 2 and 3 for three to
    // six lanes.
    for (int lanes = 3; lanes <= 6; ++lanes) {
        SetLanes(lanes);
        MakeCar();
        StartRace();
        EXPECT_EQ(dyn->currentLane, lanes / 2);
        Seconds(1);
        EXPECT_NEAR(X(), LaneX(lanes / 2), kCentred);
        car->SendMessage(game::msg::OnRightInputDown);
        int lane = dyn->currentLane;
        // Steps single frames so that no lane change slips by unseen. At a change, lane still
        // holds the lane being left, so X() is compared with the centre the car starts from.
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
        // Long enough to cross the widest road, from lane 5 to lane 0, with the flag held
        // throughout.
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
    // The car starts in the middle lane, 2 of 0 to 4, so a step to either side would show.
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
    // The press is dropped, not stored, so it cannot steer the car once the race resumes.
    EXPECT_FALSE(dyn->inputRight);
    race.state = game::GameplayStates::Racing;
    // The forced lane lies left of the car while the right flag is held, so reaching lane 0 shows
    // which of the two wins.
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
    // Free steering stops at the centre of the last lane, not at the edge of the tarmac.
    EXPECT_LE(X(), LaneX(4) + 1e-3f);
    car->SendMessage(game::msg::OnRightInputUp);
    // Lets the sideways glide die out before the reference x is taken.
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
    // Allows 0.1 s, which is five physics steps, for the stop to be noticed.
    RunUntil([&] { return dyn->PlayerIsDead(); }, 0.1f);
    EXPECT_TRUE(dyn->PlayerIsDead());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "TIME OVER!!!"));
    EXPECT_EQ(spy->dead, 1);
    EXPECT_EQ(controllerSpy->backToDefault, 1);
    EXPECT_EQ(body->Constraints(), engine::RigidbodyConstraints::FreezeAll);
    EXPECT_EQ(race.runScore, static_cast<int>(dyn->Distance()));
    // The scale is applied before the cut to an integer. Scaling the already truncated run score
    // could give a different number.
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
    // The level 10 nitro tops out at 500 km/h, about 139 m/s, while the normal cap of 270 km/h is
    // 75 m/s. A speed above 130 therefore comes from the nitro.
    ASSERT_GT(dyn->Speed(), 130);
    car->SendMessage(game::msg::OnTimeEnded);
    EXPECT_FALSE(dyn->NitroActive());
    Seconds(0.2f);
    // Too fast to stop at once: after 0.2 s the car is slowing but the run goes on, and it ends
    // within the following second.
    EXPECT_FALSE(dyn->PlayerIsDead());
    EXPECT_LT(dyn->Speed(), 130);
    Seconds(1);
    EXPECT_TRUE(dyn->PlayerIsDead());
}

TEST_F(CarTest, ACheckpointWhileStoppingPutsTheCarBackInTheRace) {
    MakeCar();
    StartRace();
    dyn->ResumeInStoppingState();
    // Forces a braking acceleration whatever sign it had, so the checkpoint has to turn it
    // positive again.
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
    // The shield shows as infinite mass and the collision protection as a trigger collider. The
    // two are checked separately because the nitro switches the first off and the second on.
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
    // 0.9 s lies just inside the second of protection, and the next 0.2 s carries the car to 1.1
    // s, just past it.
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
    // The booster is remembered but not applied while the nitro runs. Ending the nitro switches it
    // on without a second pickup.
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
    // Half a second at 75 would add 37.5 to the speed, and the bound of 0.4 s asks for 30 of it,
    // so the car must pass 50. The slowest stat level, 17.6, would only reach about 29.
    EXPECT_GT(dyn->Speed(), 20 + 75 * 0.4f);
    Seconds(2);
    // After 2.5 s in all the two-second timer has run out, and -1 marks it as off.
    EXPECT_EQ(dyn->keepSpeedTimer, -1);
}

// ---- the car swap and the other messages --------------------------------------------------------

TEST_F(CarTest, ACarSwapHandsOverSpeedLaneAndStartDistance) {
    MakeCar();
    StartRace();
    // The arguments are the top speed, the velocity to carry on with, the start distance and the
    // lane.
    dyn->Reset(300, {0, 0, 70}, Korvex::Vector3G(0, 0, -50), 1);
    EXPECT_EQ(dyn->maxSpeed, 300);
    EXPECT_EQ(dyn->currentLane, 1);
    EXPECT_NEAR(dyn->prevVel.z, 70, 1e-4f);
    EXPECT_NEAR(dyn->StartDistance().z, -50, 1e-4f);
    Frames(2);
    // Distance counts from the start position handed over: with a start of -50, a car at z 10 has
    // covered 60.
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
        // Lane 3 is sent as pair 1, and both cars get the same value although they stand at
        // different x.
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
    // The rate goes up on entering, not for every step spent on the wrong side, so 1.5 s of
    // steering still gives one.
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
    // Sets a purely forward velocity at the current speed, so a force from the driving model would
    // show as a change in speed.
    body->SetVelocity({0, 0, v});
    Seconds(0.5f);
    EXPECT_NEAR(dyn->Speed(), v, 1e-3f);
}

}  // namespace

namespace draft {

using cartest::CarTest;

TEST_F(CarTest, InABackwashTheTopSpeedRisesByTheDraftSpeed) {
    MakeCar();
    StartRace();
    Seconds(1);
    const float top = 236.7f * Korvex::GameUtils::ToMetersPerSecs;
    // The car may overshoot its cap by one step of acceleration: 17.6 * 0.02 is about 0.35, hence
    // the tolerance of 0.4.
    EXPECT_NEAR(dyn->Speed(), top, 0.4f);
    dyn->SetDraftOn(true);
    Seconds(1);
    // The draft speed is in km/h like the top speed, so it is added before the conversion.
    const float drafting = (236.7f + backwash->draftDeltaSpeed) * Korvex::GameUtils::ToMetersPerSecs;
    EXPECT_GE(dyn->Speed(), drafting - 1e-3f);
    EXPECT_LE(dyn->Speed(), drafting + 0.4f);
    dyn->SetDraftOn(false);
    Seconds(1);
    EXPECT_GE(dyn->Speed(), top - 1e-3f) << "above the cap but within 10 of it: it coasts";
    // The range runs from the normal cap to the drafting one, because a coasting car keeps its
    // speed without being braked. It may neither gain speed nor fall below the normal cap.
    EXPECT_LE(dyn->Speed(), drafting + 0.4f);
}

}  // namespace draft
