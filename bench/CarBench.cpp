// The player car among 30 traffic cars: one physics step through the engine (the driving model's
// forces, the near-miss probe, the wheels, then the physics step with its contacts) against a bare
// Bullet world holding the same bodies and doing the same work by hand; and whole frames of steady
// driving (car, traffic, chase camera), which must not allocate.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "content/CarPrefabs.h"
#include "content/RaceCamera.h"
#include "engine/app/AllocCounter.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSubsystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Transform.h"
#include "game/car/CarAutopilot.h"
#include "game/car/PlayerBackwash.h"
#include "game/car/PlayerDynamics.h"
#include "game/core/GameTags.h"
#include "game/core/TimeManager.h"
#include "game/core/messages/RaceMessages.h"
#include "game/core/messages/TrackMessages.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/Mark.h"
#include "game/track/RaceHub.h"

namespace {

constexpr int kTraffic = 30;
constexpr float kDt = 0.02f;
constexpr float kCarSpeed = 70.0f;

// A race whose clock runs, so that the car steers and probes as in a race.
class RunningRace : public game::RaceHub {
public:
    game::GameplayStates GameState() const override { return game::GameplayStates::Racing; }
    bool Gameplaystarted() const override { return true; }
};

// Traffic in the four lanes around the player's, driving with it (a little slower or faster), so the
// probe keeps finding cars and the road stays busy.
struct Place {
    float x, z, vz;
};
std::vector<Place> TrafficLayout() {
    std::vector<Place> out;
    const float lanes[4] = {-6.5f, -3.2f, 3.2f, 6.5f};
    for (int i = 0; i < kTraffic; ++i) {
        const int lane = i % 4;
        out.push_back({lanes[lane], 15.0f + static_cast<float>(i / 4) * 22.0f,
                       kCarSpeed - 2.0f + static_cast<float>(lane)});
    }
    return out;
}

engine::Rigidbody* MakeTraffic(const Place& p) {
    auto* go = engine::GameObject::Create("Traffic");
    go->SetTag(game::tags::Traffic);
    go->SetLayer(game::layers::Traffic);
    go->transform()->SetPosition({p.x, 0, p.z});
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->SetMass(1000);
    rb->SetUseGravity(false);
    rb->SetConstraints(engine::RigidbodyConstraints::FreezePositionY |
                       engine::RigidbodyConstraints::FreezeRotation);
    rb->SetVelocity({0, 0, p.vz});
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetCenter({0, 0.75f, 0});
    box->SetSize({2, 1.5f, 4.4f});
    return rb;
}

// The scene: a long road segment, the first player car started as a race starts it, and the traffic.
struct CarScene {
    RunningRace race;
    engine::GameObject* car = nullptr;
    std::vector<engine::Rigidbody*> traffic;

