#pragma once
// A headless engine with physics and input, one road segment under the car, a race that is running
// (a stand-in race controller that records what the car asks of it), and the player car as the game
// assembles it: body, collider, track follower, driving model, near misses and input.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/input/InputSubsystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/car/PlayerBackwash.h"
#include "game/car/PlayerDynamics.h"
#include "game/car/PlayerInputs.h"
#include "game/core/GameTags.h"
#include "game/core/TimeManager.h"
#include "game/core/messages/CarMessages.h"
#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/TrackMessages.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/GameCore.h"
#include "game/track/Mark.h"
#include "game/track/RaceHub.h"
#include "support/EngineFixture.h"

namespace cartest {

// The race controller as the car sees it, recording the calls.
class TestRace : public game::RaceHub {
public:
    game::GameplayStates state = game::GameplayStates::Racing;
    bool started = true;
    int hits = 0, backwashes = 0, increases = 0, resets = 0, maxCombo = 10;
    int wrongUp = 0, wrongDown = 0;
    int runScore = -1;
    int effects = 0;
    engine::GameObject* controller = nullptr;

    game::GameplayStates GameState() const override { return state; }
    bool Gameplaystarted() const override { return started; }
    void UpdateRunParameter(game::RunParameters p, int v) override {
        if (p == game::RunParameters::HitsCount) hits += v;
        if (p == game::RunParameters::Backwash) backwashes += v;
    }
    void IncreaseScoreMultiplier() override { ++increases; }
    void ResetScoreMultiplier() override { ++resets; }
    void IncreaseWrongDirectionMultiplier() override { ++wrongUp; }
    void ResetWrongDirectionMultiplier() override { ++wrongDown; }
    int MaxComboIndex() const override { return maxCombo; }
    void SetCurrentRunScore(int s) override { runScore = s; }
    engine::GameObject* ControllerObject() const override { return controller; }
    void RequestEffect(game::PoolObjectType, engine::Transform*, engine::Vec3) override { ++effects; }
    // Two-way traffic: lanes 3 and above carry oncoming cars.
    bool twoWay = false;
    bool IsInWrongDirection(int lane) const override { return twoWay && lane > 2; }
};

// Counts the physics steps.
class StepCounter : public engine::Behaviour {
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

// Counts the messages the car sends to itself and to the objects it talks to.
class CarSpy : public engine::Behaviour {
    LS_DECLARE_MESSAGES(CarSpy)
public:
    int sounds = 0, dead = 0, shieldHits = 0, backToDefault = 0, extend = 0, dippers = 0, lastDipperPair = -1;
    int leftDown = 0, leftUp = 0, rightDown = 0, rightUp = 0;
    void PlayPlayerSound(int) { ++sounds; }
    void OnDead() { ++dead; }
    void OnPlayerWithShieldCollison(engine::Object*) { ++shieldHits; }
    void BackToDefaultCar() { ++backToDefault; }
    void EndExtendGameplay() { ++extend; }
    void ActiveSuperDipper(int pair) {
        ++dippers;
        lastDipperPair = pair;
    }
    void OnLeftInputDown() { ++leftDown; }
    void OnLeftInputUp() { ++leftUp; }
    void OnRightInputDown() { ++rightDown; }
    void OnRightInputUp() { ++rightUp; }
    int laneDippers = 0;
    void OnChangeLaneDipper() { ++laneDippers; }
};

class CarTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterLayers();
        engine::InstallPhysics(*engine);
        input = engine->AddSubsystem(std::make_unique<engine::InputSubsystem>());
        engine::Physics::SetGravity({0, -9.81f, 0});
        game::RaceHub::Register(&race);
        game::TimeManager::Instance();
        savedLanes = game::GameCore::lanes;
    }
    void TearDown() override {
        game::RaceHub::Unregister(&race);
        game::GameCore::lanes = savedLanes;
        EngineTest::TearDown();
    }

    // Lanes spread evenly from -0.75 to +0.75, as the worlds' tables are.
    static void SetLanes(int count) {
        game::GameCore::lanes.clear();
        for (int i = 0; i < count; ++i)
            game::GameCore::lanes.push_back(-0.75f +
                                            1.5f * static_cast<float>(i) / static_cast<float>(count - 1));
    }

