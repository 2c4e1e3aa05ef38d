/*
 * Runs boxes and cars into each other in a stepped physics world and checks which callbacks
 * arrive, how contact normals point and how the bodies move afterwards. The tests place objects
 * with Box or Car, set velocities, advance time with Frames, and then read counts and stored
 * contacts from ContactLog and motion from the transform or rigidbody. Frame counts are chosen
 * from gap and closing speed, so changing a position, size or speed usually means working out the
 * frames again. One step is 0.02 s, and a car is 4.5 m long, so two cars in line touch when their
 * centres are 4.5 m apart.
 */
#include <cmath>
#include <ostream>
#include <string>

#include "PhysicsFixture.h"

namespace physicstest {
namespace {

using engine::Vec3;

// Top-speed meetings of two cars: the player's first contact must be told apart by its normal
// (the game calls a hit "side" when |normal.x| >= 0.9) and neither car may pass through the other.
struct MeetCase {
    const char* name;
    Vec3 playerPos, playerVel;
    Vec3 trafficPos, trafficVel;
    // Chooses which set of expectations runs: a sideways normal, or one along z with the
    // no-pass-through checks.
    bool side;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MeetCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const MeetCase& c, std::ostream* os) {
    *os << c.name;
}

class TopSpeedTest : public PhysicsTest, public ::testing::WithParamInterface<MeetCase> {};

TEST_P(TopSpeedTest, FirstContactNormalTellsSideFromFront) {
    const MeetCase& c = GetParam();
    auto* player = Car("player", c.playerPos, c.playerVel);
    auto* traffic = Car("traffic", c.trafficPos, c.trafficVel);
    // 0.8 s, enough for the slowest frontal meeting: RearEnd has a 35.5 m gap between bumpers
    // closing at 110 m/s, so it touches after about 0.32 s.
    Frames(40);
    // Fatal on purpose, since enters[0] is read just below and would be out of range without an
    // enter.
    ASSERT_EQ(Log(player)->collisionEnter, 1) << "the cars must meet exactly once";
    ASSERT_EQ(Log(traffic)->collisionEnter, 1);
    const engine::Collision& hit = Log(player)->enters[0];
    ASSERT_GT(hit.contactCount(), 0);
    Vec3 n = hit.GetContact(0).normal;
    EXPECT_EQ(hit.gameObject, traffic);
    EXPECT_EQ(hit.rigidbody, Body(traffic));
    EXPECT_EQ(hit.GetContact(0).thisCollider, player->GetComponent<engine::BoxCollider>());
    // The sign follows the starting side: in SideOncoming the player starts at x -2.2 beside
    // traffic at 0, so n.x has to be negative as well.
    if (c.side) {
        EXPECT_GE(std::fabs(n.x), 0.9f) << "side hit seen as frontal: " << n.x << ", " << n.z;
        // From the traffic car towards the player.
        EXPECT_GT(n.x * (c.playerPos.x - c.trafficPos.x), 0.0f);
    } else {
        EXPECT_LT(std::fabs(n.x), 0.9f) << "frontal hit seen as side: " << n.x << ", " << n.z;
        EXPECT_GE(std::fabs(n.z), 0.9f);
        EXPECT_LT(n.z, 0.0f) << "the car ahead pushes the player back";
    }
    // The traffic car's own record of the same meeting must carry the opposite normal.
    const engine::Collision& seen = Log(traffic)->enters[0];
    ASSERT_GT(seen.contactCount(), 0);
    Vec3 m = seen.GetContact(0).normal;
    EXPECT_NEAR(m.x, -n.x, 1e-4f);
    EXPECT_NEAR(m.z, -n.z, 1e-4f);
    // The slowest closing speed in the table is 110 m/s (RearEnd, 140 minus 30), so 20 is a loose
    // floor. In the frontal cases, a value taken after the hit had evened out the speeds would
    // fall below it.
    EXPECT_GT(hit.relativeVelocity.Length(), 20.0f);
    // Side cases are left out because there the player may rightly end up ahead of the car it
    // brushed.
    if (!c.side) {
        EXPECT_LT(player->transform()->Position().z, traffic->transform()->Position().z)
            << "the player went through the car";
        // Head on, the cars close 3.4 m per step, so a contact found just from the overlap at the
        // end of a step could be metres deep.
        EXPECT_GT(hit.GetContact(0).separation, -0.5f) << "first contact far too deep";
    }
}

// The side cases start already overlapping along z, so x is the last axis to close. In
// SideOncoming the 0.2 m sideways gap closes at 12 m/s in about 0.017 s, while z goes from -3 to
// about -0.2, well within the 4.5 m car length. Moving the start further back in z could turn the
// hit into a frontal one.
INSTANTIATE_TEST_SUITE_P(
    Meetings, TopSpeedTest,
    ::testing::Values(
        // Nitro (140 m/s) into oncoming traffic (30 m/s), head on and a little off-centre.
        MeetCase{"HeadOn", {0, 0, -40}, {0, 0, 140}, {0, 0, 0}, {0, 0, -30}, false},
        MeetCase{"HeadOnOffset", {0.9f, 0, -40}, {0, 0, 140}, {0, 0, 0}, {0, 0, -30}, false},
        // Nitro catching up with a car that drives with the road.
        MeetCase{"RearEnd", {0, 0, -40}, {0, 0, 140}, {0, 0, 0}, {0, 0, 30}, false},
        // Steering into a car alongside while passing it at top relative speed.
        MeetCase{"SideOncoming", {-2.2f, 0, -3}, {12, 0, 140}, {0, 0, 0}, {0, 0, -30}, true},
        MeetCase{"SideOvertaking", {2.3f, 0, -2}, {-15, 0, 140}, {0, 0, 0}, {0, 0, 30}, true}),
    [](const ::testing::TestParamInfo<MeetCase>& i) { return std::string(i.param.name); });

using CollisionTest = PhysicsTest;

// The car covers 2.8 m per step, over nine times the depth of the wall, so it could be past the
// middle of the wall before an overlap at the end of a step shows up.
TEST_F(CollisionTest, ThinWallStopsACarAtTopSpeed) {
    auto* wall = Box("wall", {.position = {0, 0, 30}, .size = {10, 3, 0.3f}});
    auto* car = Car("car", {0, 0, 0}, {0, 0, 140});
    Frames(20);
    EXPECT_LT(car->transform()->Position().z, 30.0f);
    EXPECT_EQ(Log(car)->collisionEnter, 1);
    EXPECT_EQ(Log(wall)->collisionEnter, 1);
    ASSERT_EQ(Log(wall)->enters.size(), 1u);
    // From the wall's side, the collision names the body of the other party; the wall itself has
    // none.
    EXPECT_EQ(Log(wall)->enters[0].rigidbody, Body(car));
    EXPECT_GT(Log(wall)->enters[0].GetContact(0).normal.z, 0.9f) << "from the car (below z) to the wall";
}

TEST_F(CollisionTest, EnterStayExitOncePerContact) {
    // The bumpers start 0.5 m apart and close at 5 m/s, so they touch after about five steps and
    // the rest of the ten are left for stay callbacks.
    auto* a = Car("a", {0, 0, 0}, {0, 0, 5});
    auto* b = Car("b", {0, 0, 5}, {0, 0, 0});
    Frames(10);
    EXPECT_EQ(Log(a)->collisionEnter, 1);
    EXPECT_EQ(Log(b)->collisionEnter, 1);
    EXPECT_GT(Log(a)->collisionStay, 0);
    // Both velocities are overwritten, so whatever the push gave b is gone and a backs off 0.4 m
    // per step.
    Body(a)->SetVelocity({0, 0, -20});
    Body(b)->SetVelocity({0, 0, 0});
    Frames(10);
    EXPECT_EQ(Log(a)->collisionExit, 1);
    EXPECT_EQ(Log(b)->collisionExit, 1);
    EXPECT_EQ(Log(a)->collisionEnter, 1);
}

TEST_F(CollisionTest, DestroyingABodyEndsItsCollisionOnTheOtherSide) {
    auto* a = Car("a", {0, 0, 0}, {0, 0, 0});
    // Centres 4.49 m apart put the cars 1 cm into each other, so they are in contact from the
    // start without moving.
    auto* b = Car("b", {0, 0, 4.49f}, {0, 0, 0});
    Frames(2);
    ASSERT_EQ(Log(a)->collisionEnter, 1);
    engine::Object::Destroy(b);
    Frames(2);
    // Only a's log is read here, because b has been destroyed.
    EXPECT_EQ(Log(a)->collisionExit, 1);
}

// What a shielded player does to traffic: the car hit is destroyed inside the callback.
class Wrecker : public engine::Behaviour {
public:
    bool immediate = true;
    int wrecked = 0;
    // The count goes up before the object is removed, and nothing in the callback uses the object
    // afterwards.
    void OnCollisionEnter(const engine::Collision& c) override {
        ++wrecked;
        if (immediate)
            engine::Object::DestroyImmediate(c.gameObject);
        else
            c.gameObject->SetActive(false);
    }
};

// Both cars weigh 1000 kg, so each inelastic hit on a resting car halves the speed: 40 to 20 to 10
// m/s. The first hit comes after 5.5 m at 40 m/s and the second after 20 m more at 20 m/s, about
// 1.14 s in all, or 57 of the 60 frames. Slower cars or wider gaps need more frames.
TEST_F(CollisionTest, CallbacksMayDestroyOrHideWhatTheyHit) {
    for (bool immediate : {true, false}) {
        auto* player = Car("player", {0, 0, 0}, {0, 0, 40});
        auto* w = player->AddComponent<Wrecker>();
        w->immediate = immediate;
        Car("t1", {0, 0, 10}, {0, 0, 0});
        Car("t2", {0, 0, 30}, {0, 0, 0});
        Frames(60);
        EXPECT_EQ(w->wrecked, 2);
        EXPECT_EQ(Log(player)->collisionEnter, 2);
        EXPECT_EQ(Log(player)->collisionExit, 2) << "each wreck ends its contact";
        EXPECT_NEAR(Body(player)->Velocity().z, 10.0f, 0.5f) << "two inelastic hits on equal masses";
        // Clears the road, as the next round builds its player in the same place.
        engine::Object::DestroyImmediate(player);
        Frames(1);
    }
}

TEST_F(CollisionTest, ChildColliderReportsToItsObjectAndTheBodyObject) {
    auto* car = engine::GameObject::Create("car");
    auto* rb = car->AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetConstraints(engine::RigidbodyConstraints::FreezePositionY |
                       engine::RigidbodyConstraints::FreezeRotation);
    car->AddComponent<ContactLog>();
    auto* front = engine::GameObject::Create("front");
    front->transform()->SetParent(car->transform(), false);
    // The front box spans z 0.75 to 2.25 and the rear one -2.25 to -0.75, so the front alone can
    // reach the wall.
    front->transform()->SetLocalPosition({0, 0, 1.5f});
    front->AddComponent<engine::BoxCollider>()->SetSize({2, 1, 1.5f});
    front->AddComponent<ContactLog>();
    auto* rear = engine::GameObject::Create("rear");
    rear->transform()->SetParent(car->transform(), false);
    rear->transform()->SetLocalPosition({0, 0, -1.5f});
    rear->AddComponent<engine::BoxCollider>()->SetSize({2, 1, 1.5f});
    rear->AddComponent<ContactLog>();
    auto* wall = Box("wall", {.position = {0, 0, 5}, .size = {6, 2, 1}});
    rb->SetVelocity({0, 0, 20});
    Frames(20);
    EXPECT_EQ(front->GetComponent<engine::BoxCollider>()->AttachedRigidbody(), rb);
    EXPECT_EQ(Log(front)->collisionEnter, 1);
    EXPECT_EQ(Log(rear)->collisionEnter, 0);
    // The body's object has no collider of its own, yet it hears the hit of its child.
    EXPECT_EQ(Log(car)->collisionEnter, 1);
    EXPECT_EQ(Log(wall)->collisionEnter, 1);
    EXPECT_LT(car->transform()->Position().z, 5.0f - 0.5f - 2.25f + 0.1f) << "both halves move as one";
    EXPECT_NEAR(rear->transform()->Position().z, car->transform()->Position().z - 1.5f, 1e-4f);
}

TEST_F(CollisionTest, IgnoredLayersNeitherCollideNorTrigger) {
    engine::Physics::IgnoreLayerCollision(11, 12, true);
    // Asked with the layers swapped, since ignoring must work in both directions.
    EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(12, 11));
    // One description is reused for three boxes, so body and size carry over to b and t; each box
    // takes the values as they stand when Box is called.
    BoxDesc s;
    s.body = true;
    s.size = {2, 1, 4};
    s.layer = 11;
    s.velocity = {0, 0, 10};
    auto* a = Box("a", s);
    s.layer = 12;
    s.position = {0, 0, 6};
    s.velocity = {};
    auto* b = Box("b", s);
    s.layer = 12;
    s.position = {0, 0, 12};
    s.trigger = true;
    auto* t = Box("t", s);
    // Two seconds at 10 m/s is 20 m, beyond both b at 6 and t at 12.
    Frames(100);
    EXPECT_GT(a->transform()->Position().z, 15.0f) << "passed through both";
    EXPECT_EQ(Log(a)->collisionEnter + Log(a)->triggerEnter, 0);
    EXPECT_EQ(Log(b)->collisionEnter, 0);
    EXPECT_EQ(Log(t)->triggerEnter, 0);
    // Moving a to a layer that collides brings contacts back.
    engine::Physics::IgnoreLayerCollision(11, 12, false);
    // Layer 11 stays on a throughout; it is the pair's ignore flag that was cleared. From z 1 the
    // gap to b is 1 m, closed in about five steps.
    Body(a)->SetPosition({0, 0, 1});
    Body(a)->SetVelocity({0, 0, 10});
    Frames(10);
    EXPECT_EQ(Log(b)->collisionEnter, 1);
}

TEST_F(CollisionTest, FrozenAxesStayFrozenUnderHitsGravityAndWrites) {
    auto* car = Car("car", {0, 0.5f, 0}, {0, 0, 0});
    Body(car)->SetUseGravity(true);
    // Struck off-centre and from above by a free heavy block: would spin and sink if it could.
    BoxDesc s;
    s.position = {1.2f, 2.0f, -4};
    s.size = {1, 1, 1};
    s.body = true;
    s.mass = 3000;
    s.gravity = true;
    s.velocity = {0, -5, 20};
    Box("block", s);
    // The y part is written to a frozen axis and must have no effect, while x is free and has to
    // carry the car sideways.
    Body(car)->SetVelocity({3, 7, 0});
    Frames(50);
    Vec3 p = car->transform()->Position();
    EXPECT_FLOAT_EQ(p.y, 0.5f);
    EXPECT_LT(engine::Angle(car->transform()->Rotation(), engine::Quat::Identity()), 1e-3f);
    EXPECT_GT(p.x, 0.2f) << "free axes still move";
    EXPECT_FLOAT_EQ(Body(car)->Velocity().y, 0.0f);
    EXPECT_EQ(Body(car)->AngularVelocity(), Vec3{});
}

// A velocity written under FreezeAll must survive until the release: 60 m/s for one 0.02 s step
// gives 1.2 m. Steps taken while frozen must leave the car in place with zero velocity.
TEST_F(CollisionTest, VelocityWrittenWhileFrozenTakesEffectWhenReleasedBeforeTheStep) {
    auto* car = Car("car", {0, 0, 0}, {0, 0, 0});
    Body(car)->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
    Body(car)->SetVelocity({0, 0, 60});
    Body(car)->SetConstraints(engine::RigidbodyConstraints::FreezePositionY |
                              engine::RigidbodyConstraints::FreezeRotation);
    Frames(1);
    EXPECT_NEAR(car->transform()->Position().z, 1.2f, 1e-3f);
    Body(car)->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
    Frames(5);
    EXPECT_NEAR(car->transform()->Position().z, 1.2f, 1e-3f);
    EXPECT_EQ(Body(car)->Velocity(), Vec3{});
}

TEST_F(CollisionTest, InfiniteMassShovesACarAndKeepsItsSpeed) {
    auto* tank = Car("tank", {0, 0, 0}, {0, 0, 30});
    Body(tank)->SetMass(engine::Rigidbody::kInfiniteMass);
    EXPECT_TRUE(Body(tank)->IsInfiniteMass());
    auto* car = Car("car", {0, 0, 10}, {0, 0, 0}, 1500);
    Frames(25);  // 0.5 s
    EXPECT_EQ(Log(car)->collisionEnter, 1);
    EXPECT_GT(Body(tank)->Velocity().z, 29.5f) << "the car must not slow it down";
    EXPECT_GT(Body(car)->Velocity().z, 29.0f) << "the car is pushed along";
    EXPECT_GT(car->transform()->Position().z, tank->transform()->Position().z);
    // The same car against an ordinary body of its own mass stops it halfway.
    Body(tank)->SetMass(1500);
    Body(tank)->SetVelocity({0, 0, 30});
    Body(car)->SetVelocity({0, 0, 0});
    // Puts the 5.5 m gap back, so the second hit starts like the first. Equal masses then share 30
    // m/s as about 15 each, under the limit of 20.
    car->transform()->SetPosition({0, 0, tank->transform()->Position().z + 10});
    Frames(25);
    EXPECT_LT(Body(tank)->Velocity().z, 20.0f);
    // Back to finite mass: a velocity change still moves an infinite body.
    Body(tank)->SetMass(engine::Rigidbody::kInfiniteMass);
    // VelocityChange adds to the velocity without dividing by mass; a plain force on an infinite
    // mass would give nothing.
    Body(tank)->AddForce({5, 0, 0}, engine::ForceMode::VelocityChange);
    Frames(1);
    EXPECT_NEAR(Body(tank)->Velocity().x, 5.0f, 1e-3f);
}

TEST_F(CollisionTest, KinematicBodyMovedByMovePositionPushesADynamicOne) {
    BoxDesc s;
    s.body = true;
    s.kinematic = true;
    s.size = {2, 1, 2};
    auto* pusher = Box("pusher", s);
    auto* car = Car("car", {0, 0, 3.5f}, {0, 0, 0});
    for (int i = 1; i <= 25; ++i) {
        // Each target is absolute and 0.2 m beyond the last, which is 10 m/s over a 0.02 s step
        // and ends at z 5. The request comes before the frame that carries it out.
        Body(pusher)->MovePosition({0, 0, 0.2f * static_cast<float>(i)});
        Frames(1);
    }
    EXPECT_NEAR(pusher->transform()->Position().z, 5.0f, 1e-4f);
    // Half the pusher (1 m) plus half the car (2.25 m) beyond z 5 is the closest the car can be
    // without overlap; 0.1 is tolerance.
    EXPECT_GT(car->transform()->Position().z, 5.0f + 1.0f + 2.25f - 0.1f);
    EXPECT_EQ(Log(car)->collisionEnter, 1);
    EXPECT_NEAR(Body(pusher)->Velocity().z, 10.0f, 1e-3f);
}

}  // namespace
}  // namespace physicstest
