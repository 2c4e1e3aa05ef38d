// Traffic with the real spawner: cars it steps, the tank's shot it casts, the police it places and
// clears at a revive.
#include "TrafficFixture.h"
#include "engine/physics/Rigidbody.h"
#include "game/traffic/SpawnManager.h"
#include "game/traffic/TankOperation.h"
#include "game/traffic/police/EnemiesManager.h"

namespace traffictest {
namespace {

class RoadIntegrationTest : public TrafficTest {
protected:
    // The race controller's object: the spawner and the police spawner under the level root.
    void MakeRaceObject() {
        auto* race = engine::GameObject::Create("RaceController");
        race->transform()->SetParent(level->transform(), false);
        spawner = race->AddComponent<game::SpawnManager>();
        race->AddComponent<game::EnemiesManager>();
    }
    game::SpawnManager* spawner = nullptr;
};

// Cars put themselves in the spawner's registry when they are enabled and leave it when disabled;
// the spawner's physics step drives them.
TEST_F(RoadIntegrationTest, TheSpawnerStepsTheCarsItKnows) {
    MakeWorld({5, TrafficDirection::OneWay});
    MakeRaceObject();
    // No stepper of the test's own this time: only the spawner drives the cars.
    for (auto* s : engine::FindObjectsOfType<CarStepper>()) s->SetEnabled(false);
    Player(Vec3(0, 0, -100), Vec3());
    OpponentDynamics* a = Car(1, 50);
    OpponentDynamics* b = Car(3, 80);
    Frames(1);
    EXPECT_EQ(spawner->__opponents.Count(), 2);
    Frames(60);
    EXPECT_NEAR(Kmh(a->Rb()->Velocity().z), 150, 6);
    b->gameObject()->SetActive(false);
    EXPECT_EQ(spawner->__opponents.Count(), 1);
}

// The tank's shot through the spawner wrecks the car on the gun's line; the blast shows on that car.
TEST_F(RoadIntegrationTest, TankShotWrecksTheCarOnItsLine) {
    MakeWorld({5, TrafficDirection::OneWay});
    MakeRaceObject();
    engine::GameObject* tank = Player(Vec3(OpponentDynamics::LaneX(2), 0, 0), Vec3());
    auto* muzzle = engine::GameObject::Create("Muzzle");
    muzzle->transform()->SetParent(tank->transform(), false);
    muzzle->transform()->SetLocalPosition({0, 1.0f, 3});
    game::TankOperation* gun = nullptr;
    {
        engine::ConstructionScope scope;
        gun = tank->AddComponent<game::TankOperation>();
        gun->tankSnout = muzzle;
    }
    OpponentDynamics* car = Car(2, 60);
    car->SetupPoliceParameters(0, 0);
    Frames(2);
    gun->FireTank();
    Frames(10);
    EXPECT_TRUE(car->IsExploded());
    EXPECT_NEAR(gun->LastBlast().z, car->transform()->Position().z - 2.25f, 3.0f)
        << "the blast is on the car";
}

}  // namespace
}  // namespace traffictest
