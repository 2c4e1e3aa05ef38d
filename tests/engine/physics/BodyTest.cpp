/*
 * Runs rigid bodies through the engine's physics and checks their motion, their settings and how
 * they use Bullet's memory. A typical test builds objects with the fixture's helpers, changes a
 * body, lets Frames() advance the world and then reads back velocity, position or recorded
 * collisions. One frame makes one fixed step of 0.02 s at normal time scale, and most expected
 * numbers follow from that. Forces are gathered and take effect at the next step, while transform
 * changes are seen by queries at once.
 */
#include <cmath>
#include <ostream>
#include <string>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletHeap.h"

namespace physicstest {
namespace {

using engine::Vec3;

// The explosion that throws a destroyed police car: force 30 at one unit ahead of the car, radius 2,
// upward modifier 3, as a velocity change; plus fall-off cases.
struct BlastCase {
    const char* name;
    Vec3 offset;  // explosion point relative to the body
    float radius;
    float upwards;
    float expectSpeed;  // size of the velocity change
    // False also where there is an upward modifier but the blast is out of reach, since no push
    // means no lift.
    bool expectLift;
};
// GoogleTest finds this function through the namespace of BlastCase, so it has to stay beside the
// type. Failures then show the row's name instead of raw bytes.
void PrintTo(const BlastCase& c, std::ostream* os) {
    *os << c.name;
}

class ExplosionTest : public PhysicsTest, public ::testing::WithParamInterface<BlastCase> {};

TEST_P(ExplosionTest, PushFallsOffWithDistanceAndLifts) {
    const BlastCase& c = GetParam();
    // The car starts at rest, so all the speed measured later comes from the blast.
    auto* car = Car("police", {0, 0, 0}, {0, 0, 0});
    Frames(1);
    Body(car)->SetConstraints(engine::RigidbodyConstraints::None);  // released, as the wreck is
    Body(car)->AddExplosionForce(30, car->transform()->Position() + c.offset, c.radius, c.upwards,
                                 engine::ForceMode::VelocityChange);
    Frames(1);
    Vec3 v = Body(car)->Velocity();
    // Distance counts from the box's surface, not its centre. HalfWay is 3.25 - 2.25 = 1 m away,
    // which leaves 1 - 1/2 of 30, or 15. OutOfReach is 2.75 m away, beyond the radius of 2, and
    // gets nothing.
    EXPECT_NEAR(v.Length(), c.expectSpeed, 0.05f);
    if (c.expectLift) {
        // A share of 0.9 means the push points within about 26 degrees of straight up.
        EXPECT_GT(v.y, 0.9f * v.Length()) << "an upward modifier makes the push mostly upward";
        EXPECT_GT(car->transform()->Position().y, 0.0f);
    }
}

// The last argument names each test after its row. GoogleTest requires such names to be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Blasts, ExplosionTest,
    ::testing::Values(
        // Inside the car's box: full force, straight up from the lowered centre.
        BlastCase{"PoliceWreck", {0, 0, 1}, 2, 3, 30, true},
        // 1 m beyond the front face (2.25 m from the centre) with radius 2: half the force.
        BlastCase{"HalfWay", {0, 0, 3.25f}, 2, 0, 15, false},
        BlastCase{"OutOfReach", {0, 0, 5}, 2, 3, 0, false},
        // No radius: no fall-off at any distance.
        BlastCase{"NoRadius", {0, 0, 50}, 0, 0, 30, false}),
    [](const ::testing::TestParamInfo<BlastCase>& i) { return std::string(i.param.name); });

TEST_F(PhysicsTest, ForceModesFollowMassAndStep) {
    BoxDesc s;
    s.body = true;
    s.mass = 4;
    auto* go = Box("b", s);
    auto* rb = Body(go);
    rb->AddForce({8, 0, 0}, engine::ForceMode::Force);           // 8/4 * 0.02 = 0.04
    rb->AddForce({0, 8, 0}, engine::ForceMode::Impulse);         // 8/4 = 2
    rb->AddForce({0, 0, 3}, engine::ForceMode::VelocityChange);  // 3
    rb->AddForce({10, 0, 0}, engine::ForceMode::Acceleration);   // 10 * 0.02 = 0.2
    EXPECT_EQ(rb->Velocity(), Vec3{}) << "forces wait for the step";
    Frames(1);
    // The Force and Acceleration pushes share the x axis and add up within the one step: 0.04 +
    // 0.2.
    EXPECT_NEAR(rb->Velocity().x, 0.24f, 1e-4f);
    EXPECT_NEAR(rb->Velocity().y, 2.0f, 1e-4f);
    EXPECT_NEAR(rb->Velocity().z, 3.0f, 1e-4f);
    // In one step drag takes 5 * 0.02 = 0.1 of the velocity, so 3.0 becomes 2.7. The earlier
    // pushes were used up by the first step and add nothing more.
    rb->SetDrag(5);
    Frames(1);
    EXPECT_NEAR(rb->Velocity().z, 3.0f * 0.9f, 1e-3f);
}

TEST_F(PhysicsTest, TorqueImpulseSpinsAboutItsAxis) {
    auto* car = Car("car", {0, 0, 0}, {0, 0, 0});
    // Leaves the turn about y as the only free rotation, which is why x and z are expected to be
    // exactly zero below.
    Body(car)->SetConstraints(engine::RigidbodyConstraints::FreezePositionY |
                              engine::RigidbodyConstraints::FreezeRotationX |
                              engine::RigidbodyConstraints::FreezeRotationZ);
    Body(car)->AddTorque({0, 2000, 0}, engine::ForceMode::Impulse);
    Frames(5);
    Vec3 w = Body(car)->AngularVelocity();
    EXPECT_GT(w.y, 0.1f);
    EXPECT_FLOAT_EQ(w.x, 0.0f);
    EXPECT_FLOAT_EQ(w.z, 0.0f);
    // The transform must have turned as well, not only the reported angular velocity.
    EXPECT_GT(engine::Angle(car->transform()->Rotation(), engine::Quat::Identity()), 0.5f);
}

TEST_F(PhysicsTest, GravityPullsFreeBodiesAndCanBeChanged) {
    BoxDesc s;
    s.body = true;
    s.gravity = true;
    auto* go = Box("b", s);
    // Fifty steps of 0.02 s make one second, so the fall reaches 9.81.
    Frames(50);
    EXPECT_NEAR(Body(go)->Velocity().y, -9.81f, 0.05f);
    // Without gravity the speed stays as it was; it does not return to zero.
    engine::Physics::SetGravity({0, 0, 0});
    Frames(10);
    EXPECT_NEAR(Body(go)->Velocity().y, -9.81f, 0.05f);
    // Switched off before the stronger gravity is set. If the body still felt it, ten steps would
    // add 20 * 0.2 = 4 to the falling speed.
    Body(go)->SetUseGravity(false);
    engine::Physics::SetGravity({0, -20, 0});
    Frames(10);
    EXPECT_NEAR(Body(go)->Velocity().y, -9.81f, 0.05f);
}

TEST_F(PhysicsTest, TimeScaleZeroStopsTheWorld) {
    auto* a = Car("a", {0, 0, 0}, {0, 0, 20});
    BoxDesc s;
    s.body = true;
    s.gravity = true;
    s.position = {10, 5, 0};
    auto* falling = Box("falling", s);
    Frames(5);
    // Taken after a few normal frames, when both bodies are moving, so that a standstill is a real
    // change.
    Vec3 pa = a->transform()->Position(), pf = falling->transform()->Position();
    Vec3 vf = Body(falling)->Velocity();
    auto steps = engine::Time::FixedStepCount();
    engine::Time::SetTimeScale(0);
    // Pushed while time stands still: the force must neither act now nor get lost. The velocity
    // stays at 20 through the pause and becomes 20 + 100 in the first step after it.
    Body(a)->AddForce({0, 0, 100}, engine::ForceMode::VelocityChange);
    Frames(30);
    EXPECT_EQ(engine::Time::FixedStepCount(), steps);
    EXPECT_EQ(a->transform()->Position(), pa);
    EXPECT_EQ(falling->transform()->Position(), pf);
    EXPECT_EQ(Body(falling)->Velocity(), vf);
    EXPECT_NEAR(Body(a)->Velocity().z, 20.0f, 1e-4f);
    engine::Time::SetTimeScale(1);
    Frames(1);
    EXPECT_NEAR(Body(a)->Velocity().z, 120.0f, 1e-3f) << "the push waited for the next step";
    EXPECT_GT(a->transform()->Position().z, pa.z);
}

TEST_F(PhysicsTest, TransformWritesTeleportTheBody) {
    auto* car = Car("car", {0, 0, 0}, {0, 0, 10});
    auto* wall = Box("wall", {.position = {0, 0, 100}, .size = {10, 3, 1}});
    Frames(2);
    // The car's front is now at 97 + 2.25 = 99.25 and the wall's face at 99.5. At 10 m/s, or 0.2 m
    // a step, the gap of 0.25 m closes in the second step.
    car->transform()->SetPosition({0, 0, 97});
    // Queries see the new place at once, before any step.
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({0, 0, 90}, {0, 0, 1}, 20.0f, engine::Physics::AllLayers, hit));
    EXPECT_EQ(hit.collider, car->GetComponent<engine::BoxCollider>());
    // The ray meets the car's rear at 94.75, which is 4.75 from its start. The wall is also within
    // the 20 m, so the nearer hit has to win.
    EXPECT_NEAR(hit.distance, 97 - 2.25f - 90, 1e-3f);
    Frames(10);
    EXPECT_EQ(Log(car)->collisionEnter, 1) << "it met the wall at its new place";
    EXPECT_EQ(Log(wall)->collisionEnter, 1);
    // The car's centre can get no further than 97.25 before its front touches the wall; 0.05 is
    // allowed for overlap in the contact.
    EXPECT_LT(car->transform()->Position().z, 100.0f - 0.5f - 2.25f + 0.05f);
    // Teleporting a parent moves a body on a child object too.
    auto* root = engine::GameObject::Create("root");
    car->transform()->SetParent(root->transform());
    root->transform()->SetPosition({50, 0, 0});
    Frames(1);
    EXPECT_NEAR(car->transform()->Position().x, 50.0f, 1e-3f);
    // The wall reaches only from -5 to 5 in x, so the jump to 50 ends the contact.
    EXPECT_EQ(Log(wall)->collisionExit, 1);
}