    void Build() {
        game::RegisterLayers();
        game::RaceHub::Register(&race);
        game::TimeManager::Instance();
        content::RegisterCarPrefabs();
        auto* road = engine::GameObject::Create("Road");
        auto* mark = road->AddComponent<game::Mark>();
        mark->width = 17.5f;
        mark->lengthOrRadius = 1e7f;
        car = engine::Instantiate(*engine::PrefabRegistry::Get(content::PlayerCarPrefabName(0)));
        car->GetComponent<game::EndlessPlayer>()->lastToken = mark;
        for (const Place& p : TrafficLayout()) traffic.push_back(MakeTraffic(p));
    }
    void Start() {
        using namespace game::msg;
        for (const engine::MessageId& m : {OnStartGame, OnStartPlayerRun, RaceStarted, OnStartRunning})
            car->SendMessage(m, {}, engine::SendMessageOptions::DontRequireReceiver);
    }
    // Traffic that fell behind the car goes back ahead of it, as the pools would place it.
    void Recycle() {
        const float z = car->transform()->Position().z;
        for (engine::Rigidbody* rb : traffic) {
            engine::Vec3 p = rb->Position();
            if (p.z < z - 30) rb->SetPosition({p.x, p.y, p.z + 22.0f * (kTraffic / 4 + 1)});
            if (p.z > z + 250) rb->SetPosition({p.x, p.y, p.z - 22.0f * (kTraffic / 4 + 1)});
        }
    }
    ~CarScene() { game::RaceHub::Unregister(&race); }
};

void BM_PlayerCarStepAmong30Traffic(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Engine e;
    e.UseVirtualClock();
    engine::PhysicsWorld* world = engine::InstallPhysics(e);
    CarScene scene;
    scene.Build();
    e.Frame();  // first frame: the car reads its stats
    scene.Start();
    auto* dyn = scene.car->GetComponent<game::PlayerDynamics>();
    auto* backwash = scene.car->GetComponent<game::PlayerBackwash>();
    auto step = [&] {
        dyn->FixedUpdate();
        backwash->FixedUpdate();
        world->FixedStep(kDt);
        scene.Recycle();
    };
    for (int i = 0; i < 50; ++i) step();
    const uint64_t allocs0 = engine::AllocCounter::Count();
    int64_t steps = 0;
    for (auto _ : state) {
        step();
        ++steps;
    }
    if (engine::AllocCounter::Installed())
        state.counters["allocs_per_step"] =
            static_cast<double>(engine::AllocCounter::Count() - allocs0) / static_cast<double>(steps);
    state.counters["car_speed"] = dyn->Speed();
    game::RaceHub::Unregister(&scene.race);
}
BENCHMARK(BM_PlayerCarStepAmong30Traffic)->Unit(benchmark::kMicrosecond);

// The same bodies in a bare Bullet world, and the same work per step done by hand: the car's velocity
// change towards its lane and speed, its heading, and one ray cast ahead.
void BM_BareBulletPlayerCarAmong30Traffic(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, 0, 0));
    btBoxShape carShape(btVector3(1, 0.75f, 2.2f));
    btVector3 inertia;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    auto add = [&](float mass, btVector3 at, float vz) {
        carShape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &carShape, inertia);
        info.m_startWorldTransform.setOrigin(at + btVector3(0, 0.75f, 0));
        auto b = std::make_unique<btRigidBody>(info);
        b->setLinearFactor(btVector3(1, 0, 1));
        b->setAngularFactor(btVector3(0, 0, 0));
        b->setLinearVelocity(btVector3(0, 0, vz));
        b->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(b.get());
        bodies.push_back(std::move(b));
        return bodies.back().get();
    };
    btRigidBody* car = add(100, btVector3(0, 0, 0), kCarSpeed);
    std::vector<btRigidBody*> traffic;
    for (const Place& p : TrafficLayout()) traffic.push_back(add(1000, btVector3(p.x, 0, p.z), p.vz));
    auto step = [&] {
        btVector3 v = car->getLinearVelocity();
        const btVector3 pos = car->getWorldTransform().getOrigin();
        const float lateral = kDt * 1.5f * 40.0f * (pos.x() > 0 ? -1.0f : 1.0f) - kDt * v.x() * 16.0f;
        const float forward = v.z() < 71.9f ? kDt * 17.6f : 0.0f;
        car->setLinearVelocity(v + btVector3(lateral, 0, forward));
        btTransform t = car->getWorldTransform();
        t.setRotation(btQuaternion(btVector3(0, 1, 0), v.x() * 0.01f));
        car->setWorldTransform(t);
        btVector3 from = pos + btVector3(0, 1, 3), to = from + btVector3(0, 0, 10);
        btCollisionWorld::ClosestRayResultCallback ray(from, to);
        world.rayTest(from, to, ray);
        benchmark::DoNotOptimize(ray.hasHit());
        world.stepSimulation(kDt, 0);
        const float z = car->getWorldTransform().getOrigin().z();
        for (btRigidBody* b : traffic) {
            btTransform bt = b->getWorldTransform();
            const float span = 22.0f * (kTraffic / 4 + 1);
            if (bt.getOrigin().z() < z - 30) bt.getOrigin().setZ(bt.getOrigin().z() + span);
            if (bt.getOrigin().z() > z + 250) bt.getOrigin().setZ(bt.getOrigin().z() - span);
            b->setWorldTransform(bt);
        }
    };
    for (int i = 0; i < 50; ++i) step();
    for (auto _ : state) step();
    for (auto& b : bodies) world.removeRigidBody(b.get());
}
BENCHMARK(BM_BareBulletPlayerCarAmong30Traffic)->Unit(benchmark::kMicrosecond);

// Whole frames of steady driving: the car (driving model, input, near misses, effects, sounds, wheels),
// 30 traffic cars and the chase camera, after a warm-up. Allocations per frame must be 0.
void BM_SteadyDrivingFrame(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Engine e;
    e.UseVirtualClock();
    engine::InstallPhysics(e);
    e.AddSubsystem(std::make_unique<engine::InputSubsystem>());
    CarScene scene;
    scene.Build();
    auto* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag(game::tags::MainCamera);
    cam->AddComponent<engine::Camera>();
    content::MakeChaseCamera(*cam);
    if (state.range(0)) scene.car->AddComponent<game::CarAutopilot>()->startCar = false;
    e.Frame();
    scene.Start();
    for (int i = 0; i < 600; ++i) {
        e.Frame();
        scene.Recycle();
    }
    const uint64_t allocs0 = engine::AllocCounter::Count();
    int64_t frames = 0;
    for (auto _ : state) {
        e.Frame();
        scene.Recycle();
        ++frames;
    }
    if (engine::AllocCounter::Installed())
        state.counters["allocs_per_frame"] =
            static_cast<double>(engine::AllocCounter::Count() - allocs0) / static_cast<double>(frames);
    auto* dyn = scene.car->GetComponent<game::PlayerDynamics>();
    state.counters["car_speed"] = dyn->Speed();
    state.counters["combo_steps"] = scene.car->GetComponent<game::PlayerBackwash>()->comboSteps;
}
BENCHMARK(BM_SteadyDrivingFrame)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1)->ArgName("autopilot");

}  // namespace
