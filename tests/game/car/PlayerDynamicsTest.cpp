/*
 * Measures how a car drives at given stat levels and what collisions do to its speed, lane and
 * counters. Rates are worked out from the physics steps that actually ran, since a number of
 * frames does not fix a number of steps. Hits are mostly injected by handing a built contact to
 * OnCollisionEnter, while one test lets the physics step find the collision itself. The final test
 * replaces the global setup and profile with its own, backed by a temporary store, and has to take
 * them down in the right order.
 */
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
// Turns the km/h of the stat tables into the units per second that Speed() returns.
constexpr float kKmh = Korvex::GameUtils::ToMetersPerSecs;
// The lane pull lets go within laneDelta2 (0.1) of the lane's centre.
constexpr float kCentred = 0.1f;

// ---- what the stat levels give ------------------------------------------------------------------

struct StatCase {
    // One level used for the stats under test, with the values it should give. The hit slowdown is
    // in seconds and shrinks as the level rises.
    int level;
    float forwardAcc, topSpeedKmh, nitroKmh, hitSlowdown;
};
// Both ends of the scale and one level below it.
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
    // This lookup is given a level directly, so the row for level 0 has to ask for level 1 itself.
    EXPECT_NEAR(dyn->GetDataFromPlayerDataIndex(game::PlayerDataType::Resistance, std::max(1, c.level)),
                c.hitSlowdown, 1e-4f);

    // Acceleration from the 60 units/s of the start, measured over the physics steps that ran.
    const float v0 = dyn->Speed();
    const int s0 = steps->steps;
    Frames(6);
    const float dt = static_cast<float>(steps->steps - s0) * engine::Time::FixedDeltaTime();
    // Guards the division below. With five steps, for example, dt is 0.1 s and a level 1 car gains
    // 1.76.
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
    // One step at the nitro acceleration is 75 * 0.02 = 1.5, the most the car can overshoot before
    // the cap stops it.
    EXPECT_LE(dyn->Speed(), c.nitroKmh * kKmh + 75 * 0.02f + 1e-3f);
    EXPECT_TRUE(box->IsTrigger()) << "the car passes through traffic during a nitro";
}

INSTANTIATE_TEST_SUITE_P(Levels, CarStatsTest, ::testing::ValuesIn(kStatCases));

TEST_F(CarTest, TheLastQuarterOfANitroRunsAtTheNormalCapWithTheNitroAcceleration) {
    MakeCar(10, 10, 10, 10);
    StartRace();
    car->SendMessage(game::msg::OnNitroActive, true);
    // Reports 0.2 of the nitro left, which is inside the last quarter.
    car->SendMessage(game::msg::OnNitroUpdate, 0.2f);
    const float v0 = dyn->Speed();
    const int s0 = steps->steps;
    Frames(2);
    const float dt = static_cast<float>(steps->steps - s0) * 0.02f;
    // If no step ran, the floor of one step avoids a division by zero, and the check fails on a
    // rate of 0 instead.
    EXPECT_NEAR((dyn->Speed() - v0) / std::max(dt, 0.02f), 75.0f, 0.5f);
    Seconds(1);
    // The bound is the normal 270 km/h, not the 500 km/h of a full nitro at this level.
    EXPECT_LE(dyn->Speed(), 270 * kKmh + 75 * 0.02f + 1e-3f);
}

// ---- hits ---------------------------------------------------------------------------------------

class HitTest : public CarTest, public ::testing::WithParamInterface<StatCase> {};