TEST_F(PhysicsTest, BodiesSleepAndWake) {
    BoxDesc s;
    s.body = true;
    auto* go = Box("b", s);
    auto* rb = Body(go);
    rb->Sleep();
    Frames(1);
    EXPECT_TRUE(rb->IsSleeping());
    // Setting a velocity has to wake the body, or it would keep the value without moving.
    rb->SetVelocity({1, 0, 0});
    Frames(1);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_NEAR(go->transform()->Position().x, 0.02f, 1e-4f);
}

TEST_F(PhysicsTest, AddingAndRemovingTheBodyTurnsAColliderDynamicAndBackToStatic) {
    auto* go = Box("crate", {.position = {0, 10, 0}});
    auto* box = go->GetComponent<engine::BoxCollider>();
    Frames(5);
    EXPECT_EQ(box->AttachedRigidbody(), nullptr);
    EXPECT_EQ(go->transform()->Position().y, 10.0f) << "static colliders stay put";
    auto* rb = go->AddComponent<engine::Rigidbody>();
    EXPECT_EQ(box->AttachedRigidbody(), rb);
    Frames(10);
    float y = go->transform()->Position().y;
    // Ten steps of free fall cover about 0.22 m, which puts the crate near 9.78.
    EXPECT_LT(y, 9.9f) << "with a body it falls";
    engine::Object::Destroy(rb);
    Frames(10);
    EXPECT_EQ(box->AttachedRigidbody(), nullptr);
    // The tolerance leaves room for some movement before the body is gone. The next ten frames
    // then demand an exact standstill.
    EXPECT_NEAR(go->transform()->Position().y, y, 0.2f);
    float after = go->transform()->Position().y;
    Frames(10);
    EXPECT_EQ(go->transform()->Position().y, after);
    // A static collider parented under a moving body joins it.
    auto* car = Car("car", {5, 0, 0}, {0, 0, 10});
    go->transform()->SetParent(car->transform(), true);
    Frames(10);
    EXPECT_EQ(box->AttachedRigidbody(), Body(car));
    // Ten steps at 10 m/s carry the car about 2 m, so 1 m is clearly more than an accidental
    // shift.
    EXPECT_GT(go->transform()->Position().z, 1.0f) << "carried along";
}

