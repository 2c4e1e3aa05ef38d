/*
 * Checks when trigger overlaps begin and end, and who is told. Tests place overlapping or
 * approaching boxes, run frames and compare the enter and exit counts in both ContactLogs. Two
 * parameterised suites cover which kinds of body may meet and the ways a trigger can disappear;
 * the remaining tests cover speed, child colliders and changes made inside a callback. As in the
 * other physics tests, a result can be read only after Frames has run the steps.
 */
#include <functional>
#include <ostream>
#include <string>

#include "PhysicsFixture.h"

namespace physicstest {
namespace {

using engine::Vec3;

using TriggerTest = PhysicsTest;

TEST_F(TriggerTest, BodyPassingThroughATriggerEntersAndExitsOnceOnBothSides) {
    auto* gate = Box("gate", {.position = {0, 0, 10}, .size = {10, 4, 1}, .trigger = true});
    auto* car = Car("car", {0, 0, 0}, {0, 0, 30});
    Frames(60);  // 36 m: through the gate and well past it
    EXPECT_GT(car->transform()->Position().z, 20.0f);
    EXPECT_EQ(Log(gate)->triggerEnter, 1);
    EXPECT_EQ(Log(gate)->triggerExit, 1);
    EXPECT_EQ(Log(car)->triggerEnter, 1);
    EXPECT_EQ(Log(car)->triggerExit, 1);
    ASSERT_EQ(Log(gate)->triggerEnterOthers.size(), 1u);
    // Each side is handed the other's collider rather than its object.
    EXPECT_EQ(Log(gate)->triggerEnterOthers[0], car->GetComponent<engine::BoxCollider>());
    EXPECT_EQ(Log(car)->triggerEnterOthers[0], gate->GetComponent<engine::BoxCollider>());
    EXPECT_EQ(Log(car)->collisionEnter, 0) << "a trigger never pushes or collides";
    EXPECT_NEAR(Body(car)->Velocity().z, 30.0f, 1e-3f);
}

TEST_F(TriggerTest, FastCarStillCrossesASmallPickup) {
    // The car moves 2.8 m a step, and the overlap lasts for 4.7 m of travel (its length plus the
    // coin's depth), so it spans just one or two steps. Contact starts after about 47.7 m, in the
    // 18th of the 30 frames.
    auto* coin = Box("coin", {.position = {0, 0, 50}, .size = {0.5f, 0.5f, 0.2f}, .trigger = true});
    auto* car = Car("car", {0, 0, 0}, {0, 0, 140});
    Frames(30);
    EXPECT_EQ(Log(coin)->triggerEnter, 1);
    EXPECT_EQ(Log(car)->triggerEnter, 1);
}

TEST_F(TriggerTest, StaticCollidersDoNotTriggerEachOther) {
    auto* a = Box("a", {.position = {0, 0, 0}, .trigger = true});
    // The boxes overlap by 0.8 m, so it is the lack of a body on either side that keeps them
    // silent.
    auto* b = Box("b", {.position = {0.2f, 0, 0}});
    Frames(5);
    EXPECT_EQ(Log(a)->triggerEnter, 0);
    EXPECT_EQ(Log(b)->triggerEnter, 0);
}

// Who may meet whom: a trigger needs a body (kinematic or not) on one side, a collision needs a
// body that is not kinematic on one side.
struct MeetRule {
    const char* name;
    int first, second;  // 0 static, 1 kinematic, 2 dynamic
    bool trigger;       // the second is a trigger
    bool meets;
};
void PrintTo(const MeetRule& r, std::ostream* os) {
    *os << r.name;
}

class MeetRuleTest : public PhysicsTest, public ::testing::WithParamInterface<MeetRule> {};

TEST_P(MeetRuleTest, ContactNeedsTheRightBodies) {
    const MeetRule& r = GetParam();
    // Maps a kind to a description: 0 leaves out the body, 1 makes it kinematic and 2 leaves it
    // dynamic. Gravity stays off, so dynamic boxes do not fall away.
    auto make = [&](const char* name, int kind, bool trigger, float z) {
        BoxDesc d;
        d.position = {0, 0, z};
        d.body = kind > 0;
        d.kinematic = kind == 1;
        d.trigger = trigger;
        return Box(name, d);
    };
    auto* a = make("a", r.first, false, 0);
    // Unit cubes 0.5 m apart overlap by half, so a permitted pair meets without having to move.
    make("b", r.second, r.trigger, 0.5f);
    Frames(3);
    // The first box is never a trigger, so its log tells either outcome; the rule picks which
    // counter applies.
    int met = r.trigger ? Log(a)->triggerEnter : Log(a)->collisionEnter;
    EXPECT_EQ(met, r.meets ? 1 : 0);
}

// The same pair can differ by contact type: a kinematic box against a static one gives no
// collision, but does give a trigger contact once the static one is a trigger.
INSTANTIATE_TEST_SUITE_P(Rules, MeetRuleTest,
                         ::testing::Values(MeetRule{"StaticStatic", 0, 0, false, false},
                                           MeetRule{"KinematicStatic", 1, 0, false, false},
                                           MeetRule{"KinematicKinematic", 1, 1, false, false},
                                           MeetRule{"DynamicStatic", 2, 0, false, true},
                                           MeetRule{"DynamicKinematic", 2, 1, false, true},
                                           MeetRule{"StaticWithStaticTrigger", 0, 0, true, false},
                                           MeetRule{"KinematicWithStaticTrigger", 1, 0, true, true},
                                           MeetRule{"StaticWithKinematicTrigger", 0, 1, true, true},
                                           MeetRule{"DynamicWithDynamicTrigger", 2, 2, true, true}),
                         [](const ::testing::TestParamInfo<MeetRule>& i) {
                             // The name becomes part of the test name, so it must be unique in the
                             // suite and use only characters GoogleTest accepts.
                             return std::string(i.param.name);
                         });

TEST_F(TriggerTest, TriggerOnAChildOfABodyReachesTheChildAndTheBodyObject) {
    auto* car = Car("car", {0, 0, 0}, {0, 0, 0});
    auto* probe = engine::GameObject::Create("probe");
    probe->transform()->SetParent(car->transform(), false);
    // The probe spans z 4.5 to 5.5 and the wall starts at 5.25, so they overlap by 0.25 m. The
    // car's own box ends at 2.25 and touches neither.
    probe->transform()->SetLocalPosition({0, 0, 5});
    auto* pc = probe->AddComponent<engine::BoxCollider>();
    pc->SetIsTrigger(true);
    probe->AddComponent<ContactLog>();
    auto* wall = Box("wall", {.position = {0, 0, 5.5f}, .size = {4, 2, 0.5f}});
    Frames(2);
    // The probe has no body of its own, so its collider belongs to the car's. That gives the pair
    // the body a trigger contact needs, as the wall is static.
    EXPECT_EQ(pc->AttachedRigidbody(), Body(car));
    EXPECT_EQ(Log(probe)->triggerEnter, 1);
    EXPECT_EQ(Log(car)->triggerEnter, 1) << "the body's object hears its child's trigger too";
    EXPECT_EQ(Log(wall)->triggerEnter, 1);
    EXPECT_EQ(Log(car)->collisionEnter, 0) << "the car itself is 3.5 m short of the wall";
    // The probe rides with the car: moving the car away ends the overlap.
    car->transform()->SetPosition({20, 0, 0});
    Frames(2);
    EXPECT_EQ(Log(probe)->triggerExit, 1);
    EXPECT_EQ(Log(wall)->triggerExit, 1);
}

// Every way a collider can leave the scene ends its trigger contact with exactly one exit.
struct EndCase {
    const char* name;
    // Called between frames, once the contact has begun. The test does not touch the pickup
    // afterwards, because some cases destroy it.
    std::function<void(engine::GameObject* pickup)> end;
};
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerEndTest : public PhysicsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TriggerEndTest, EndingTheTriggerDeliversOneExitToTheOtherSide) {
    auto* pickup = Box("pickup", {.position = {0, 0, 0}, .trigger = true});
    auto* car = Car("car", {0, 0, 0.5f}, {0, 0, 0});
    Frames(2);
    // Without an enter on both sides there would be no contact to end, so the test stops here.
    ASSERT_EQ(Log(car)->triggerEnter, 1);
    ASSERT_EQ(Log(pickup)->triggerEnter, 1);
    GetParam().end(pickup);
    // One frame is all the exit gets; the five further down are there to catch a late duplicate.
    Frames(1);
    EXPECT_EQ(Log(car)->triggerExit, 1);
    ASSERT_EQ(Log(car)->triggerExitNames.size(), 1u);
    // The name was stored inside the exit callback, so the leaving object must still answer at
    // that moment, even when it is being destroyed.
    EXPECT_EQ(Log(car)->triggerExitNames[0], "pickup");
    Frames(5);
    EXPECT_EQ(Log(car)->triggerExit, 1) << "exactly once";
    EXPECT_EQ(Log(car)->triggerEnter, 1) << "no new contact with a collider that is gone";
}

// The last case removes just the collider while its object lives on; the others switch off the
// collider or take away the whole object.
INSTANTIATE_TEST_SUITE_P(
    Ends, TriggerEndTest,
    ::testing::Values(
        EndCase{"DisableCollider",
                [](engine::GameObject* p) { p->GetComponent<engine::BoxCollider>()->SetEnabled(false); }},
        EndCase{"DeactivateObject", [](engine::GameObject* p) { p->SetActive(false); }},
        EndCase{"DestroyObject", [](engine::GameObject* p) { engine::Object::Destroy(p); }},
        EndCase{"DestroyImmediate", [](engine::GameObject* p) { engine::Object::DestroyImmediate(p); }},
        EndCase{
            "DestroyCollider",
            [](engine::GameObject* p) { engine::Object::Destroy(p->GetComponent<engine::BoxCollider>()); }}),
    [](const ::testing::TestParamInfo<EndCase>& i) { return std::string(i.param.name); });

TEST_F(TriggerTest, ReEnablingStartsANewContact) {
    auto* pickup = Box("pickup", {.position = {0, 0, 0}, .trigger = true});
    auto* car = Car("car", {0, 0, 0.5f}, {0, 0, 0});
    Frames(2);
    // Switching off and on again is split by frames, so the first contact has ended before the
    // second starts.
    pickup->SetActive(false);
    Frames(2);
    pickup->SetActive(true);
    Frames(2);
    EXPECT_EQ(Log(car)->triggerEnter, 2);
    // One fewer than the enters, because the second contact is still open.
    EXPECT_EQ(Log(car)->triggerExit, 1);
}

// A pickup that switches itself off when it is caught, as the game's pickups do.
class SelfDisablingPickup : public engine::Behaviour {
public:
    // Runs while contacts are being delivered, so the pickup goes inactive during the very contact
    // that caught it.
    void OnTriggerEnter(engine::Collider*) override { gameObject()->SetActive(false); }
};

TEST_F(TriggerTest, PickupDeactivatingItselfInsideTheCallbackEndsTheContactCleanly) {
    auto* a = Box("a", {.position = {0, 0, 3}, .trigger = true});
    a->AddComponent<SelfDisablingPickup>();
    auto* b = Box("b", {.position = {0, 0, 6}, .trigger = true});
    b->AddComponent<SelfDisablingPickup>();
    // The car's front reaches a after 0.25 m and b after 3.25 m, so at 0.6 m per step the two are
    // caught in different steps.
    auto* car = Car("car", {0, 0, 0}, {0, 0, 30});
    Frames(30);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    // The car must be told of both pickups, although each is inactive once its own callback has
    // run.
    EXPECT_EQ(Log(car)->triggerEnter, 2);
    EXPECT_EQ(Log(car)->triggerExit, 2);
}

TEST_F(TriggerTest, SwitchingACarToTriggerTurnsItsCollisionIntoATriggerContact) {
    // Centres 4.4 m apart overlap by 0.1 m, so the solid contact exists before the switch.
    auto* traffic = Car("traffic", {0, 0, 4.4f}, {0, 0, 0});
    auto* player = Car("player", {0, 0, 0}, {0, 0, 0});
    Frames(2);
    ASSERT_EQ(Log(player)->collisionEnter, 1);
    // Nothing is moved here: the solid contact has to close with an exit and a trigger contact
    // open in its place, reported to both cars although traffic stays solid.
    player->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    Frames(2);
    EXPECT_EQ(Log(player)->collisionExit, 1);
    EXPECT_EQ(Log(player)->triggerEnter, 1);
    EXPECT_EQ(Log(traffic)->triggerEnter, 1);
}

}  // namespace
}  // namespace physicstest
