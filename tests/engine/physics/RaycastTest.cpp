/*
 * Casts rays along z through a fixed row of four objects and checks which are hit, in what order
 * and at what distance. RayMaskTest builds the row in SetUp; the parameterised test varies layer
 * mask and trigger handling, while the others use the same row to check distances, lists and moved
 * colliders. Expected distances are to the near face, which is the centre minus half the depth.
 */
#include <ostream>
#include <string>

#include "PhysicsFixture.h"

namespace physicstest {
namespace {

using engine::Vec3;
using QTI = engine::QueryTriggerInteraction;

// A ray along +z from the origin meets, in order: a trigger on "Bonus" (z 5), a car on "Traffic"
// (z 10), a box on "Ignore Raycast" (z 20) and a wall on "Default" (z 30).
struct RayCase {
    const char* name;
    // Bit n admits layer n, so 1 << 11 sees the traffic car alone.
    int mask;
    QTI triggers;
    // Matters only with UseGlobal; Ignore and Collide in the query override it.
    bool globalHitsTriggers;
    const char* expect;  // name of the object hit first, or "" for none
};
void PrintTo(const RayCase& c, std::ostream* os) {
    *os << c.name;
}

class RayMaskTest : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {
protected:
    void SetUp() override {
        // The base must run first, because the boxes below need its engine.
        PhysicsTest::SetUp();
        engine::LayerMask::SetLayerName(10, "Bonus");
        engine::LayerMask::SetLayerName(11, "Traffic");
        Box("coin", {.position = {0, 0, 5}, .trigger = true, .layer = 10});
        // Car takes no layer, so it is set afterwards.
        Car("traffic", {0, 0, 10}, {0, 0, 0})->SetLayer(11);
        Box("hidden", {.position = {0, 0, 20}, .layer = 2});
        Box("wall", {.position = {0, 0, 30}, .size = {4, 4, 1}});
    }
};

TEST_P(RayMaskTest, FirstHitHonoursLayersAndTriggers) {
    const RayCase& c = GetParam();
    engine::Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
    engine::RaycastHit hit;
    bool any = engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, c.mask, hit, c.triggers);
    std::string want = c.expect;
    if (want.empty()) {
        EXPECT_FALSE(any);
        // A miss has to clear the collider as well as return false.
        EXPECT_EQ(hit.collider, nullptr);
        return;
    }
    ASSERT_TRUE(any);
    EXPECT_EQ(hit.collider->gameObject()->Name(), want);
    EXPECT_EQ(hit.transform, hit.collider->transform());
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    // The ray starts at the origin and runs along z, so the hit's z equals its distance.
    EXPECT_NEAR(hit.point.z, hit.distance, 1e-4f);
}

const int kAll = engine::Physics::AllLayers;
const int kDefaultRays = engine::Physics::DefaultRaycastLayers;

// Clearing bits 10 and 11 from AllLayers removes coin and traffic, so the box on layer 2 at z 20
// comes first. The default raycast layers leave out layer 2 as well, and the same clearing then
// reaches the wall.
INSTANTIATE_TEST_SUITE_P(
    Masks, RayMaskTest,
    ::testing::Values(RayCase{"TriggerHitByDefault", kAll, QTI::UseGlobal, true, "coin"},
                      RayCase{"TriggerIgnoredByQuery", kAll, QTI::Ignore, true, "traffic"},
                      RayCase{"TriggerIgnoredGlobally", kAll, QTI::UseGlobal, false, "traffic"},
                      RayCase{"TriggerCollideOverridesGlobal", kAll, QTI::Collide, false, "coin"},
                      RayCase{"MaskWithoutTraffic", kAll & ~(1 << 11) & ~(1 << 10), QTI::UseGlobal, true,
                              "hidden"},
                      RayCase{"DefaultLayersSkipIgnoreRaycast", kDefaultRays & ~(1 << 11) & ~(1 << 10),
                              QTI::UseGlobal, true, "wall"},
                      RayCase{"OnlyTraffic", 1 << 11, QTI::UseGlobal, true, "traffic"},
                      RayCase{"NothingOnMask", 1 << 20, QTI::UseGlobal, true, ""}),
    [](const ::testing::TestParamInfo<RayCase>& i) { return std::string(i.param.name); });

TEST_F(RayMaskTest, HitDescribesTheBodyAndRespectsMaxDistance) {
    engine::RaycastHit hit;
    // The direction has length 2 on purpose: the distance must still be 7.75 m, not half of it, so
    // the direction is normalised first.
    ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 2}, 100.0f, 1 << 11, hit));
    EXPECT_NEAR(hit.distance, 10 - 2.25f, 1e-3f);
    ASSERT_NE(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.rigidbody->gameObject()->Name(), "traffic");
    // The near face is at 7.75 m, just beyond a limit of 7.
    EXPECT_FALSE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, 7.0f, 1 << 11, hit));
    EXPECT_FALSE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100.0f, kAll, hit)) << "no direction, no hit";
    // Starting inside a collider does not hit it.
    EXPECT_TRUE(engine::Physics::Raycast({0, 0, 10}, {0, 0, 1}, 100.0f, kAll, hit, QTI::Ignore));
    // The ray starts at the centre of the traffic car and the coin lies behind it, so the next
    // object is the box at z 20.
    EXPECT_EQ(hit.collider->gameObject()->Name(), "hidden");
}

TEST_F(RayMaskTest, RaycastAllListsEveryHitNearestFirst) {
    auto hits = engine::Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100.0f, kAll);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].collider->gameObject()->Name(), "coin");
    EXPECT_EQ(hits[1].collider->gameObject()->Name(), "traffic");
    EXPECT_EQ(hits[2].collider->gameObject()->Name(), "hidden");
    EXPECT_EQ(hits[3].collider->gameObject()->Name(), "wall");
    // Two filters act together: the mask drops the hidden box and Ignore drops the coin, leaving
    // traffic and wall.
    EXPECT_EQ(engine::Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100.0f, kDefaultRays, QTI::Ignore).size(),
              2u);
}

TEST_F(RayMaskTest, DisabledAndMovedCollidersAreSeenWhereTheyAreNow) {
    engine::GameObject* wall = engine::GameObject::Find("wall");
    // No frame runs between these changes and the casts, so queries must see them at once. Mask 1
    // admits layer 0, where the wall is the only object.
    wall->GetComponent<engine::BoxCollider>()->SetEnabled(false);
    engine::RaycastHit hit;
    EXPECT_FALSE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, 1, hit));
    wall->GetComponent<engine::BoxCollider>()->SetEnabled(true);
    wall->transform()->SetPosition({0, 0, 40});
    ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, 1, hit));
    EXPECT_NEAR(hit.distance, 39.5f, 1e-3f);
    // A body that moved in the last step is found where it went.
    engine::GameObject* traffic = engine::GameObject::Find("traffic");
    // One step at 50 m/s moves the car 1 m, from z 10 to 11.
    Body(traffic)->SetVelocity({0, 0, 50});
    Frames(1);
    ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, 1 << 11, hit));
    EXPECT_NEAR(hit.distance, 11 - 2.25f, 1e-3f);
}

}  // namespace
}  // namespace physicstest