TEST_F(PhysicsTest, ABodySwitchedOffAndOnAgainReusesBulletsMemory) {
    // A pooled car leaves the world and comes back again and again: after its first round Bullet's
    // proxies and tree nodes come back from the free lists, not from the heap.
    BoxDesc s;
    s.body = true;
    auto* a = Box("a", s);
    s.position = {3, 0, 0};
    auto* b = Box("b", s);
    // Runs a frame after each switch, so the world really handles the removal and the return as
    // two separate changes.
    auto cycle = [&](engine::GameObject* go) {
        go->SetActive(false);
        Frames(1);
        go->SetActive(true);
        Frames(1);
    };
    // One round for each box fills the free lists. The counters are read only after that, so
    // first-time allocations do not count.
    cycle(a);
    cycle(b);
    ASSERT_TRUE(engine::detail::BulletHeapInstalled());
    const engine::detail::BulletHeapStats before = engine::detail::BulletHeapNow();
    for (int i = 0; i < 20; ++i) cycle(i % 2 ? a : b);
    const engine::detail::BulletHeapStats after = engine::detail::BulletHeapNow();
    // Shows that memory was asked for at all; without it, an unchanged "fresh" count would prove
    // nothing.
    EXPECT_GT(after.requests, before.requests) << "Bullet's allocations go through the lists";
    EXPECT_EQ(after.fresh, before.fresh);
    // ... and the body still moves as before.
    Body(a)->SetVelocity({1, 0, 0});
    Frames(1);
    EXPECT_NEAR(a->transform()->Position().x, 0.02f, 1e-4f);
}

