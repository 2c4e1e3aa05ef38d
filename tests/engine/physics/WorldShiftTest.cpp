// Moving the scene back (engine::WorldOrigin::Shift) reaches the physics: bodies and static colliders
// stand exactly where they stood minus the shift, keep their velocities, meet what they would have
// met at the same moment, and a move asked for before the shift lands where it was meant to.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/WorldOrigin.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using engine::Vec3;
using physicstest::BoxDesc;
using physicstest::PhysicsTest;

const engine::MessageId kShifted{"Shifted"};
constexpr float kShift = 3360;

class WorldShiftTest : public PhysicsTest {
protected:
    // A car at 70 m/s towards a wall 100 m ahead, far along z; returns the frame of the hit and where
    // the car stood then. With `shiftAtFrame` >= 0 the scene moves back by kShift at that frame.
    std::pair<int, float> DriveIntoTheWall(int shiftAtFrame) {
        TearDown();
        SetUp();
        engine::GameObject* car = Car("Car", {0, 0.75f, 5000.37f}, {0, 0, 70});
        BoxDesc wall;
        wall.position = {0, 0.75f, 5100};
        wall.size = {20, 2, 1};
        Box("Wall", wall);
        for (int f = 0; f < 200; ++f) {
            if (f == shiftAtFrame) {
                const Vec3 before = car->transform()->Position();
                const Vec3 velocity = Body(car)->Velocity();
                engine::WorldOrigin::Shift({0, 0, kShift}, kShifted);
                EXPECT_EQ(car->transform()->Position().z, before.z - kShift) << "exactly";
                EXPECT_EQ(car->transform()->Position().x, before.x);
                EXPECT_EQ(Body(car)->Velocity().z, velocity.z) << "the velocity is kept";
            }
            Frames(1);
            if (Log(car)->collisionEnter > 0) return {f, car->transform()->Position().z};
        }
        return {-1, 0};
    }
};

TEST_F(WorldShiftTest, ABodyMeetsWhatItWouldHaveMetAtTheSameMoment) {
    const auto [plainFrame, plainZ] = DriveIntoTheWall(-1);
    const auto [shiftedFrame, shiftedZ] = DriveIntoTheWall(30);
    ASSERT_GE(plainFrame, 0);
    EXPECT_EQ(shiftedFrame, plainFrame);
    EXPECT_NEAR(shiftedZ, plainZ - kShift, 1e-3f);
    EXPECT_DOUBLE_EQ(engine::WorldOrigin::OffsetZ(), kShift);
}

TEST_F(WorldShiftTest, RaysFindStaticCollidersAtTheirNewPlace) {
    BoxDesc wall;
    wall.position = {0, 0, 4000};
    wall.size = {4, 4, 1};
    Box("Wall", wall);
    Frames(1);
    engine::WorldOrigin::Shift({0, 0, kShift}, kShifted);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({0, 0, 600}, {0, 0, 1}, 100, -1, hit));
    EXPECT_NEAR(hit.point.z, 4000 - kShift - 0.5f, 1e-3f);
    EXPECT_FALSE(engine::Physics::Raycast({0, 0, 3900}, {0, 0, 1}, 200, -1, hit)) << "nothing left behind";
}

TEST_F(WorldShiftTest, AMoveAskedForBeforeTheShiftLandsWhereItWasMeant) {
    BoxDesc d;
    d.position = {2, 0, 5000};
    d.body = true;
    d.kinematic = true;
    engine::GameObject* mover = Box("Mover", d);
    Frames(1);
    Body(mover)->MovePosition({2, 0, 5001});
    engine::WorldOrigin::Shift({0, 0, kShift}, kShifted);
    Frames(1);
    EXPECT_NEAR(mover->transform()->Position().z, 5001 - kShift, 1e-3f);
    EXPECT_NEAR(Body(mover)->Velocity().z, 1 / 0.02f, 0.5f) << "one metre in one step, not a jump";
}

// What the shift is for: 270 km along, a float position moves in steps of 3 cm, so a car at 70 m/s
// advances 1.40625 m a step instead of 1.4 and drifts 6 cm ahead every second; moved back near the
// origin it keeps to its speed within a fraction of a millimetre a second.
TEST_F(WorldShiftTest, FarAlongTheRoadAShiftGivesBackMillimetrePrecision) {
    auto drift = [&](bool shift) {
        TearDown();
        SetUp();
        engine::GameObject* car = Car("Car", {0, 0.75f, 270000.3f}, {0, 0, 70});
        Frames(1);
        if (shift) engine::WorldOrigin::Shift({0, 0, 80 * kShift}, kShifted);  // to about 1200 m
        const float start = car->transform()->Position().z;
        Frames(100);  // two seconds
        return std::fabs((car->transform()->Position().z - start) - 140.0f);
    };
    EXPECT_GT(drift(false), 0.1f) << "without the shift";
    EXPECT_LT(drift(true), 0.005f) << "after it";
}

}  // namespace
