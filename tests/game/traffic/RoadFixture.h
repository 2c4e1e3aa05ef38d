#pragma once
// A headless race road in miniature: physics with one fixed step per frame, the five kinds of world
// (3 lanes one-way, 4 lanes two-way with road works, the coast's 5 lanes with lane 0 closed, 4 lanes
// ask-user with road works, 5 lanes one-way), a level root, the player's car (a kinematic box the test
// moves), small test prefabs for every pooled kind the tests use, the pools and the spawner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Prefab.h"
#include "engine/time/Time.h"
#include "game/core/GameTags.h"
#include "game/core/messages/RaceMessages.h"
#include "game/track/GameCore.h"
#include "game/track/GameSetup.h"
#include "game/track/LevelRoot.h"
#include "game/track/RaceHub.h"
#include "game/traffic/BonusActivity.h"
#include "game/traffic/EffectActivity.h"
#include "game/traffic/MileStoneActuate.h"
#include "game/traffic/ObjectsPool.h"
#include "game/traffic/SpawnManager.h"
#include "game/traffic/SpawnableObjectType.h"
#include "game/traffic/SpawnedCar.h"
#include "game/traffic/SpawnedPolice.h"
#include "game/traffic/TrackObstaclesManager.h"

namespace roadtest {

using game::PoolObjectType;
using Dir = game::GameSetup::TrafficDirection;

// A traffic car that only keeps its lane on its lane centre and counts what it is told.
class TestCar : public game::SpawnedCar {
    LS_DECLARE_MESSAGES(TestCar)
public:
    int lane = -1;
    int resets = 0, roadWorkWarnings = 0, destroyed = 0, poolResets = 0;
    float minDistance = 0, currentDistance = 0;
    int CurrentLane() const override { return lane; }
    void SetCurrentLane(int l) override { lane = l; }
    float MinDistanceFromFromPlayer() const override { return minDistance; }
    float CurrentDistanceFromFromPlayer() const override { return currentDistance; }
    void MyFixedUpdate() override {}
    void OnEnable() override {
        if (auto* s = game::SpawnManager::Current()) s->__opponents.Add(this);
    }
    void OnDisable() override {
        if (auto* s = game::SpawnManager::Current()) s->__opponents.Remove(this);
    }
    void OnReset() {
        ++resets;
        engine::Vec3 p = transform()->Position();
        p.x = game::SpawnManager::LaneX(lane);
        transform()->SetPosition(p);
    }
    void ChangeLaneForRoadWorks() { ++roadWorkWarnings; }
    void OnOpponentDestroyed() { ++destroyed; }
    void OnResetVehicle() { ++poolResets; }
};

// The police side of a police car.
class TestPolice : public game::SpawnedPolice {
    LS_DECLARE_MESSAGES(TestPolice)
public:
    game::PoliceEnterStyle style = game::PoliceEnterStyle::FromFront;
    int turn = -1, activations = 0, deactivations = 0;
    bool done = false;
    void SetEnterStyle(game::PoliceEnterStyle s) override { style = s; }
    int MyTurn() const override { return turn; }
    void SetMyTurn(int t) override { turn = t; }
    bool CanBeDestroyed() const override { return done; }
    void ActivatePolice() { ++activations; }
    void DectivatePolice() { ++deactivations; }
};

// A race that answers what the road asks (magnet, nitro, state), and counts pickups and checkpoints.
class TestRace : public game::RaceHub, public game::PagesHub {
public:
    bool magnet = false, nitro = false, started = true;
    game::GameplayStates state = game::GameplayStates::Racing;
    int checkpoints = 0;
    game::GameplayStates GameState() const override { return state; }
    bool Gameplaystarted() const override { return started; }
    bool IsNitroActive() const override { return nitro; }
    bool MagnetActive() const override { return magnet; }
    void OnCheckpointEnter() override { ++checkpoints; }
};

// Counts "OnBonusCollected" on the level root.
class CollectLog : public engine::Behaviour {
    LS_DECLARE_MESSAGES(CollectLog)
public:
    std::vector<game::BonusData> collected;
    void OnBonusCollected(const game::BonusData& d) { collected.push_back(d); }
};

struct WorldCase {
    const char* name;
    int lanes;
    Dir direction;
    std::vector<bool> blocked;
    bool roadWorks;
};
inline std::vector<WorldCase> Worlds() {
    return {
        {"ThreeLanesOneWay", 3, Dir::OneWay, {false, false, false, false, false}, false},
        {"FourLanesTwoWayRoadWorks", 4, Dir::TwoWay, {false, false, false, false, false}, true},
        {"CoastFiveLanesFirstClosed", 5, Dir::AvoidLaneCustom, {true, false, false, false, false}, false},
        {"FourLanesAskUserRoadWorks", 4, Dir::AskUser, {false, false, false, false, false}, true},
        {"FiveLanesOneWay", 5, Dir::OneWay, {false, false, false, false, false}, false},
    };
}

class RoadTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes world `index` of Worlds() current (the lane table follows).
    void UseWorld(int index);
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame();
    }
    // Moves the player's car to z (and lane centre x).
    void PlacePlayer(float z, float x = 0);
    engine::PrefabPtr Prefab(PoolObjectType kind) const;
    // The base pools: every kind the tests place, `quantity` copies each.
    void BuildPools(int quantity = 4);
    // The spawner on its own object under the level root, with `entries` to place.
    game::SpawnManager* MakeSpawner(std::vector<game::SpawnableObjectClass> entries = {});
    std::vector<engine::GameObject*> Placed(PoolObjectType kind) const;

    engine::EngineConfig config;
    std::unique_ptr<engine::Engine> engine;
    TestRace race;
    engine::GameObject* level = nullptr;
    engine::GameObject* player = nullptr;
    game::GameCore* core = nullptr;
    game::ObjectsPool* pool = nullptr;
    game::SpawnManager* spawner = nullptr;
    CollectLog* collectLog = nullptr;
};

}  // namespace roadtest