TEST_F(PhysicsTest, TheFirstCrowdedMomentOfAWorldTakesBulletsMemoryFromTheLists) {
    // The solver's arrays, the islands and the manifolds of many cars meeting at once reach a new
    // high only minutes into a race: the world holds free blocks for them from the start.
    ASSERT_TRUE(engine::detail::BulletHeapInstalled());
    // Read before the first box exists, so that making the bodies and shapes counts too.
    const engine::detail::BulletHeapStats before = engine::detail::BulletHeapNow();
    BoxDesc s;
    s.body = true;
    s.gravity = true;
    for (int i = 0; i < 8; ++i) {
        // Four columns and two rows, 0.9 apart: box 5 lands at x = 0.9, y = 0.9.
        s.position = {static_cast<float>(i % 4) * 0.9f, static_cast<float>(i / 4) * 0.9f, 0};
        Box("pile", s);
    }
    Frames(30);
    const engine::detail::BulletHeapStats after = engine::detail::BulletHeapNow();
    EXPECT_GT(after.requests, before.requests + 8) << "bodies, shapes and manifolds were made";
    EXPECT_EQ(after.fresh, before.fresh) << "from the world's reserve, not the C heap";
}

TEST_F(PhysicsTest, BadSettingsAreReportedAndKeptUsable) {
    // Has to exist before the bad calls, because it records the messages they log.
    engine::LogCapture captured;
    BoxDesc s;
    s.body = true;
    auto* go = Box("b", s);
    Body(go)->SetMass(-5);
    EXPECT_TRUE(captured.Contains(engine::LogLevel::Warning, "mass must be positive"));
    // The negative mass must not be stored; whatever the body keeps has to be positive.
    EXPECT_GT(Body(go)->Mass(), 0.0f);
    engine::Physics::IgnoreLayerCollision(3, 40);
    EXPECT_TRUE(captured.Contains(engine::LogLevel::Error, "between 0 and 31"));
    // Asking about a layer out of range must be harmless too and answers false.
    EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(3, 40));
    go->AddComponent<engine::Rigidbody>();
    EXPECT_TRUE(captured.Contains(engine::LogLevel::Warning, "more than one Rigidbody"));
    Body(go)->SetVelocity({1, 0, 0});
    Frames(1);
    EXPECT_NEAR(go->transform()->Position().x, 0.02f, 1e-4f) << "the first body still simulates";
}

TEST(ColliderBounds, WorldBoundsNeedNoPhysics) {
    // Created directly instead of through the physics fixture, so the bounds can come only from
    // the collider and its transform.
    engine::Engine e;  // no physics installed
    auto* go = engine::GameObject::Create("block");
    go->transform()->SetPosition({10, 0, 5});
    go->transform()->SetLocalScale({2, 2, 2});
    go->transform()->SetRotation(engine::Quat::AngleAxis(90, Vec3::Up()));
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize({1, 2, 4});
    box->SetCenter({0, 1, 0});
    engine::Bounds b = box->Bounds();
    EXPECT_NEAR(b.center.x, 10, 1e-4f);
    // The box's own centre is 1 above the object and the scale doubles it to 2. Turning about the
    // y axis does not move it.
    EXPECT_NEAR(b.center.y, 2, 1e-4f);
    EXPECT_NEAR(b.center.z, 5, 1e-4f);
    EXPECT_NEAR(b.Size().x, 8, 1e-4f) << "turned a quarter: the 4 m side lies along x, scaled by 2";
    EXPECT_NEAR(b.Size().y, 4, 1e-4f);
    EXPECT_NEAR(b.Size().z, 2, 1e-4f);
    EXPECT_EQ(box->AttachedRigidbody(), nullptr);
}

}  // namespace
}  // namespace physicstest
