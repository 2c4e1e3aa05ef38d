#pragma once
// A headless engine with physics (one 0.02 s step per frame), a world of the chosen lane count and
// traffic direction, the player's car as a plain body tagged "Player", and traffic and police cars
// built as the game's templates build them. A stepper plays the spawner's part of driving every car's
// physics step; a page double counts the coins and police wrecks reported to the HUD.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "game/core/GameTags.h"
#include "game/core/GameUtils.h"
#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/RoadMessages.h"
#include "game/track/GameCore.h"
#include "game/track/GameSetup.h"
#include "game/track/LevelRoot.h"
#include "game/track/RaceHub.h"
#include "game/traffic/OpponentDynamics.h"
#include "game/traffic/police/PoliceActivity.h"

namespace traffictest {

using engine::Vec3;
using game::OpponentDynamics;
using game::PoliceActivity;
using game::TrafficDirection;

// Drives the physics step of every enabled car, as the spawner does in a race.
class CarStepper : public engine::Behaviour {
public:
    void FixedUpdate() override {
        for (OpponentDynamics* car : engine::FindObjectsOfType<OpponentDynamics>())
            if (car->Enabled()) car->MyFixedUpdate();
    }
};

// Remembers what the road reports to the race's pages.
class PagesDouble : public game::PagesHub {
public:
    int coins = 0;
    int coinReports = 0;
    int policeDestroyed = 0;
    void OnCoinsForCollision(Vec3, int c, bool) override {
        coins += c;
        ++coinReports;
    }
    void OnPoliceDestroyed() override { ++policeDestroyed; }
};

// Counts the shield switches the player's car is asked for.
class ShieldLog : public engine::Behaviour {
    LS_DECLARE_MESSAGES(ShieldLog)
public:
    std::vector<bool> requests;
    void OnShieldActive(bool on) { requests.push_back(on); }
};

struct WorldDesc {
    int lanes = 5;
    TrafficDirection direction = TrafficDirection::OneWay;
    TrafficDirection askUser = TrafficDirection::OneWay;  // what the player chose in an ask-user world
};

class TrafficTest : public ::testing::Test {
protected:
    void SetUp() override {
        config.frameStep = 0.02;
        engine = std::make_unique<engine::Engine>(config);
        engine::InstallPhysics(*engine);
        game::RegisterLayers();
        engine::Random::Seed(1234);
        pages.coins = pages.coinReports = pages.policeDestroyed = 0;
        game::PagesHub::Register(&pages);
    }
    void TearDown() override {
        game::PagesHub::Unregister(&pages);
        engine.reset();
        game::GameSetup::ResetInstance();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame();
    }

    // The world of the race: a level root, a core on that world, and the stepper.
    void MakeWorld(WorldDesc w) {
        auto setup = std::make_unique<game::GameSetup>();
        game::GameSetup::WorldInfo info;
        info.laneCount = w.lanes;
        info.trafficDirection = w.direction;
        setup->worldInfo.push_back(info);
        game::GameSetup::SetInstance(std::move(setup));
        level = engine::GameObject::Create("LevelRoot");
        level->AddComponent<game::LevelRoot>();
        {
            engine::ConstructionScope scope;
            core = engine::GameObject::Create("GameCore")->AddComponent<game::GameCore>();
            core->gameWorldTemplate =
                std::make_shared<engine::Prefab>("TestWorld", [](engine::GameObject&) {});
        }
        core->SetCurrentWorld(0);
        core->SetAskUserDir(w.askUser);
        engine::GameObject::Create("Stepper")->AddComponent<CarStepper>();
    }

    engine::GameObject* Player(Vec3 pos, Vec3 vel, bool trigger = false) {
        auto* go = engine::GameObject::Create("PlayerCar");
        go->SetTag(game::tags::Player);
        go->SetLayer(game::layers::Player);
        go->transform()->SetPosition(pos);
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->SetMass(100);
        rb->SetUseGravity(false);
        rb->SetConstraints(engine::RigidbodyConstraints::FreezePositionY |
                           engine::RigidbodyConstraints::FreezeRotation);
        rb->SetVelocity(vel);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetCenter({0, 0.75f, 0});
        box->SetSize({2, 1.5f, 4.5f});
        box->SetIsTrigger(trigger);
        go->AddComponent<ShieldLog>();
        return go;
    }

    // A traffic car (or a police car) in `lane` at z, started on its first frame.
    OpponentDynamics* Car(int lane, float z, bool police = false) {
        auto* go = engine::GameObject::Create(police ? "PoliceCar" : "TrafficCar");
        go->SetTag(police ? game::tags::Police : game::tags::Traffic);
        go->SetLayer(police ? game::layers::Police : game::layers::Traffic);
        go->transform()->SetPosition(Vec3(OpponentDynamics::LaneX(lane), 0, z));
        engine::ConstructionScope scope;
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->SetMass(500);
        rb->SetUseGravity(false);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetCenter({0, 0.75f, 0});  // standing on the road, as the templates build cars
        box->SetSize({2, 1.5f, 4.5f});
        auto* car = go->AddComponent<OpponentDynamics>();
        if (police) {
            car->vehicleId = OpponentDynamics::OpponentId::TrafficPolice;
            go->AddComponent<PoliceActivity>();
        }
        car->SetCurrentLane(lane);
        return car;
    }

    engine::EngineConfig config;
    std::unique_ptr<engine::Engine> engine;
    PagesDouble pages;
    engine::GameObject* level = nullptr;
    game::GameCore* core = nullptr;
};

inline float Kmh(float unitsPerSecond) {
    return unitsPerSecond * Korvex::GameUtils::ToKmh;
}

}  // namespace traffictest
