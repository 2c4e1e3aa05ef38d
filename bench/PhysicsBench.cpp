// One physics step of 60 traffic cars locked to the road plane (linear factor (1,0,1), no rotation,
// no ground), through the engine (components, transform sync, sub-step planning, contact delivery)
// and through a bare Bullet world holding the same bodies.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/app/AllocCounter.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

constexpr int kCars = 60;
constexpr float kDt = 0.02f;

// Five lanes, twelve cars each; three lanes drive with the road, two against it. Every fifth car
// drives bumper to bumper with the one ahead, and the two are pressed together (equal and opposite
// forces each step), so there are always touching pairs to report.
struct CarPlace {
    float x, z, vz;
    int pushes = 0;  // +1: pushed towards +z, -1: towards -z
};
constexpr float kPress = 2000.0f;
std::vector<CarPlace> Layout() {
    std::vector<CarPlace> out;
    const float lanes[5] = {-7, -3.5f, 0, 3.5f, 7};
    const float speeds[5] = {25, 28, 30, -30, -27};
    for (int i = 0; i < kCars; ++i) {
        int lane = i % 5, k = i / 5;
        float z = static_cast<float>(k) * 20.0f;
        if (k % 5 == 1) z -= 20.0f - 4.5f;  // touching the car ahead in its lane
        out.push_back({lanes[lane], z, speeds[lane], 0});
    }
    // The car at the lower z is pushed towards +z, the one at the higher z towards -z.
    for (int i = 0; i < kCars; ++i) {
        int k = i / 5;
        if (k % 5 == 1) {
            out[static_cast<size_t>(i)].pushes = -1;
            out[static_cast<size_t>(i - 5)].pushes = 1;
        }
    }
    return out;
}

class Counter : public engine::Behaviour {
public:
    int contacts = 0;
    void OnCollisionStay(const engine::Collision& c) override { contacts += c.contactCount(); }
};

// A traffic car as the game makes it: a box on the road plane, no gravity, no turning.
engine::Rigidbody* MakeCar(const CarPlace& p) {
    auto* go = engine::GameObject::Create("car");
    go->transform()->SetPosition({p.x, 0, p.z});
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->SetMass(1000);
    rb->SetUseGravity(false);
    rb->SetConstraints(engine::RigidbodyConstraints::FreezePositionY |
                       engine::RigidbodyConstraints::FreezeRotation);
    rb->SetVelocity({0, 0, p.vz});
    go->AddComponent<engine::BoxCollider>()->SetSize({2, 1.5f, 4.5f});
    return rb;
}

void BM_EnginePhysicsStep60Cars(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Engine e;
    engine::PhysicsWorld* world = engine::InstallPhysics(e);
    std::vector<std::pair<engine::Rigidbody*, float>> pressed;
    for (const CarPlace& p : Layout()) {
        engine::Rigidbody* rb = MakeCar(p);
        rb->gameObject()->AddComponent<Counter>();
        if (p.pushes) pressed.emplace_back(rb, kPress * static_cast<float>(p.pushes));
    }
    auto step = [&] {
        for (auto& [rb, f] : pressed) rb->AddForce({0, 0, f});
        world->FixedStep(kDt);
    };
    for (int i = 0; i < 10; ++i) step();  // warm the scratch buffers
    uint64_t allocs0 = engine::AllocCounter::Count();
    int64_t steps0 = world->Stats().steps;
    for (auto _ : state) step();
    if (engine::AllocCounter::Installed())
        state.counters["allocs_per_step"] = static_cast<double>(engine::AllocCounter::Count() - allocs0) /
                                            static_cast<double>(world->Stats().steps - steps0);
    state.counters["collision_stay_per_step"] =
        static_cast<double>(world->Stats().collisionStay) / static_cast<double>(world->Stats().steps);
    state.counters["sub_steps_per_step"] =
        static_cast<double>(world->Stats().subSteps) / static_cast<double>(world->Stats().steps);
}
BENCHMARK(BM_EnginePhysicsStep60Cars)->Unit(benchmark::kMicrosecond);

// The pools' way of placing traffic: each step one car is switched off and back on elsewhere.
void BM_EnginePhysicsStepWithRespawn(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Engine e;
    engine::PhysicsWorld* world = engine::InstallPhysics(e);
    std::vector<engine::GameObject*> cars;
    for (const CarPlace& p : Layout()) {
        cars.push_back(MakeCar(p)->gameObject());
    }
    size_t next = 0;
    auto step = [&] {
        engine::GameObject* go = cars[next];
        next = (next + 7) % cars.size();
        go->SetActive(false);
        go->transform()->SetPosition(go->transform()->Position() + engine::Vec3{0, 0, 240});
        go->SetActive(true);
        world->FixedStep(kDt);
    };
    for (size_t i = 0; i < cars.size() * 2; ++i) step();
    uint64_t allocs0 = engine::AllocCounter::Count();
    int64_t steps0 = world->Stats().steps;
    for (auto _ : state) step();
    if (engine::AllocCounter::Installed())
        state.counters["allocs_per_step"] = static_cast<double>(engine::AllocCounter::Count() - allocs0) /
                                            static_cast<double>(world->Stats().steps - steps0);
}
BENCHMARK(BM_EnginePhysicsStepWithRespawn)->Unit(benchmark::kMicrosecond);

void BM_BareBulletStep60Cars(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    btBoxShape shape(btVector3(1, 0.75f, 2.25f));
    btVector3 inertia;
    shape.calculateLocalInertia(1000, inertia);
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::pair<btRigidBody*, float>> pressed;
    for (const CarPlace& p : Layout()) {
        btRigidBody::btRigidBodyConstructionInfo info(1000, nullptr, &shape, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(p.x, 0, p.z));
        auto b = std::make_unique<btRigidBody>(info);
        b->setLinearFactor(btVector3(1, 0, 1));
        b->setAngularFactor(btVector3(0, 0, 0));
        b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(btVector3(0, 0, 0));
        b->setLinearVelocity(btVector3(0, 0, p.vz));
        b->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(b.get());
        if (p.pushes) pressed.emplace_back(b.get(), kPress * static_cast<float>(p.pushes));
        bodies.push_back(std::move(b));
    }
    int contacts = 0;
    auto step = [&] {
        for (auto& [b, f] : pressed) b->applyCentralForce(btVector3(0, 0, f));
        world.stepSimulation(kDt, 0);
        contacts = dispatcher.getNumManifolds();
    };
    step();
    for (auto _ : state) step();
    state.counters["manifolds"] = contacts;
    for (auto& b : bodies) world.removeRigidBody(b.get());
}
BENCHMARK(BM_BareBulletStep60Cars)->Unit(benchmark::kMicrosecond);

}  // namespace