// Only the resistance level varies, so the acceleration and the top speed are the same in both
// runs.
TEST_P(HitTest, AFrontalHitHalvesTheSpeedAndSlowsTheAccelerationForTheResistanceTime) {
    const StatCase c = GetParam();
    MakeCar(1, 1, c.level, 1);
    StartRace();
    Seconds(1);
    engine::GameObject* other = MakeTraffic({0, 0, 200});
    const float before = dyn->Speed();
    dyn->OnCollisionEnter(Contact(other, {0, 0, -1}));
    // Half of the velocity stored before the contact, not of what the body has at that moment,
    // which the physics may already have changed.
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
    // At level 10 the slowdown lasts 0.05 s. Three steps take 0.06 s and would mix slowed and full
    // acceleration in one average, so the rate is only checked when the slowdown outlasts the
    // measurement.
    if (c.hitSlowdown > dt) {
        EXPECT_NEAR((dyn->Speed() - slowed) / dt, dyn->forwardAcc * 0.1f, 0.05f);
    }
    RunUntil([&] { return !dyn->IsOnCollisionEffect(); }, 2);
    const float slowFor = static_cast<float>(steps->steps - s0) * 0.02f;
    // Counted from the same start as above and precise to one step: 0.68 s is 34 steps, while 0.05
    // s can only end on a whole step, such as the third at 0.06 s.
    EXPECT_NEAR(slowFor, c.hitSlowdown, 0.021f);
    // Then the full acceleration again, back to the top speed.
    Seconds(3);
    EXPECT_GE(dyn->Speed(), before - 0.5f);
}

// Leaves out the row for level 0, which has the same values as level 1.
INSTANTIATE_TEST_SUITE_P(Resistance, HitTest, ::testing::Values(kStatCases[0], kStatCases[1]));

struct BounceCase {
    int lane;
    int lanes;
    int expectedLane;
};

