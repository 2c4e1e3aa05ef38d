// The floating origin's bookkeeping: which objects move, which stay, who hears of it, the offset kept
// in double precision, and the effects that simulate in world space.
#include "engine/scene/WorldOrigin.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// The same id is used to register the handler and to send the shift, so the two can't drift apart.
const engine::MessageId kShifted{"Shifted"};

class ShiftListener : public engine::Behaviour {
    LS_DECLARE_MESSAGES(ShiftListener)
public:
    // Keeps each shift received, so a test can check both the value and that it came just once.
    std::vector<Vec3> heard;
    void Shifted(Vec3 d) { heard.push_back(d); }
};
LS_DEFINE_MESSAGES(ShiftListener, engine::Behaviour) {
    t.On(kShifted, &ShiftListener::Shifted);
}

class WorldOriginTest : public testsupport::EngineTest {};

TEST_F(WorldOriginTest, RootsMoveBackAndAContainerHandsTheShiftToItsChildren) {
    GameObject* loose = GameObject::Create("Loose");
    loose->transform()->SetPosition({3, 1, 5000});
    GameObject* holder = GameObject::Create("Holder");  // holds the race's objects, at the origin
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetParent(holder->transform(), false);
    car->transform()->SetLocalPosition({-2, 0, 4800});
    GameObject* wheel = GameObject::Create("Wheel");
    // With false the child keeps its local values instead of its world position; the local
    // position is then set explicitly.
    wheel->transform()->SetParent(car->transform(), false);
    wheel->transform()->SetLocalPosition({1, 0, 1.5f});
    GameObject* parked = GameObject::Create("Parked");  // inactive: moves, hears nothing
    parked->transform()->SetPosition({0, 0, 4000});
    parked->SetActive(false);
    auto* hearsLoose = loose->AddComponent<ShiftListener>();
    auto* hearsWheel = wheel->AddComponent<ShiftListener>();
    auto* hearsParked = parked->AddComponent<ShiftListener>();

    // Objects listed here stay where they are and pass the shift to their direct children.
    GameObject* containers[] = {holder};
    // The vector is subtracted from positions: Loose goes from z 5000 to 1640, and Car, as a child
    // of the container, from 4800 to 1440. Wheel must not be moved as well, or it would shift
    // twice, once through its parent.
    engine::WorldOrigin::Shift({0, 0, 3360}, kShifted, containers);
    EXPECT_EQ(loose->transform()->Position(), Vec3(3, 1, 1640));
    EXPECT_EQ(holder->transform()->Position(), Vec3(0, 0, 0)) << "the container stays";
    EXPECT_EQ(car->transform()->LocalPosition(), Vec3(-2, 0, 1440)) << "its child's own position is small";
    EXPECT_EQ(wheel->transform()->LocalPosition(), Vec3(1, 0, 1.5f)) << "grandchildren ride along";
    EXPECT_EQ(parked->transform()->Position(), Vec3(0, 0, 640));
    ASSERT_EQ(hearsLoose->heard.size(), 1u);
    // Listeners get the vector as it was passed in, not negated, so they have to subtract it from
    // any position they hold themselves.
    EXPECT_EQ(hearsLoose->heard[0], Vec3(0, 0, 3360));
    EXPECT_EQ(hearsWheel->heard.size(), 1u) << "the message reaches all below a root";
    EXPECT_TRUE(hearsParked->heard.empty());

    // The offset adds up in double precision, far beyond what a float would hold exactly.
    for (int i = 0; i < 99; ++i) engine::WorldOrigin::Shift({0, 0, 3360.25f}, kShifted, containers);
    // One shift of 3360 and 99 of 3360.25 add up to 336024.75. Both step sizes are exact in
    // binary, so the sum picks up no rounding error.
    EXPECT_DOUBLE_EQ(engine::WorldOrigin::OffsetZ(), 3360 + 99 * 3360.25);
    EXPECT_EQ(engine::WorldOrigin::Shifts(), 100);
    // The offset and the counter are static and outlast the objects, so they have to be cleared
    // explicitly.
    engine::WorldOrigin::Reset();
    EXPECT_EQ(engine::WorldOrigin::OffsetZ(), 0);
    EXPECT_EQ(engine::WorldOrigin::Shifts(), 0);
}

TEST_F(WorldOriginTest, WorldSpaceParticlesMoveWithTheSceneAndLocalOnesRideTheirObject) {
    engine->AddSubsystem(std::make_unique<engine::RenderSystem>(nullptr));
    GameObject* fx = GameObject::Create("Fx");
    fx->transform()->SetPosition({0, 0, 4000});
    auto* world = fx->AddComponent<engine::ParticleSystem>();
    world->main().simulationSpace = engine::ParticleSystem::ParticleSystemSimulationSpace::World;
    // With no start speed the particles don't drift from where they were emitted during the frame
    // below.
    world->main().startSpeed = 0;
    auto* local = GameObject::Create("Local")->AddComponent<engine::ParticleSystem>();
    // Fx stays the only root of the two, so Local gets the shift through its parent.
    local->transform()->SetParent(fx->transform(), false);
    local->main().startSpeed = 0;
    world->Emit(3);
    local->Emit(3);
    Frames(1);
    // Has to be an ASSERT, since the lines below index the first particle.
    ASSERT_EQ(world->ParticleCount(), 3);
    const Vec3 before = world->WorldPosition(world->Particles()[0]);
    const Vec3 localBefore = local->WorldPosition(local->Particles()[0]);
    engine::WorldOrigin::Shift({0, 0, 3360}, kShifted);
    // World-space particles don't follow their object's transform, so the shift has to move them
    // itself.
    EXPECT_EQ(world->WorldPosition(world->Particles()[0]), before - Vec3(0, 0, 3360));
    // Local particles move once, with their object. Shifting their stored positions too would take
    // them back by 6720 instead of 3360.
    EXPECT_EQ(local->WorldPosition(local->Particles()[0]), localBefore - Vec3(0, 0, 3360));
}

}  // namespace