    // The player car at the start of a race: frozen at the origin, shifted, free, and the race started.
    game::PlayerDynamics* MakeCar(int accLevel = 1, int speedLevel = 1, int resLevel = 1,
                                  int nitroLevel = 1) {
        road = engine::GameObject::Create("Road");
        mark = road->AddComponent<game::Mark>();
        mark->width = 17.5f;
        mark->lengthOrRadius = 100000;
        car = engine::GameObject::Create("Car");
        car->SetTag(game::tags::Player);
        car->SetLayer(game::layers::Player);
        body = car->AddComponent<engine::Rigidbody>();
        body->SetMass(100);
        body->SetUseGravity(false);
        box = car->AddComponent<engine::BoxCollider>();
        box->SetCenter({0, 0.75f, 0});
        box->SetSize({2, 1.5f, 4.4f});
        follower = car->AddComponent<game::EndlessPlayer>();
        follower->lastToken = mark;
        engine::ConstructionScope scope;
        backwash = car->AddComponent<game::PlayerBackwash>();
        dyn = car->AddComponent<game::PlayerDynamics>();
        dyn->playerGData = {accLevel, speedLevel, resLevel, nitroLevel};
        inputs = car->AddComponent<game::PlayerInputs>();
        inputs->touchAreas = false;
        spy = car->AddComponent<CarSpy>();
        steps = car->AddComponent<StepCounter>();
        return dyn;
    }
    // Runs the first frame (stat levels read) and the race's start messages.
    void StartRace() {
        engine->Frame();
        using namespace game::msg;
        for (const engine::MessageId& m : {OnStartGame, ShiftPlayerForward, OnStartPlayerRun, RaceStarted})
            car->SendMessage(m);
        car->SendMessage(OnStartRunning);
    }
    // A box that stands for a traffic car, on the traffic layer.
    engine::GameObject* MakeTraffic(engine::Vec3 pos, float speed = 0, bool kinematic = true) {
        auto* go = engine::GameObject::Create("Traffic");
        go->SetTag(game::tags::Traffic);
        go->SetLayer(game::layers::Traffic);
        go->transform()->SetPosition(pos);
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetMass(1000);
        rb->SetIsKinematic(kinematic);
        rb->SetVelocity({0, 0, speed});
        auto* c = go->AddComponent<engine::BoxCollider>();
        c->SetCenter({0, 0.75f, 0});
        c->SetSize({2, 1.5f, 4.4f});
        go->AddComponent<CarSpy>();
        return go;
    }
    // Seconds of game time, in frames of 1/60 s.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    void RunUntil(const std::function<bool()>& done, float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60) && !done(); ++i) engine->Frame();
    }
    float X() const { return body->Position().x; }
    float LaneX(int lane) const {
        return 8.75f * game::PlayerDynamics::LaneFactor(lane, game::PlayerDynamics::LaneCount());
    }
    // A contact as the physics step reports it to the car.
    engine::Collision Contact(engine::GameObject* other, engine::Vec3 normal) {
        engine::Collision c;
        c.gameObject = other;
        c.collider = other ? other->GetComponent<engine::Collider>() : nullptr;
        engine::ContactPoint p;
        p.normal = normal;
        p.thisCollider = box;
        p.otherCollider = c.collider;
        c.contacts.push_back(p);
        return c;
    }

    TestRace race;
    std::vector<float> savedLanes;
    engine::InputSubsystem* input = nullptr;
    engine::GameObject* road = nullptr;
    game::Mark* mark = nullptr;
    engine::GameObject* car = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::BoxCollider* box = nullptr;
    game::EndlessPlayer* follower = nullptr;
    game::PlayerBackwash* backwash = nullptr;
    game::PlayerDynamics* dyn = nullptr;
    game::PlayerInputs* inputs = nullptr;
    CarSpy* spy = nullptr;
    StepCounter* steps = nullptr;
};

}  // namespace cartest