TEST_F(CarTest, AFrontalHitBouncesTheCarOneLaneInwardsAtBothEdges) {
    // Start lane, number of lanes and lane after the bounce. An edge has one neighbour, so the
    // result does not depend on chance: lane 5 of 6 must end in 4.
    const BounceCase cases[] = {{0, 5, 1}, {4, 5, 3}, {0, 3, 1}, {2, 3, 1}, {5, 6, 4}};
    for (const BounceCase& c : cases) {
        SetLanes(c.lanes);
        MakeCar();
        StartRace();
        // Both lane fields and the body's position are set together, or the car would begin the
        // test in the middle of a lane change.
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
    // The side is picked at random in a middle lane. A fixed seed makes the run repeatable, and
    // the check accepts either neighbour, 1 or 3.
    engine::Random::Seed(7);
    engine::GameObject* other = MakeTraffic({0, 0, body->Position().z + 6});
    dyn->OnCollisionEnter(Contact(other, {0, 0, -1}));
    Seconds(1.5f);
    EXPECT_EQ(std::abs(dyn->currentLane - 2), 1);
}

// One contact and all it should cause. The shield message is counted on the other car, while the
// sound is counted on the player's.
struct ContactCase {
    const char* what;
    Vec3 normal;
    bool shield;
    int hits, sounds, shieldMessages;
    bool slowed, laneChanged;
};

TEST_F(CarTest, SideContactsCostNothingAndTheShieldTakesFrontalHits) {
    // The direction of the normal tells the contacts apart: mostly along x is a side contact, even
    // when tilted like -0.95 and 0.3, and straight against the driving direction is a frontal hit.
    const ContactCase cases[] = {
        {"side contact", {1, 0, 0}, false, 0, 1, 0, false, false},
        {"side contact from the left", {-0.95f, 0, 0.3f}, false, 0, 1, 0, false, false},
        {"frontal hit", {0, 0, -1}, false, 1, 1, 0, true, true},
        {"frontal hit with the shield", {0, 0, -1}, true, 0, 0, 1, false, false},
        {"side contact with the shield", {1, 0, 0}, true, 0, 1, 0, false, false},
    };
    for (const ContactCase& c : cases) {
        // The race object is shared by all passes, so its counter is cleared by hand.
        race.hits = 0;
        MakeCar();
        StartRace();
        Seconds(1);
        if (c.shield) car->SendMessage(game::msg::OnShieldActive, true);
        // Placed to the side and 100 ahead, so no real collision adds to the injected one during
        // the three frames.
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
    // This contact falls inside the half second and must not restart it. The third comes 0.6 s
    // after the first but only 0.3 s after this one, so it would be ignored if it did.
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
    // Nothing calls OnCollisionEnter here, so a hit can only come from the simulated contact.
    RunUntil([&] { return race.hits > 0; }, 3);
    EXPECT_EQ(race.hits, 1);
    EXPECT_TRUE(dyn->IsOnCollisionEffect());
    EXPECT_LT(dyn->Speed(), 40.0f) << "halved from about 65";
    Seconds(1.5f);
    EXPECT_EQ(std::abs(dyn->currentLane - 2), 1) << "bounced one lane aside";
}

}  // namespace

namespace profiletest {

namespace fs = std::filesystem;
using cartest::CarTest;

TEST_F(CarTest, TheCarDrivesWithItsProfileLevelsAndBackwashModelAndStoresALevelBelowOneAsOne) {
    std::string tmpl = (fs::temp_directory_path() / "laneshift-car-profile-XXXXXX").string();
    // mkdtemp replaces the X characters in the string itself, so the path has to be built from it
    // afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::string path = tmpl + "/profile.sqlite";
    auto setup = std::make_unique<game::GameSetup>();
    setup->worldInfo.emplace_back();
    game::GameSetup::SetInstance(std::move(setup));
    {
        engine::KeyValueStore store(path);
        store.SetInt("Car_3_acc", 0);
        // Each level lies at the opposite end of the scale from the one passed to MakeCar below,
        // so a car still using its template levels would fail the checks.
        store.SetInt("Car_3_mspeed", 10);
        store.SetInt("Car_3_res", 10);
        store.SetInt("Car_3_tspeed", 1);
        store.SetInt("alt_backwash", 1);
        ASSERT_TRUE(store.Save());
    }
    auto store = std::make_unique<engine::KeyValueStore>(path);
    game::PlayerDataPersistant::ResetInstance();
    game::PlayerDataPersistant& profile = game::PlayerDataPersistant::Instance();
    // The profile works on a plain pointer to the store, so the store must be attached before Load
    // and must stay alive as long as the profile uses it.
    profile.UseStore(store.get());
    profile.Load();

    MakeCar(9, 1, 1, 9);  // the template's levels: overridden by the profile's
    // Chosen before StartRace, so the race starts with the levels saved for this car.
    dyn->carId = game::CarId::Car_3;
    StartRace();
    EXPECT_NEAR(dyn->forwardAcc, 17.6f, 1e-3f) << "level 0 drives as level 1";
    EXPECT_NEAR(dyn->initialMaxSpeed, 270.0f, 1e-3f);
    EXPECT_NEAR(dyn->nitroSpeed, 392.0f, 1e-3f);
    EXPECT_EQ(dyn->resistanceLevel, 10);
    EXPECT_EQ(profile.GetPlayerData(game::CarId::Car_3).acceleration, 1);
    // The profile's alternative backwash model: in a backwash the car accelerates with the near-miss
    // component's draft acceleration.
    ASSERT_TRUE(game::AltBackwashActive());
    // 40 is far below the 75 of a 270 km/h top speed, so the cap does not cut into the measured
    // acceleration.
    body->SetVelocity({0, 0, 40});
    dyn->SetDraftOn(true);
    const int s0 = steps->steps;
    Frames(6);
    const float dt = static_cast<float>(steps->steps - s0) * 0.02f;
    EXPECT_NEAR((dyn->Speed() - 40) / dt, backwash->draftAcceleration, 0.05f);
    ASSERT_TRUE(profile.Flush());
    {
        engine::KeyValueStore onDisk(path);
        // Read through a second store on the same file after the flush. The default of -1 tells a
        // missing key from a written 1.
        EXPECT_EQ(onDisk.GetInt("Car_3_acc", -1), 1) << "written back";
    }
    // The profile goes first because it points at the store, and the directory goes last, once the
    // store on it is closed. The error code keeps a failed removal from throwing.
    game::PlayerDataPersistant::ResetInstance();
    store.reset();
    game::GameSetup::ResetInstance();
    std::error_code ec;
    fs::remove_all(tmpl, ec);
}

}  // namespace profiletest
